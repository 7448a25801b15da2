/*
 * Writes the resource library as an SQLite file with one table for one version. The calls go open,
 * then add for each file, then commit. open starts a transaction and prepares one insert statement
 * that add reuses for every row; commit ends the transaction and closes the file. If the writer is
 * closed or destroyed without a commit, SQLite rolls the rows back.
 */
#include "zrpack/ResourceLibraryWriter.h"

#include <sqlite3.h>

ResourceLibraryWriter::~ResourceLibraryWriter() {
    close();
}

std::string ResourceLibraryWriter::quotedTableName(const std::string& version) {
    std::string quoted = "\"";
    // A table name cannot be bound as a parameter, so it is quoted, with inner quotes doubled: the
    // version 1"2 gives "version_1""2".
    for (char c : "version_" + version) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

void ResourceLibraryWriter::close() {
    // The statement goes first, since sqlite3_close refuses while one is still open. Finalizing
    // null does nothing, so close may be called repeatedly.
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    if (db_ != nullptr) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

bool ResourceLibraryWriter::exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        error = std::string("resource library: ") + (message != nullptr ? message : "error");
        // SQLite allocates the message, so it must be released with its own function, after the
        // text has been copied.
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool ResourceLibraryWriter::open(const std::string& path, const std::string& version,
                                 std::string& error) {
    close();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // it is null only when memory ran out.
        error = path + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "cannot be created");
        close();
        return false;
    }
    const std::string table = quotedTableName(version);
    const std::string create = "create table " + table +
                               " (type text not null, filename text not null, url text not null,"
                               " isload integer not null, primary key (type, filename))";
    const std::string insert =
        "insert into " + table + " (type, filename, url, isload) values (?, ?, ?, ?)";
    if (!exec("begin", error) || !exec(create.c_str(), error)) {
        close();
        return false;
    }
    if (sqlite3_prepare_v2(db_, insert.c_str(), -1, &insert_, nullptr) != SQLITE_OK) {
        error = std::string("resource library: ") + sqlite3_errmsg(db_);
        close();
        return false;
    }
    return true;
}

bool ResourceLibraryWriter::add(const std::string& type, const std::string& filename,
                                const std::string& url, std::string& error) {
    if (insert_ == nullptr) {
        error = "resource library: not open";
        return false;
    }
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's strings need not outlive the
    // call.
    sqlite3_bind_text(insert_, 1, type.data(), static_cast<int>(type.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 2, filename.data(), static_cast<int>(filename.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 3, url.data(), static_cast<int>(url.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert_, 4, kInPackage);
    int rc = sqlite3_step(insert_);
    if (rc != SQLITE_DONE) {
        // The primary key is type and filename together, so a script and an asset may share a
        // name, but two scripts may not.
        error = rc == SQLITE_CONSTRAINT ? type + " \"" + filename + "\" is listed twice"
                                        : std::string("resource library: ") + sqlite3_errmsg(db_);
    }
    // The statement must be reset after a failure as well, or it could not take new values for the
    // next row.
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    return rc == SQLITE_DONE;
}

bool ResourceLibraryWriter::commit(std::string& error) {
    if (db_ == nullptr) {
        error = "resource library: not open";
        return false;
    }
    // An open statement would make sqlite3_close below report the connection as busy.
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    bool ok = exec("commit", error);
    if (ok && sqlite3_close(db_) != SQLITE_OK) {
        error = std::string("resource library: ") + sqlite3_errmsg(db_);
        ok = false;
    }
    // After a successful close the handle is gone and must not be closed again; after a failure it
    // is kept so that close() can release it.
    db_ = ok ? nullptr : db_;
    close();
    return ok;
}
