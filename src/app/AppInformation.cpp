/*
 * Holds the process-wide state of the game: paths, run mode, a value map, a settings database, key
 * indexes, resource lookup and log files. The constructor derives the paths and loads key indexes
 * and URLs from the build configuration; init must follow, as it opens both databases and sets the
 * mode. The mode then decides whether resource names go through the library's table or become
 * development paths, and whether scripts are decrypted. One mutex guards the value map and the key
 * indexes; the database handles, mode fields and loggers are used without it.
 */
#include "app/AppInformation.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/AESCrypt.h"
#include "app/BuildConfig.h"
#include "app/ZrFileLogger.h"
#include "app/ZrFileUtils.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineLog.h"
#include "engine/EngineMessageBox.h"

// Appended to readonlyPath for the packaged source and to writeablePath for the working copy, so
// both trees share this layout.
const char* const AppInformation::kReslibRelativePath =
    "release/FILE36D/keobsucqivz3um5gexczhotaut199rjp4mf00e";
// A marker distinct from "", so that callers of getAppSetting can tell a missing setting from an
// empty one.
const std::string AppInformation::setting_not_exists = "_not_exists_";

namespace {

AppInformation* g_instance = nullptr;

// Built on first use by the static initialiser, which C++ runs once even when several threads
// arrive together. Later changes to the build configuration therefore do not reach the table.
const std::vector<unsigned int>& keyWordTable() {
    static const std::vector<unsigned int>* table = [] {
        std::vector<uint32_t> words = BuildConfig::shared().keyWords();
        if (words.empty()) {
            engine::engineLog("AppInformation: key_words: missing from the build configuration");
        }
        // Has no matching delete, so the returned reference stays valid during static destruction
        // as well.
        return new std::vector<unsigned int>(words.begin(), words.end());
    }();
    return *table;
}

// Eight (or four, for key rows) integers from the build configuration; zeros when missing.
std::vector<int> configInts(const char* key, size_t count) {
    std::vector<long long> values;
    if (!BuildConfig::shared().getIntList(key, INT32_MIN, INT32_MAX, values) ||
        values.size() != count) {
        engine::engineLog("AppInformation: %s: the build configuration needs %zu integers", key,
                          count);
        // A list of the wrong size is replaced whole, not used in part, so callers may index count
        // entries without checking.
        values.assign(count, 0);
    }
    return std::vector<int>(values.begin(), values.end());
}

// The sign follows the dividend: 256 gives 0 and -1 gives -1. Negative results are brought back
// into range by get_key.
int mod256(long long v) {
    return static_cast<int>(v % 256);
}

// Quotes a text as an SQL identifier.
std::string quoteIdentifier(const std::string& name) {
    // A table name cannot be bound as a parameter, so it has to be quoted into the SQL text.
    // Doubling an inner quote keeps the name in one piece: a"b becomes "a""b".
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// Reads SQL NULL as "". The pointer belongs to the statement and dies with its next step, reset or
// finalize, so the text has to be copied or compared at once.
const char* columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// A settings file must never be readable by other applications: it keeps the player's
// login. Creating it before SQLite does fixes its mode; SQLite gives its journal the same.
void createPrivateFile(const std::string& path) {
    // Without O_TRUNC an existing database keeps its content. A failure is left to the
    // sqlite3_open_v2 call that follows.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
}

// A committed setting must survive the process being killed or the power failing.
void pinDurability(sqlite3* db) {
    const char* pragmas[] = {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL"};
    for (const char* sql : pragmas) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            engine::engineLog("AppInformation: setting database: %s failed: %s", sql,
                              error != nullptr ? error : "");
        }
        sqlite3_free(error);
    }
}

// SQLite's verdict on a file that is no sound database, as opposed to one it cannot reach
// for the moment (busy, out of memory, unreadable).
bool isDamaged(int rc) {
    // The low byte is the primary result code and extended codes add detail above it:
    // SQLITE_CORRUPT_VTAB, 267, becomes SQLITE_CORRUPT, 11.
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool failsIntegrityCheck(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    bool damaged = isDamaged(rc);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        // A sound file yields a single row "ok" and a damaged one yields rows that describe the
        // problems, so the first row decides. Errors such as busy do not count as damage, which
        // keeps a healthy file from being moved aside.
        damaged = rc == SQLITE_ROW ? std::strcmp(columnText(stmt, 0), "ok") != 0 : isDamaged(rc);
    }
    sqlite3_finalize(stmt);
    return damaged;
}

// Moves a damaged database and its journal files to "<path>.corrupt-<time>[.n]", where
// support can still read them. The kept name, or "" when the file cannot be moved.
std::string moveAside(const std::string& path) {
    std::string kept =
        path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    // The time counts whole seconds, so a second move within the same second finds the name taken
    // and tries ".1", ".2" and so on.
    for (int n = 1; ::access(kept.c_str(), F_OK) == 0 && n < 100; ++n) {
        kept = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) +
               "." + std::to_string(n);
    }
    if (std::rename(path.c_str(), kept.c_str()) != 0) {
        return "";
    }
    // A hot journal left beside the new file would be rolled into it.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::string from = path + suffix;
        if (::access(from.c_str(), F_OK) == 0 &&
            std::rename(from.c_str(), (kept + suffix).c_str()) != 0) {
            // A side file that cannot be renamed is deleted, because it must not stay beside the
            // new database.
            std::remove(from.c_str());
        }
    }
    return kept;
}

// Opens the settings database. One that is damaged (not a database, failing its integrity
// check) is moved aside and a fresh one created in its place: the game then starts as on its
// first run instead of failing every start. Null when no database can be opened; *kept names
// the damaged file's new name, "" when none was moved.
sqlite3* openSettingDatabase(const std::string& path, std::string* kept) {
    kept->clear();
    // The second pass is reached just after a successful move, and it then creates and opens the
    // fresh file. Damage found again on that pass ends in null instead of another move.
    for (int attempt = 0; attempt < 2; ++attempt) {
        createPrivateFile(path);
        sqlite3* db = nullptr;
        int rc =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        bool damaged = rc == SQLITE_OK ? failsIntegrityCheck(db) : isDamaged(rc);
        if (rc == SQLITE_OK && !damaged) {
            pinDurability(db);
            return db;
        }
        // SQLite usually hands back a handle even when opening fails, so it is closed here in both
        // cases; closing null does nothing. This also has to come before the file is renamed.
        sqlite3_close(db);
        if (!damaged || attempt > 0) {
            return nullptr;
        }
        *kept = moveAside(path);
        engine::engineLog("AppInformation: setting database %s: damaged, %s", path.c_str(),
                          kept->empty()
                              ? "and cannot be moved aside"
                              : ("moved to " + *kept + ", a fresh one replaces it").c_str());
        if (kept->empty()) {
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace

void execute_sqlite3(sqlite3* db, const char* sql) {
    execute_sqlite3(db, sql, {});
}

// Runs one statement to completion in a single step. A statement that returns a row is reported as
// an error, since success means SQLITE_DONE, so this suits statements without results. Failures to
// prepare return silently.
void execute_sqlite3(sqlite3* db, const char* sql, const std::vector<std::string>& params) {
    sqlite3_stmt* stmt = nullptr;
    // SQLite reports success with a null statement for empty or comment-only text, hence the extra
    // test.
    if (db == nullptr || sql == nullptr ||
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK || stmt == nullptr) {
        sqlite3_finalize(stmt);
        return;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        // SQL parameters count from 1. The explicit size binds text with zero bytes whole, and
        // SQLITE_TRANSIENT makes SQLite take its own copy.
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].data(),
                          static_cast<int>(params[i].size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        std::printf("ERROR in execute_sqlite3: %s\n", sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
}

// g_instance is still null while the constructor runs, so nothing called from the constructor may
// come back here: that would start a second construction.
AppInformation* AppInformation::getInstance() {
    if (g_instance == nullptr) {
        g_instance = new AppInformation();
    }
    return g_instance;
}

// Lets a caller find out whether the object exists without creating it, as getInstance would.
bool AppInformation::hasInstance() {
    return g_instance != nullptr;
}

// Pointers handed out earlier, including those to loggers, are invalid after this; the next
// getInstance call builds a new object.
void AppInformation::resetInstanceForTests() {
    delete g_instance;
    g_instance = nullptr;
}

AppInformation::AppInformation() {
    engine::EngineFileUtils::sharedFileUtils()->setPopupNotify(false);
    readonlyPath = "";
    derivePathsFromEngine();

    const BuildConfig& config = BuildConfig::shared();
    error_submit_url = config.get("error_submit_url");
    android_dev_res_path_prefix = config.get("android_dev_res_path_prefix");

    // configInts returns exactly the requested number of entries, zeros if need be, so the fixed
    // subscripts here stay in range.
    std::vector<int> a = configInts("script_key_list_a", 8);
    setScreen1Param(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    std::vector<int> b = configInts("script_key_list_b", 8);
    setScreen2Param(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    std::vector<int> row0 = configInts("key_index_row_0", 4);
    setScreenColorParam(0, row0[0], row0[1], row0[2], row0[3]);
    std::vector<int> row1 = configInts("key_index_row_1", 4);
    setScreenColorParam(1, row1[0], row1[1], row1[2], row1[3]);

    // Copied into the value map, where getValue finds them and a later setValue can replace them.
    setValue("APP_VERSION_CODE", config.get("APP_VERSION_CODE"));
    setValue("api_url", config.get("api_url"));
    setValue("vms_url", config.get("vms_url"));
    setValue("resource_url_root", config.get("resource_url_root"));
    setValue("nocdn_resource_url_root", config.get("nocdn_resource_url_root"));
    setValue("LOGO_NUM", "");
}

// The package root gets a slash added but the writable path does not, so the latter must already
// end in one. init uses these paths to open the databases, so a change after init takes effect
// there at the next init.
void AppInformation::derivePathsFromEngine() {
    engine::EngineFileUtils* files = engine::EngineFileUtils::sharedFileUtils();
    scriptPath = files->getPackageRoot() + "/" + "script/";
    writeablePath = files->getWritablePath();
    reslibFilename = writeablePath + kReslibRelativePath;
    settingFilename = writeablePath + "setting";
}

AppInformation::~AppInformation() {
    fileLoggers_.clear();
    closeReslib();
    if (settingDb_ != nullptr) {
        sqlite3_close(settingDb_);
        settingDb_ = nullptr;
    }
}

// --- Value map --------------------------------------------------------------------------------

std::string AppInformation::getValue(const std::string& name) const {
    // The copy is made under the lock, so it stays valid when another thread replaces the value.
    // An unknown name gives "", the same as a stored empty value.
    std::lock_guard<std::mutex> lock(sharedMutex_);
    auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
}

void AppInformation::setValue(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(sharedMutex_);
    values_[name] = value;
}

// --- Persistent app settings ------------------------------------------------------------------

std::string AppInformation::getAppSetting(const std::string& name) {
    // Before a successful init there is no database, and the setting counts as missing. A failed
    // prepare, for example while the table does not exist yet, ends the same way.
    if (settingDb_ == nullptr) {
        return setting_not_exists;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(settingDb_, "select value from app_setting where name=?", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return setting_not_exists;
    }
    sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    std::string value = setting_not_exists;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        // Reading the value as a blob with its byte count preserves embedded zero bytes. The count
        // is asked for after the blob, since a conversion could change it. SQL NULL becomes "".
        const void* text = sqlite3_column_blob(stmt, 0);
        value.assign(text != nullptr ? static_cast<const char*>(text) : "",
                     static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return value;
}

void AppInformation::setAppSetting(const std::string& name, const std::string& value) {
    if (settingDb_ == nullptr) {
        return;
    }
    // The name is the primary key, so a second write replaces the row instead of adding one.
    execute_sqlite3(settingDb_, "insert or replace into app_setting (name,value) values (?,?)",
                    {name, value});
    // These three names are also passed to the persistent store, from which init restores them on
    // the "appstore" platform.
    if (name == "email" || name == "password" || name == "pid") {
        setPersistentSetting(name, value);
    }
}

// The empty answer makes the restore in init skip pid, email and password.
std::string AppInformation::getPersistentSetting(const std::string& name) {
    (void)name;
    return "";
}

void AppInformation::setPersistentSetting(const std::string& name, const std::string& value) {
    (void)name;
    (void)value;
}

void AppInformation::openURL(const std::string& url) {
    (void)url;
}

int AppInformation::init_platform() {
    return 0;
}

std::string AppInformation::getBundleVersion() const {
    return "version";
}

// --- Start-up and mode ------------------------------------------------------------------------

int AppInformation::init(int initMode) {
    // Asked before the copy below can create the file; afterwards a fresh install could no longer
    // be recognised.
    is_first_run_after_install =
        velk::ZrFileUtils::fileExists(reslibFilename.c_str(), -1, nullptr) != 1;
    log(1, "first run after install %d", is_first_run_after_install ? 1 : 0);

    // init may run again, so the handle of an earlier run is closed before it is replaced.
    if (settingDb_ != nullptr) {
        sqlite3_close(settingDb_);
        settingDb_ = nullptr;
    }
    std::string damaged;
    settingDb_ = openSettingDatabase(settingFilename, &damaged);
    // Without settings neither the stored version nor the mode can be determined, so init stops
    // before it touches the resource library.
    if (settingDb_ == nullptr) {
        engine::EngineMessageBox::show("Can't open setting database!", "ERROR");
        return -1;
    }
    if (!damaged.empty()) {
        log(4, "setting database was damaged, kept as %s; starting as a first run",
            damaged.c_str());
        // The resource library may still exist, so the flag is set by hand to make a lost settings
        // database count as a fresh install.
        is_first_run_after_install = true;
    }
    log(1, "setting database: %s", settingFilename.c_str());

    // On a fresh database the table does not exist yet and this yields "_not_exists_". The two
    // packaged versions must have been put in the value map before init; a missing one reads as
    // "".
    std::string stored = getAppSetting("BundleVersion");
    std::string app = getValue("packaged_app_version");
    std::string bundle = getValue("packaged_bundle_version");
    log(1, "APP_VERSION: %s", app.c_str());
    log(1, "BUNDLE_VERSION: %s", bundle.c_str());
    log(1, "BUNDLE_VERSION in setting db: %s", stored.c_str());
    // Plain inequality, so going back to an older bundle also counts as an upgrade and copies the
    // library again.
    is_first_run_after_upgrade = bundle != stored;

    if (is_first_run_after_install || is_first_run_after_upgrade) {
        std::string source = readonlyPath + kReslibRelativePath;
        // The old copy's statement and handle must not outlive the file they read.
        closeReslib();
        bool copied = CreateFolderAndCopyFile(source.c_str(), reslibFilename.c_str()) == 0;
        log(1, "copy reslib\nsrc: %s\ndest: %s", source.c_str(), reslibFilename.c_str());
        // Must come before the setAppSetting calls below, whose inserts need the table. "if not
        // exists" keeps the player's settings through an upgrade.
        execute_sqlite3(settingDb_,
                        "CREATE TABLE if not exists app_setting (name varchar(64) primary "
                        "key,value varchar(128))");
        // Without the new library the bundle is not installed yet: the next start copies
        // again.
        if (copied) {
            setAppSetting("BundleVersion", bundle);
        } else {
            log(4, "copy reslib failed: %s", source.c_str());
            engine::engineLog(
                "AppInformation: resource library %s: copy to %s failed, retried "
                "at the next start",
                source.c_str(), reslibFilename.c_str());
        }
        setAppSetting("version", app);
        if (app_platform == "appstore") {
            std::string pid = getPersistentSetting("pid");
            if (!pid.empty()) {
                setAppSetting("pid", pid);
            }
            std::string email = getPersistentSetting("email");
            std::string password = getPersistentSetting("password");
            if (!email.empty() && !password.empty()) {
                setAppSetting("email", email);
                setAppSetting("password", password);
            }
        }
        // Reset on install and upgrade alike, so the value written under the previous bundle does
        // not carry over.
        setAppSetting("apk_extracted", "0");
    }

    std::string version = getAppSetting("version");
    log(1, "APP_VERSION in setting db: %s", version.c_str());
    // An empty or "dev" version overrides initMode: with initMode APP_RELEASE_MODE and version
    // "dev" the game still runs in development mode.
    if (version.empty() || version == "dev") {
        setCurrentMode(APP_DEV_MODE, "dev");
    } else {
        setCurrentMode(initMode, version);
    }
    init_platform();

    // Closes the library left open by an earlier init when nothing was copied this time; the open
    // below would otherwise overwrite its handle and leak it.
    closeReslib();
    // Opened without CREATE: a missing library stays missing, so the next start copies it.
    if (sqlite3_open_v2(reslibFilename.c_str(), &reslibDb_, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        // A failed open can still return a handle that needs closing. Setting it to null tells
        // prepareReslibQuery that there is no library. The mode and the settings database remain
        // usable although -1 is returned.
        sqlite3_close(reslibDb_);
        reslibDb_ = nullptr;
        return -1;
    }
    return 0;
}

// Sets the flags that the rest of the program reads: getRealFileName follows
// search_file_from_reslib and decryptFile follows need_decrypt. An unknown mode is stored but
// leaves the flags as they were.
void AppInformation::setCurrentMode(int newMode, const std::string& version) {
    currentVersion = version;
    mode = newMode;
    log(1, "mode[%d] version[%s]", mode, currentVersion.c_str());
    switch (newMode) {
        case APP_DEV_MODE:
            // Replaces the version passed in, which may be empty here.
            currentVersion = "dev";
            need_decrypt = false;
            enable_gc = true;
            search_file_from_reslib = false;
            enable_custom_lua_loader = os_platform == "android";
            enable_lua_error_alert = false;
            setEnableLogFastFlush(true);
            break;
        case APP_TEST_MODE:
        case APP_RELEASE_MODE:
            need_decrypt = true;
            enable_gc = true;
            search_file_from_reslib = true;
            enable_custom_lua_loader = true;
            enable_lua_error_alert = false;
            // Within this branch the two modes differ just in this: test mode turns fast flushing
            // on, release mode turns it off.
            setEnableLogFastFlush(newMode == APP_TEST_MODE);
            break;
        default:
            break;
    }
}

void AppInformation::setOriginScreenWidthAndHeight(float width, float height, float scaleX,
                                                   float scaleY) {
    originScreenWidth = width;
    originScreenHeight = height;
    originScaleX = scaleX;
    originScaleY = scaleY;
}

// --- Key material -----------------------------------------------------------------------------

void AppInformation::setScreen1Param(int a, int b, int c, int d, int e, int f, int g, int h) {
    // The lock keeps generate_key from copying a half-written list. The values are indexes into
    // the key word table, not key bytes.
    std::lock_guard<std::mutex> lock(sharedMutex_);
    const int values[8] = {a, b, c, d, e, f, g, h};
    std::memcpy(keyIndexListA_, values, sizeof values);
}

void AppInformation::setScreen2Param(int a, int b, int c, int d, int e, int f, int g, int h) {
    std::lock_guard<std::mutex> lock(sharedMutex_);
    const int values[8] = {a, b, c, d, e, f, g, h};
    std::memcpy(keyIndexListB_, values, sizeof values);
}

void AppInformation::setScreenColorParam(int row, int p, int q, int r, int s) {
    if (row < 0 || row >= 8) {
        engine::engineLog("AppInformation: key index table: row %d is outside 0..7", row);
        return;
    }
    std::lock_guard<std::mutex> lock(sharedMutex_);
    // Widened to long long so that adding 1 below cannot overflow when a value is INT32_MAX.
    const long long pairs[4] = {p, q, r, s};
    for (int i = 0; i < 4; ++i) {
        // Four values fill eight entries as pairs of neighbours: 10 gives 10 and 11, while 255
        // gives 255 and 0 because of the wrap at 256.
        keyIndexTable_[row][2 * i] = mod256(pairs[i]);
        keyIndexTable_[row][2 * i + 1] = mod256(pairs[i] + 1);
    }
}

void AppInformation::get_key(const int* indexes, int count, unsigned int* words) {
    const std::vector<unsigned int>& table = keyWordTable();
    const long long size = static_cast<long long>(table.size());
    for (int i = 0; i < count; ++i) {
        // An empty table gives zero words and avoids a division by zero below.
        if (size == 0) {
            words[i] = 0;
            continue;
        }
        // Indexes wrap around the table in both directions: with 10 words, index 12 reads word 2
        // and index -3 reads word 7.
        long long index = indexes[i] % size;
        words[i] = table[static_cast<size_t>(index < 0 ? index + size : index)];
    }
}

// Writes 32 bytes whatever count is, so key must have room for them. Words beyond count stay zero,
// and a count above 8 is cut to 8.
void AppInformation::get_key(const int* indexes, int count, unsigned char* key) {
    unsigned int words[8] = {};
    get_key(indexes, count < 8 ? count : 8, words);
    for (int i = 0; i < 8; ++i) {
        for (int byte = 0; byte < 4; ++byte) {
            // Lowest byte first, independent of the processor's byte order: the word 0x11223344
            // becomes 44 33 22 11.
            key[4 * i + byte] = static_cast<unsigned char>(words[i] >> (8 * byte));
        }
    }
}

// Looks up one 32-byte key for each index list and XORs the second into the first. The buffer must
// hold 32 bytes, and the caller wipes it after use, as decryptFile does.
void AppInformation::generate_key(unsigned char* buffer) const {
    int listA[8];
    int listB[8];
    {
        // The lists are copied under the lock, so the table lookup and the XOR run without holding
        // it.
        std::lock_guard<std::mutex> lock(sharedMutex_);
        std::memcpy(listA, keyIndexListA_, sizeof listA);
        std::memcpy(listB, keyIndexListB_, sizeof listB);
    }
    unsigned char second[32];
    get_key(listA, 8, buffer);
    get_key(listB, 8, second);
    strxor(buffer, 32, second, 32);
}

// A row outside 0..7 gives 32 zero bytes and false, so the result has to be checked before the key
// is used.
bool AppInformation::getKeyTableRowKey(int row, unsigned char* key) const {
    if (row < 0 || row >= 8) {
        std::memset(key, 0, 32);
        return false;
    }
    int indexes[8];
    {
        std::lock_guard<std::mutex> lock(sharedMutex_);
        std::memcpy(indexes, keyIndexTable_[row], sizeof indexes);
    }
    get_key(indexes, 8, key);
    return true;
}

// --- Resource names ---------------------------------------------------------------------------

void AppInformation::closeReslib() {
    // The statement goes first, because sqlite3_close refuses to close a database that still has
    // one. With nothing open the calls have no effect, so this may be repeated.
    sqlite3_finalize(reslibQuery_);
    reslibQuery_ = nullptr;
    reslibQueryVersion_.clear();
    if (reslibDb_ != nullptr) {
        sqlite3_close(reslibDb_);
        reslibDb_ = nullptr;
    }
}

// Keeps one prepared statement and reuses it while currentVersion stays the same. The version is
// part of the table name, for example "version_1.2", so a change requires a new statement.
bool AppInformation::prepareReslibQuery() {
    if (reslibQuery_ != nullptr && reslibQueryVersion_ == currentVersion) {
        return true;
    }
    sqlite3_finalize(reslibQuery_);
    reslibQuery_ = nullptr;
    // Cleared before the early returns, so the remembered version is set just when a statement is
    // ready.
    reslibQueryVersion_.clear();
    if (reslibDb_ == nullptr) {
        return false;
    }
    std::string sql = "select url, isload from " + quoteIdentifier("version_" + currentVersion) +
                      " where type=? and filename=?";
    if (sqlite3_prepare_v2(reslibDb_, sql.c_str(), static_cast<int>(sql.size()), &reslibQuery_,
                           nullptr) != SQLITE_OK ||
        reslibQuery_ == nullptr) {
        sqlite3_finalize(reslibQuery_);
        reslibQuery_ = nullptr;
        return false;
    }
    reslibQueryVersion_ = currentVersion;
    return true;
}

std::string AppInformation::getRealFileName(const std::string& name, const std::string& type) {
    // Development mode resolves names by rule alone and does not touch the library.
    if (!search_file_from_reslib) {
        return getRealFileNameInDevMode(name, type);
    }
    if (name.empty()) {
        return "";
    }
    if (name[0] == '/') {
        return name;
    }
    std::string url;
    int isload = 0;
    if (!prepareReslibQuery()) {
        log(1, "ERROR in getRealFileName: %s",
            reslibDb_ != nullptr ? sqlite3_errmsg(reslibDb_) : "resource library not open");
    } else {
        sqlite3_bind_text(reslibQuery_, 1, type.data(), static_cast<int>(type.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(reslibQuery_, 2, name.data(), static_cast<int>(name.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(reslibQuery_) == SQLITE_ROW) {
            // Copied into a string here, because the reset below invalidates the column's memory.
            url = columnText(reslibQuery_, 0);
            isload = sqlite3_column_int(reslibQuery_, 1);
        } else {
            log(1, "ERROR in getRealFileName: %s", sqlite3_errmsg(reslibDb_));
        }
        // Ends the read, so the statement can run for the next name and does not keep a lock on
        // the library. A reset alone would keep the bound texts.
        sqlite3_reset(reslibQuery_);
        sqlite3_clear_bindings(reslibQuery_);
    }
    // A row must not lead out of the folder it names: treat it as missing.
    if (!url.empty() && !velk::staysInsideFolder(url)) {
        log(4, "resource library: [%s] %s: url leaves the resource folder, refused", name.c_str(),
            url.c_str());
        engine::engineLog(
            "AppInformation: resource library: %s: url %s leaves the resource "
            "folder, refused",
            name.c_str(), url.c_str());
        url.clear();
    }
    // A failed query, a missing row, an empty url and a refused one all end here. The message box
    // can be switched off by setting the value "disable_asset_alert" to "true".
    if (url.empty()) {
        log(4, "failed to get real filename [%s]", name.c_str());
        if (getValue("disable_asset_alert") != "true") {
            engine::EngineMessageBox::show(
                "资源丢失，请尝试清除游戏缓存或者重装游戏。[" + name + "]", "错误");
        }
        return "";
    }
    // isload selects the root folder: 2 is the packaged tree, 3 the external path from the value
    // map, and other values the writable folder. A url "a/b" with isload 3 becomes that path
    // followed by "release/a/b".
    if (isload == 2) {
        return readonlyPath + "release/" + url;
    }
    if (isload == 3) {
        return getValue("external_asset_path") + "release/" + url;
    }
    return writeablePath + "release/" + url;
}

std::string AppInformation::getRealFileNameInDevMode(const std::string& name,
                                                     const std::string& type) {
    log(1, "-%s  type:%s", name.c_str(), type.c_str());
    if (type != "script") {
        // As in release mode, an absolute name is already a real path: loaders that resolve
        // a name and hand it on to the engine (which resolves again) must not get it twice.
        if (!name.empty() && name[0] == '/') {
            return name;
        }
        return android_dev_res_path_prefix + name;
    }
    std::string path = name;
    // Script names use dots as folder separators: "ui.main" becomes "script/ui/main.lua" behind
    // the prefix. The name must come without ".lua", since that dot would be turned into a slash
    // too.
    for (char& c : path) {
        if (c == '.') {
            c = '/';
        }
    }
    return android_dev_res_path_prefix + "script/" + path + ".lua";
}

// --- Logging ----------------------------------------------------------------------------------

ZrFileLogger* AppInformation::getFileLogger(const std::string& name) {
    // A logger is created at the first request for its name and stays in the map until the
    // destructor, so the returned pointer is valid as long as this object lives.
    auto it = fileLoggers_.find(name);
    if (it != fileLoggers_.end()) {
        return it->second.get();
    }
    auto logger = std::make_unique<ZrFileLogger>();
    // Takes over the current setting, because setEnableLogFastFlush reaches just the loggers that
    // exist when it is called.
    logger->setFastFlush(enable_log_fast_flush);
    ZrFileLogger* result = logger.get();
    fileLoggers_.emplace(name, std::move(logger));
    return result;
}

void AppInformation::logv(int level, const char* format, va_list args) {
    char buffer[16384];
    // Text beyond 16383 bytes is cut, and vsnprintf still terminates it. A null format or a
    // formatting error logs an empty text.
    if (format == nullptr || std::vsnprintf(buffer, sizeof buffer, format, args) < 0) {
        buffer[0] = '\0';
    }
    getFileLogger("debug")->emit(level, buffer);
}

void AppInformation::log(int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(level, format, args);
    va_end(args);
}

void AppInformation::fileDebugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(1, format, args);
    va_end(args);
}

// Takes finished text, so percent signs in it are not read as format directives. A string literal
// selects the format overload above instead.
void AppInformation::fileDebugLog(const std::string& text) {
    getFileLogger("debug")->emit(1, text.c_str());
}

void AppInformation::setEnableLogFastFlush(bool on) {
    // The stored flag serves loggers created later and the loop updates the existing ones, so both
    // behave alike.
    enable_log_fast_flush = on;
    for (auto& entry : fileLoggers_) {
        entry.second->setFastFlush(on);
    }
}
