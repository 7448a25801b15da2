#pragma once

// Shared fixture of the app-shell tests: a fresh temporary package and writable folder per
// test, a fresh settings object, and a record of every message box shown.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/AppInformation.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineMessageBox.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace apptest {

using zrtest::readFile;
using zrtest::writeFile;

inline bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

/// Runs statements on a database file through a handle of the test's own.
inline void sqlExec(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message << " in " << sql;
}

/// The first column of the first row, or "<none>".
inline std::string sqlValue(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string value = "<none>";
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            value = text != nullptr ? reinterpret_cast<const char*>(text) : "<null>";
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

/// Quotes a text as an SQL string literal, for building fixtures.
inline std::string lit(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    return out + "'";
}

class AppShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        package = root + "/package/";
        data = root + "/data/";
        std::filesystem::create_directories(package);
        engine::EngineFileUtils* files = engine::EngineFileUtils::sharedFileUtils();
        oldPackage_ = files->getPackageRoot();
        oldWritable_ = files->getWritablePath();
        files->setPackageRoot(package);
        files->setWritablePath(data);
        engine::EngineMessageBox::setHandler(
            [this](const std::string& text, const std::string& title) {
                messages.emplace_back(text, title);
            });
        AppInformation::resetInstanceForTests();
    }

    void TearDown() override {
        AppInformation::resetInstanceForTests();
        engine::EngineMessageBox::setHandler(nullptr);
        engine::EngineFileUtils* files = engine::EngineFileUtils::sharedFileUtils();
        files->setPathConversionFunc(nullptr);
        files->setPackageRoot(oldPackage_);
        files->setWritablePath(oldWritable_);
    }

    AppInformation* info() { return AppInformation::getInstance(); }

    /// Starts the settings object again, as a new process would.
    AppInformation* restart() {
        AppInformation::resetInstanceForTests();
        return AppInformation::getInstance();
    }

    /// Writes a resource library with one table "version_<version>" holding the rows
    /// (type, filename, url, isload).
    struct Row {
        std::string type, filename, url;
        int isload;
    };
    static void makeReslib(const std::string& path, const std::string& version,
                           const std::vector<Row>& rows) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::string table = "\"version_";
        for (char c : version) {
            table += c;
            if (c == '"') {
                table += '"';
            }
        }
        table += "\"";
        std::string sql = "CREATE TABLE " + table +
                          " (id integer primary key, type text, filename text, url text, "
                          "isload integer, md5 text);";
        for (const Row& row : rows) {
            sql += "INSERT INTO " + table + " (type, filename, url, isload) VALUES (" +
                   lit(row.type) + "," + lit(row.filename) + "," + lit(row.url) + "," +
                   std::to_string(row.isload) + ");";
        }
        sqlExec(path, sql);
    }

    std::string packageReslib() const { return package + AppInformation::kReslibRelativePath; }
    std::string dataReslib() const { return data + AppInformation::kReslibRelativePath; }

    /// The build's values that the boot writes before init.
    static void setPackagedVersions(AppInformation* app, const std::string& version) {
        app->setValue("packaged_app_version", version);
        app->setValue("packaged_bundle_version", version);
    }

    zrtest::ScratchDir scratch{zrtest::ScratchDir::inBinaryDir("apptest")};
    const std::string root = scratch.path();
    std::string package;
    std::string data;
    std::vector<std::pair<std::string, std::string>> messages;

  private:
    std::string oldPackage_;
    std::string oldWritable_;
};

}  // namespace apptest
