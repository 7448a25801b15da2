/*
 * Writes the two small SQLite databases that make the next boot run in development mode. force()
 * first stores the settings rows, then creates an empty resource library if none is there. Each
 * step depends on the one before it and the first failure ends the work with a reason, leaving
 * earlier results in place.
 */
#include "app/DevModeSettings.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "app/AppInformation.h"
#include "app/BuildConfig.h"
#include "app/ZrFileUtils.h"

namespace {

// Returns false in every case, so a caller can report and leave in one statement; a null error
// drops the reason.
bool fail(std::string* error, const std::string& reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

// Runs statements with texts bound in order; false with SQLite's message on any failure.
bool run(sqlite3* db, const char* sql, const std::string& a, const std::string& b,
         std::string& message) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        message = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        return false;
    }
    // Asking the statement for its parameter count lets CREATE TABLE, which has none, share this
    // helper; the texts passed for it are ignored.
    int count = sqlite3_bind_parameter_count(stmt);
    if (count >= 1) {
        sqlite3_bind_text(stmt, 1, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
    }
    if (count >= 2) {
        sqlite3_bind_text(stmt, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    // Only SQLITE_DONE counts as success, so a statement that returns a row would be reported as
    // failed. The message is read before finalising, while it still belongs to this step.
    bool done = sqlite3_step(stmt) == SQLITE_DONE;
    if (!done) {
        message = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return done;
}

// Opens (creating when needed) a database file that only the owner may read.
sqlite3* openPrivate(const std::string& path) {
    // Creating the file here first gives it mode 0600 instead of SQLite's default; the mode has no
    // effect on a file that already exists. A failed open is not reported here, as the SQLite open
    // below decides the result.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it must still be closed.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

bool DevModeSettings::force(const std::string& writablePath, std::string* error) {
    // File names are appended directly to this path, so without the slash they would land beside
    // the folder.
    if (writablePath.empty() || writablePath.back() != '/') {
        return fail(error, "the writable folder must end in /: " + writablePath);
    }
    if (velk::ZrFileUtils::createDirectoryIfNotExits(writablePath.c_str()) != 0) {
        return fail(error, "cannot create " + writablePath);
    }

    const std::string settingPath = writablePath + "setting";
    sqlite3* db = openPrivate(settingPath);
    if (db == nullptr) {
        return fail(error, "cannot open " + settingPath);
    }
    const std::string bundle = BuildConfig::shared().get("packaged_bundle_version");
    std::string message;
    // The && chain stops at the first failure, so message describes that statement. Replacing rows
    // by name makes repeated calls harmless to the row count.
    bool ok = run(db,
                  "CREATE TABLE if not exists app_setting (name varchar(64) primary "
                  "key,value varchar(128))",
                  "", "", message) &&
              run(db, "insert or replace into app_setting (name,value) values (?,?)",
                  "BundleVersion", bundle, message) &&
              run(db, "insert or replace into app_setting (name,value) values (?,?)", "version",
                  "dev", message);
    sqlite3_close(db);
    if (!ok) {
        return fail(error, settingPath + ": " + message);
    }

    const std::string reslibPath = writablePath + AppInformation::kReslibRelativePath;
    // An existing library is kept as it is, without checking its contents.
    if (velk::ZrFileUtils::fileExists(reslibPath.c_str(), -1, nullptr) == 1) {
        return true;
    }
    if (velk::ZrFileUtils::createDirectoryIfNotExits(folderOf(reslibPath).c_str()) != 0) {
        return fail(error, "cannot create the folder of " + reslibPath);
    }
    db = openPrivate(reslibPath);
    if (db == nullptr) {
        return fail(error, "cannot create " + reslibPath);
    }
    // Development mode never looks names up, but scripts that switch modes may: give them the
    // table the resolver expects, empty.
    ok = run(db,
             "CREATE TABLE if not exists version_dev (id integer primary key, type text, "
             "filename text, url text, isload integer, md5 text)",
             "", "", message);
    sqlite3_close(db);
    if (!ok) {
        return fail(error, reslibPath + ": " + message);
    }
    return true;
}
