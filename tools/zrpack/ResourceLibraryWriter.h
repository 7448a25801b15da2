#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

/// Writes a resource library: one table "version_<version>" with a row (type, filename, url,
/// isload) per packaged file, inside one transaction that commit() completes.
class ResourceLibraryWriter {
  public:
    /// Where a packaged file lies: inside the package.
    static const int kInPackage = 2;

    ResourceLibraryWriter() = default;
    ~ResourceLibraryWriter();
    ResourceLibraryWriter(const ResourceLibraryWriter&) = delete;
    ResourceLibraryWriter& operator=(const ResourceLibraryWriter&) = delete;

    /// Creates the database file (which must not exist yet) and the version's table.
    bool open(const std::string& path, const std::string& version, std::string& error);
    /// One row; false on a duplicate (type, filename) or a database error.
    bool add(const std::string& type, const std::string& filename, const std::string& url,
             std::string& error);
    bool commit(std::string& error);

    /// The table name of a version, quoted as an SQL identifier.
    static std::string quotedTableName(const std::string& version);

  private:
    bool exec(const char* sql, std::string& error);
    void close();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};
