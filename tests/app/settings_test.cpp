/*
 * Tests AppInformation: the state it is built with, the settings database and resource library
 * that init prepares, and the table that keys are picked from. For the init tests, the fixture
 * puts a library in the package, start() builds a new instance and runs init, and the assertions
 * read flags, stored settings and files. What one start leaves in the data folder is input to the
 * next, so the order of starts matters. A new instance has no settings database open until init
 * runs. The key tests compare against words from BuildConfig, and the last test reads on one
 * thread while another writes.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AppTestFixture.h"
#include "app/AppInformation.h"
#include "app/BuildConfig.h"
#include "app/ZrFileLogger.h"

using apptest::AppShellTest;
using apptest::readFile;
using apptest::sqlValue;
using apptest::writeFile;

using SettingsTest = AppShellTest;

TEST_F(SettingsTest, ConstructionDefaults) {
    AppInformation* app = info();
    // The expected URLs are read from the build configuration, so this test holds for whatever
    // values a build is configured with.
    const BuildConfig& config = BuildConfig::shared();
    EXPECT_EQ(app->mode, APP_DEV_MODE);
    EXPECT_EQ(app->writeablePath, data);
    EXPECT_EQ(app->readonlyPath, "");
    EXPECT_EQ(app->scriptPath, package + "/script/");
    EXPECT_EQ(app->reslibFilename, data + "release/FILE36D/keobsucqivz3um5gexczhotaut199rjp4mf00e");
    EXPECT_EQ(app->settingFilename, data + "setting");
    EXPECT_EQ(app->error_submit_url, config.get("error_submit_url"));
    EXPECT_EQ(app->android_dev_res_path_prefix, "/sdcard/data/.com.halvane.qlm/assets/");
    EXPECT_EQ(app->currentVersion, "");
    EXPECT_EQ(app->app_platform, "");
    EXPECT_EQ(app->os_platform, "");
    EXPECT_EQ(AppInformation::setting_not_exists, "_not_exists_");
    EXPECT_FALSE(engine::EngineFileUtils::sharedFileUtils()->isPopupNotify());

    // Each flag is paired with its name so that a failure in the loop below prints which flag was
    // wrong.
    const std::pair<const char*, bool> flags[] = {
        {"use_hd_resource", app->use_hd_resource},
        {"need_decrypt", app->need_decrypt},
        {"is_win32", app->is_win32},
        {"enable_task_queue_clean", app->enable_task_queue_clean},
        {"enable_gc", app->enable_gc},
        {"enable_custom_lua_loader", app->enable_custom_lua_loader},
        {"enable_lua_error_alert", app->enable_lua_error_alert},
        {"enable_log_fast_flush", app->enable_log_fast_flush},
        {"is_distribution", app->is_distribution},
        {"zr_zip_support", app->zr_zip_support},
        {"zr_enc_support", app->zr_enc_support},
        {"epush", app->epush},
        {"catch_lua_error_in_c", app->catch_lua_error_in_c},
        {"disable_rate", app->disable_rate},
        {"texture_step_reload", app->texture_step_reload},
        {"is_first_run_after_install", app->is_first_run_after_install},
        {"is_first_run_after_upgrade", app->is_first_run_after_upgrade},
        {"search_file_from_reslib", app->search_file_from_reslib},
        {"isFlushMPWhenExit", app->isFlushMPWhenExit},
        {"isFlushFlurryWhenExit", app->isFlushFlurryWhenExit},
        {"isUseSysWaiting", app->isUseSysWaiting},
    };
    // Only the flags named here are expected to start as true. A flag added to the table above but
    // not to this list is expected to be false.
    const char* onByDefault[] = {"enable_task_queue_clean",
                                 "enable_gc",
                                 "zr_zip_support",
                                 "zr_enc_support",
                                 "epush",
                                 "catch_lua_error_in_c",
                                 "disable_rate",
                                 "texture_step_reload",
                                 "isFlushMPWhenExit",
                                 "isFlushFlurryWhenExit",
                                 "isUseSysWaiting"};
    for (const auto& flag : flags) {
        bool expected = false;
        for (const char* name : onByDefault) {
            expected = expected || std::strcmp(name, flag.first) == 0;
        }
        EXPECT_EQ(flag.second, expected) << flag.first;
    }
    EXPECT_EQ(app->networkType, APP_NETWORK_WIFI);
    EXPECT_EQ(app->originScreenWidth, 0.0f);
    EXPECT_EQ(app->originScaleY, 0.0f);
    EXPECT_EQ(app->strGL_VENDOR, "");

    EXPECT_EQ(app->getValue("APP_VERSION_CODE"), "1.0.3");
    EXPECT_EQ(app->getValue("api_url"), config.get("api_url"));
    EXPECT_EQ(app->getValue("vms_url"), app->getValue("api_url"));
    EXPECT_EQ(app->getValue("resource_url_root"), config.get("resource_url_root"));
    EXPECT_EQ(app->getValue("nocdn_resource_url_root"), app->getValue("resource_url_root"));
    // A name that was not set reads as an empty string, so getValue alone can't tell a missing
    // value from an empty one.
    EXPECT_EQ(app->getValue("LOGO_NUM"), "");
    EXPECT_EQ(app->getValue("no such name"), "");
    app->setValue("x", "1");
    app->setValue("x", "2");
    EXPECT_EQ(app->getValue("x"), "2");

    EXPECT_EQ(app->getBundleVersion(), "version");
    // With no database open this getter gives an empty string, whereas getAppSetting gives
    // "_not_exists_" in the same state.
    EXPECT_EQ(app->getPersistentSetting("email"), "");
    EXPECT_EQ(app->init_platform(), 0);
    app->setNetworkType(APP_NETWORK_3G);
    EXPECT_EQ(app->networkType, 3);
    // 1.5 and 1.25 are exact in binary floating point, so comparing the stored floats with
    // EXPECT_EQ is reliable.
    app->setOriginScreenWidthAndHeight(320, 533, 1.5f, 1.25f);
    EXPECT_EQ(app->originScreenWidth, 320.0f);
    EXPECT_EQ(app->originScreenHeight, 533.0f);
    EXPECT_EQ(app->originScaleX, 1.5f);
    EXPECT_EQ(app->originScaleY, 1.25f);
}

// init is not called here, so no database is open. Reads must fall back to the marker, and a write
// must neither be remembered in memory nor create the settings file.
TEST_F(SettingsTest, SettingsWithoutDatabaseAreMissingAndWritesDoNothing) {
    EXPECT_EQ(info()->getAppSetting("version"), "_not_exists_");
    info()->setAppSetting("version", "1");
    EXPECT_EQ(info()->getAppSetting("version"), "_not_exists_");
    EXPECT_FALSE(apptest::exists(info()->settingFilename));
}

// --- init: first start, second start, upgrade, development ------------------------------------

class InitTest : public AppShellTest {
  protected:
    // The base SetUp has to run first, because the library is written into the package folder that
    // the fixture provides.
    void SetUp() override {
        AppShellTest::SetUp();
        makeReslib(packageReslib(), "224", {{"asset", "img/a.png", "img/a.png", 2}});
    }
    // Simulates one launch and returns init's result. The packaged version must be set between
    // restart() and init(), since init compares it with the stored BundleVersion. Pointers
    // obtained from info() before this call belong to the previous instance, so tests fetch the
    // instance again afterwards.
    int start(const std::string& version = "224") {
        AppInformation* app = restart();
        setPackagedVersions(app, version);
        return app->init(APP_RELEASE_MODE);
    }
};

TEST_F(InitTest, FirstStartCopiesTheLibraryAndRunsInRelease) {
    // The library must be absent at this point, otherwise the comparison of the two files below
    // would not prove that init copied it.
    ASSERT_FALSE(apptest::exists(dataReslib()));
    ASSERT_EQ(start(), 0);
    AppInformation* app = info();
    EXPECT_TRUE(app->is_first_run_after_install);
    EXPECT_TRUE(app->is_first_run_after_upgrade);
    EXPECT_EQ(readFile(dataReslib()), readFile(packageReslib()));
    EXPECT_EQ(app->getAppSetting("BundleVersion"), "224");
    EXPECT_EQ(app->getAppSetting("version"), "224");
    EXPECT_EQ(app->getAppSetting("apk_extracted"), "0");
    EXPECT_EQ(app->getAppSetting("pid"), "_not_exists_");
    EXPECT_EQ(app->mode, APP_RELEASE_MODE);
    EXPECT_EQ(app->currentVersion, "224");
    EXPECT_TRUE(app->need_decrypt);
    EXPECT_TRUE(app->search_file_from_reslib);
    EXPECT_TRUE(app->enable_custom_lua_loader);
    EXPECT_FALSE(app->enable_log_fast_flush);
    EXPECT_NE(app->getReslibDatabase(), nullptr);
    // The fixture collects the message boxes shown to the player here. A normal start shows none.
    EXPECT_TRUE(messages.empty());

    // Readable by the application alone, and durable.
    struct stat st;
    // The mask 0777 drops the file type bits from st_mode and keeps the permissions: 0600 is read
    // and write for the owner alone.
    ASSERT_EQ(::stat(app->settingFilename.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(sqlValue(app->settingFilename, "PRAGMA journal_mode"), "delete");
    // SQLite keeps the synchronous level per connection and not in the file, so it has to be asked
    // of the application's own handle. Another connection to the same file would report its own
    // level.
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(app->getSettingDatabase(), "PRAGMA synchronous", -1, &stmt, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 2);  // FULL
    // A statement that is not finalized would keep sqlite3_close from closing the connection.
    sqlite3_finalize(stmt);
}

TEST_F(InitTest, SecondStartWithTheSameBuildCopiesNothing) {
    ASSERT_EQ(start(), 0);
    std::string copied = readFile(dataReslib());
    // A changed package library shows whether a copy happens.
    std::filesystem::remove(packageReslib());
    // The package library gets new contents under the unchanged version 224. If init copied
    // regardless of the version, the data library would no longer equal the saved bytes.
    makeReslib(packageReslib(), "224", {{"asset", "other.png", "other.png", 2}});
    ASSERT_NE(readFile(packageReslib()), copied);

    ASSERT_EQ(start(), 0);
    EXPECT_FALSE(info()->is_first_run_after_install);
    EXPECT_FALSE(info()->is_first_run_after_upgrade);
    EXPECT_EQ(readFile(dataReslib()), copied);
    EXPECT_EQ(info()->mode, APP_RELEASE_MODE);
    EXPECT_EQ(info()->currentVersion, "224");
}

TEST_F(InitTest, NewBundleVersionIsAnUpgradeAndCopiesAgain) {
    ASSERT_EQ(start(), 0);
    info()->setAppSetting("email", "player@example.org");
    std::filesystem::remove(packageReslib());
    // The same asset name now leads to new/a.png instead of img/a.png, so the lookup at the end
    // shows that the new library is the one being queried.
    makeReslib(packageReslib(), "225", {{"asset", "img/a.png", "new/a.png", 1}});

    ASSERT_EQ(start("225"), 0);
    AppInformation* app = info();
    EXPECT_FALSE(app->is_first_run_after_install);
    EXPECT_TRUE(app->is_first_run_after_upgrade);
    EXPECT_EQ(readFile(dataReslib()), readFile(packageReslib()));
    EXPECT_EQ(app->getAppSetting("BundleVersion"), "225");
    EXPECT_EQ(app->getAppSetting("version"), "225");
    EXPECT_EQ(app->getAppSetting("email"), "player@example.org");  // kept across the upgrade
    EXPECT_EQ(app->currentVersion, "225");
    EXPECT_EQ(app->getRealFileName("img/a.png", "asset"), data + "release/new/a.png");
}

// An upgrade whose library copy fails keeps the old library whole and is not recorded as
// installed: the next start copies again.
TEST_F(InitTest, FailedLibraryCopyIsRetriedAtTheNextStart) {
    ASSERT_EQ(start(), 0);
    const std::string old = readFile(dataReslib());
    // With the source file gone, the copy for version 225 has nothing to read and must fail.
    std::filesystem::remove(packageReslib());

    testing::internal::CaptureStderr();
    start("225");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("copy to " + dataReslib() + " failed, retried at the next start"),
              std::string::npos)
        << log;
    // The stored version staying at 224 is what drives the retry: the next start again sees 225
    // against 224 and treats it as an upgrade.
    EXPECT_EQ(info()->getAppSetting("BundleVersion"), "224");
    EXPECT_EQ(readFile(dataReslib()), old);
    // No temporary file of the copy is left beside the library.
    const std::string folder = std::filesystem::path(dataReslib()).parent_path().string();
    // The one entry allowed in the folder is the old library itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);

    makeReslib(packageReslib(), "225", {{"asset", "img/a.png", "new/a.png", 1}});
    ASSERT_EQ(start("225"), 0);
    EXPECT_TRUE(info()->is_first_run_after_upgrade);
    EXPECT_EQ(readFile(dataReslib()), readFile(packageReslib()));
    EXPECT_EQ(info()->getAppSetting("BundleVersion"), "225");
}

TEST_F(InitTest, StoredDevVersionForcesDevelopmentMode) {
    ASSERT_EQ(start(), 0);
    // Covers four combinations: the stored version "dev" or empty, each on android and ios. Both
    // stored values must override the release mode passed to init.
    for (const char* stored : {"dev", ""}) {
        for (const char* platform : {"android", "ios"}) {
            // The setting is written through the instance that still has the database open,
            // because writes after restart() and before init are dropped. Writing it on every pass
            // also means no pass depends on what the previous init stored.
            info()->setAppSetting("version", stored);
            AppInformation* app = restart();
            setPackagedVersions(app, "224");
            // The platform must be known before init, because the choice of mode uses it: in
            // development the custom Lua loader is on for android and off for ios.
            app->os_platform = platform;
            ASSERT_EQ(app->init(APP_RELEASE_MODE), 0);
            // BundleVersion is still 224 and matches the package, so a changed "version" setting
            // alone does not count as an upgrade.
            EXPECT_FALSE(app->is_first_run_after_upgrade);
            EXPECT_EQ(app->mode, APP_DEV_MODE);
            EXPECT_EQ(app->currentVersion, "dev");
            EXPECT_FALSE(app->need_decrypt);
            EXPECT_FALSE(app->search_file_from_reslib);
            EXPECT_TRUE(app->enable_log_fast_flush);
            EXPECT_EQ(app->enable_custom_lua_loader, std::string(platform) == "android");
        }
    }
}

TEST_F(InitTest, UnopenableSettingsDatabaseShowsTheMessageAndStops) {
    AppInformation* app = restart();
    setPackagedVersions(app, "224");
    // SQLite creates a missing file but not missing folders, so opening this path fails. It has to
    // be replaced after restart() and before init() opens it.
    app->settingFilename = root + "/no/such/folder/setting";
    EXPECT_EQ(app->init(APP_RELEASE_MODE), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Can't open setting database!");
    EXPECT_EQ(messages[0].second, "ERROR");
    // The mode is still the one set at construction, since init returned before choosing another.
    EXPECT_EQ(app->mode, APP_DEV_MODE);
    EXPECT_EQ(app->getSettingDatabase(), nullptr);
    EXPECT_FALSE(apptest::exists(dataReslib()));  // nothing below the open happened
    EXPECT_EQ(app->getAppSetting("BundleVersion"), "_not_exists_");
    app->setAppSetting("BundleVersion", "x");
    EXPECT_EQ(app->getAppSetting("BundleVersion"), "_not_exists_");
}

// A package without a library: init fails after choosing the mode, and leaves no empty
// library behind, so the next start tries the copy again.
TEST_F(InitTest, MissingLibraryFailsAfterTheModeAndIsRetriedNextStart) {
    std::filesystem::remove(packageReslib());
    EXPECT_EQ(start(), -1);
    EXPECT_EQ(info()->mode, APP_RELEASE_MODE);
    EXPECT_EQ(info()->currentVersion, "224");
    EXPECT_EQ(info()->getReslibDatabase(), nullptr);
    EXPECT_FALSE(apptest::exists(dataReslib()));

    // A library with no rows is still a valid one, so this start succeeds.
    makeReslib(packageReslib(), "224", {});
    EXPECT_EQ(start(), 0);
    // The failed start must not have been recorded as an installation, otherwise this one would no
    // longer count as the first run.
    EXPECT_TRUE(info()->is_first_run_after_install);
    EXPECT_EQ(readFile(dataReslib()), readFile(packageReslib()));
}

// A damaged settings file is kept aside and the game starts as on its first run, whatever
// the damage: cut short, overwritten with noise, or a page of zeros in the header or a table.
TEST_F(InitTest, DamagedSettingsDatabaseIsMovedAsideAndStartsAfresh) {
    // One way to damage the file: apply takes the intact bytes and returns the broken ones, and
    // name identifies the case in failure output.
    struct Damage {
        const char* name;
        std::function<std::string(const std::string&)> apply;
    };
    // The offsets rely on SQLite's default page size of 4096 bytes. Page index 0 covers bytes 0 to
    // 4095 and holds the file header; index 1 covers bytes 4096 to 8191.
    const size_t page = 4096;
    // Returns a function that blanks one page. Both values are captured by copy because the
    // returned function outlives this call. A file too short to contain the whole page comes back
    // unchanged, which is why the test fills the table with many rows first.
    auto zeroPage = [page](size_t index) {
        return [page, index](const std::string& bytes) {
            std::string out = bytes;
            if (out.size() >= (index + 1) * page) {
                std::fill(out.begin() + index * page, out.begin() + (index + 1) * page, '\0');
            }
            return out;
        };
    };
    const Damage damages[] = {
        {"truncated to half", [](const std::string& b) { return b.substr(0, b.size() / 2); }},
        {"truncated inside the header", [](const std::string& b) { return b.substr(0, 60); }},
        {"random bytes",
         [](const std::string& b) {
             std::string out(b.size(), '\0');
             // A fixed seed gives the same noise on every run. Unsigned arithmetic wraps by
             // definition, and bits 16 to 23 of the state become the byte: the first step turns
             // 12345 into 3554416254, which yields 0xDC.
             unsigned state = 12345;
             for (char& c : out) {
                 state = state * 1103515245u + 12345u;
                 c = static_cast<char>(state >> 16);
             }
             return out;
         }},
        {"first page zeroed", zeroPage(0)},
        {"table page zeroed", zeroPage(1)},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Each case starts from an empty data folder, so settings and files kept by the previous
        // case can't affect it or the count of kept files.
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        ASSERT_EQ(start(), 0);
        // Enough rows for the table to span several pages.
        for (int i = 0; i < 60; ++i) {
            // 60 values of 300 bytes make 18000 bytes, more than four pages, so the page with
            // index 1 exists to be zeroed.
            info()->setAppSetting("key" + std::to_string(i), std::string(300, 'v'));
        }
        const std::string file = info()->settingFilename;
        // Replaces the instance that has the database open before the file is read and
        // overwritten. The new one does not open it until init.
        restart();
        const std::string broken = damage.apply(readFile(file));
        writeFile(file, broken);

        testing::internal::CaptureStderr();
        ASSERT_EQ(start(), 0);
        const std::string log = testing::internal::GetCapturedStderr();
        AppInformation* app = info();
        // The stored BundleVersion was lost with the damaged file, so this start looks like a
        // fresh installation.
        EXPECT_TRUE(app->is_first_run_after_install);
        EXPECT_TRUE(app->is_first_run_after_upgrade);
        EXPECT_EQ(app->getAppSetting("BundleVersion"), "224");
        EXPECT_EQ(app->getAppSetting("version"), "224");
        EXPECT_EQ(app->getAppSetting("key1"), "_not_exists_");
        EXPECT_EQ(app->mode, APP_RELEASE_MODE);
        EXPECT_TRUE(messages.empty());
        EXPECT_NE(
            log.find("setting database " + file + ": damaged, moved to " + file + ".corrupt-"),
            std::string::npos)
            << log;
        // The damaged file is kept as it was, beside the fresh one.
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(data)) {
            // rfind with position 0 can only match at the start, so this is a prefix test. The
            // text after the prefix is not fixed by the test.
            if (entry.path().filename().string().rfind("setting.corrupt-", 0) == 0) {
                kept.push_back(entry.path().string());
            }
        }
        // Also guards kept[0] below, which would be invalid if nothing had been kept.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readFile(kept[0]), broken);

        // The next start finds a sound database again.
        ASSERT_EQ(start(), 0);
        EXPECT_FALSE(info()->is_first_run_after_upgrade);
    }
}

// Runs setCurrentMode for the three known modes against a table of expected flags, then checks
// that an unknown mode leaves those flags alone.
TEST_F(SettingsTest, SetCurrentModeTable) {
    struct Case {
        int mode;
        const char* version;
        bool decrypt, reslib, loader, fastFlush;
    };
    const Case cases[] = {
        {APP_DEV_MODE, "dev", false, false, true, true},
        {APP_TEST_MODE, "300", true, true, true, true},
        {APP_RELEASE_MODE, "300", true, true, true, false},
    };
    for (const Case& c : cases) {
        AppInformation* app = restart();
        app->os_platform = "android";
        // These two start as the opposite of what every known mode must set, so the checks below
        // fail if setCurrentMode does not write them.
        app->enable_gc = false;
        app->enable_lua_error_alert = true;
        // The version passed is "300" in every case. Development mode replaces it with "dev",
        // while the other two keep it.
        app->setCurrentMode(c.mode, "300");
        EXPECT_EQ(app->mode, c.mode);
        EXPECT_EQ(app->currentVersion, c.version);
        EXPECT_EQ(app->need_decrypt, c.decrypt) << c.mode;
        EXPECT_EQ(app->search_file_from_reslib, c.reslib) << c.mode;
        EXPECT_EQ(app->enable_custom_lua_loader, c.loader) << c.mode;
        EXPECT_EQ(app->enable_log_fast_flush, c.fastFlush) << c.mode;
        EXPECT_TRUE(app->enable_gc) << c.mode;
        EXPECT_FALSE(app->enable_lua_error_alert) << c.mode;
    }

    // Any other mode changes the version and the mode only.
    AppInformation* app = restart();
    // Release mode first gives the flags known values, so any change made by mode 7 would show.
    app->setCurrentMode(APP_RELEASE_MODE, "1");
    app->enable_gc = false;
    app->enable_lua_error_alert = true;
    app->setCurrentMode(7, "v7");
    EXPECT_EQ(app->mode, 7);
    EXPECT_EQ(app->currentVersion, "v7");
    EXPECT_TRUE(app->need_decrypt);
    EXPECT_TRUE(app->search_file_from_reslib);
    EXPECT_FALSE(app->enable_gc);
    EXPECT_TRUE(app->enable_lua_error_alert);
    EXPECT_FALSE(app->enable_log_fast_flush);
}

// --- App settings -----------------------------------------------------------------------------

TEST_F(InitTest, QuotesInNamesAndValuesAreStoredUnchanged) {
    ASSERT_EQ(start(), 0);
    AppInformation* app = info();
    // Names and values that would break or alter a statement assembled from text. The last row
    // passes explicit lengths, 10 and 3, because a plain literal would end at the embedded zero
    // byte.
    const std::pair<std::string, std::string> rows[] = {
        {"it's", "O'Brien"},
        {"\"double\"", "say \"hi\""},
        {"x'); DROP TABLE app_setting; --", "'; DELETE FROM app_setting; --"},
        {"unicode 名字", "值 ✓"},
        {"empty", ""},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
    };
    // All rows are written before any is read back, so a write that damaged the table or another
    // row is noticed.
    for (const auto& row : rows) {
        app->setAppSetting(row.first, row.second);
    }
    for (const auto& row : rows) {
        EXPECT_EQ(app->getAppSetting(row.first), row.second) << row.first;
    }
    EXPECT_EQ(app->getAppSetting("it"), "_not_exists_");
    EXPECT_EQ(app->getAppSetting("BundleVersion"), "224");
    // Writing an existing name replaces its value.
    app->setAppSetting("it's", "second");
    EXPECT_EQ(app->getAppSetting("it's"), "second");
    EXPECT_EQ(restart()->getAppSetting("it's"), "_not_exists_");  // not open before init
}

// Text that does not compile is ignored silently, while a statement that compiles but fails when
// run prints SQLite's message. The exact comparison of the output shows that just one of the five
// calls printed.
TEST_F(InitTest, ExecuteSqlite3ReportsFailedStepsOnStandardOutput) {
    ASSERT_EQ(start(), 0);
    sqlite3* db = info()->getSettingDatabase();
    testing::internal::CaptureStdout();
    execute_sqlite3(db, "this is not sql");  // silent
    execute_sqlite3(db, "CREATE TABLE t (id integer primary key)");
    execute_sqlite3(db, "INSERT INTO t VALUES (1)");
    execute_sqlite3(db, "INSERT INTO t VALUES (1)");  // constraint
    // The value is bound as text, and the integer primary key column converts it to 2. With the
    // rejected duplicate, the table holds the rows 1 and 2.
    execute_sqlite3(db, "INSERT INTO t VALUES (?)", {"2"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "ERROR in execute_sqlite3: UNIQUE constraint failed: t.id\n");
    EXPECT_EQ(sqlValue(info()->settingFilename, "SELECT count(*) FROM t"), "2");
}

// --- Key material -----------------------------------------------------------------------------

TEST_F(SettingsTest, ColorParamRowsAreTruncatingRemainders) {
    // Four inputs and the row they must produce. Each input v fills two entries, v % 256 and (v +
    // 1) % 256, with C++ remainders that keep the sign: 300 gives 44 and 45, -300 gives -44 and
    // -43. For INT_MAX the second entry must be 0, so adding one must not spoil the result.
    struct Case {
        int p, q, r, s;
        int expected[8];
    };
    const Case cases[] = {
        {0, 168, 112, 75, {0, 1, 168, 169, 112, 113, 75, 76}},
        {255, 256, 300, 511, {255, 0, 0, 1, 44, 45, 255, 0}},
        {-1, -256, -300, -255, {-1, 0, 0, -255, -44, -43, -255, -254}},
        {INT_MAX, INT_MIN, 0, 0, {255, 0, 0, -255, 0, 1, 0, 1}},
    };
    const std::vector<uint32_t> words = BuildConfig::shared().keyWords();
    ASSERT_EQ(words.size(), 256u);
    AppInformation* app = info();
    for (const Case& c : cases) {
        app->setScreenColorParam(3, c.p, c.q, c.r, c.s);
        unsigned char key[32];
        ASSERT_TRUE(app->getKeyTableRowKey(3, key));
        int row[8];
        std::memcpy(row, c.expected, sizeof row);
        unsigned char expected[32];
        // The type of the output buffer selects the overload: unsigned char receives 32 key bytes,
        // unsigned int receives the 8 chosen words.
        AppInformation::get_key(row, 8, expected);
        EXPECT_EQ(std::memcmp(key, expected, 32), 0) << c.p;
        // And the words themselves: negative entries wrap into the table.
        unsigned int chosen[8];
        AppInformation::get_key(row, 8, chosen);
        for (int i = 0; i < 8; ++i) {
            // Adding 256 before the remainder maps a negative entry to its place in the table: -44
            // becomes word 212, -255 becomes word 1, and 44 stays 44.
            EXPECT_EQ(chosen[i], words[(c.expected[i] + 256) % 256]) << c.p << " " << i;
        }
    }
    // Rows outside the table are ignored.
    unsigned char before[32], after[32];
    // Row 7 is the last valid row, next to the rejected index 8, so its key is compared before and
    // after the ignored writes.
    ASSERT_TRUE(app->getKeyTableRowKey(7, before));
    app->setScreenColorParam(8, 1, 2, 3, 4);
    app->setScreenColorParam(-1, 1, 2, 3, 4);
    ASSERT_TRUE(app->getKeyTableRowKey(7, after));
    EXPECT_EQ(std::memcmp(before, after, 32), 0);
    EXPECT_FALSE(app->getKeyTableRowKey(8, after));
    EXPECT_FALSE(app->getKeyTableRowKey(-1, after));
}

TEST_F(SettingsTest, KeyIndexesOutsideTheTableStayInsideIt) {
    const std::vector<uint32_t> words = BuildConfig::shared().keyWords();
    // Each index is reduced to its place within 256 words: 257 becomes 1, -1 becomes 255, and
    // INT_MIN, a multiple of 256, becomes 0.
    const int indexes[] = {0, 255, 256, 257, -1, -256, INT_MAX, INT_MIN};
    const size_t expected[] = {0, 255, 0, 1, 255, 0, 255, 0};
    unsigned int chosen[8];
    AppInformation::get_key(indexes, 8, chosen);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(chosen[i], words[expected[i]]) << indexes[i];
    }
    unsigned char key[32];
    AppInformation::get_key(indexes, 8, key);
    EXPECT_EQ(key[0], words[0] & 0xff);  // least significant byte first
    // Bytes 4 to 7 come from the second index, 255, and the last of them is that word's most
    // significant byte.
    EXPECT_EQ(key[7], (words[255] >> 24) & 0xff);
}

TEST_F(SettingsTest, BuildRowsSelectTheConfiguredKeys) {
    std::vector<long long> row;
    ASSERT_TRUE(BuildConfig::shared().getIntList("key_index_row_1", 0, 255, row));
    int indexes[8];
    // Builds the same pairs as setScreenColorParam: each configured value and its successor,
    // wrapping at the end of the table, so 255 gives 255 and 0.
    for (int i = 0; i < 4; ++i) {
        indexes[2 * i] = static_cast<int>(row[i] % 256);
        indexes[2 * i + 1] = static_cast<int>((row[i] + 1) % 256);
    }
    unsigned char expected[32], key[32];
    AppInformation::get_key(indexes, 8, expected);
    ASSERT_TRUE(info()->getKeyTableRowKey(1, key));
    EXPECT_EQ(std::memcmp(key, expected, 32), 0);
}

// The HTTP workers read these while the GL thread writes them.
TEST_F(SettingsTest, WorkerReadsRunAlongsideWrites) {
    AppInformation* app = info();
    // Must be set before the worker starts, otherwise its first read could return an empty string
    // and fail the check.
    app->setValue("zr-agent", "qlmagent-224");
    std::thread worker([app] {
        unsigned char key[32];
        for (int i = 0; i < 20000; ++i) {
            std::string agent = app->getValue("zr-agent");
            // A read must return one of the two complete strings, never a mixture. A failed ASSERT
            // leaves only this lambda, so the writing loop still finishes and the thread is still
            // joined.
            ASSERT_TRUE(agent == "qlmagent-224" || agent == "qlmagent-225-longer-than-sso");
            bool flags = app->zr_zip_support && app->zr_enc_support && app->epush;
            (void)flags;
            app->getKeyTableRowKey(1, key);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        // The two strings differ in length, and the longer one exceeds the small buffer inside
        // common std::string implementations. Switching between them makes the string change its
        // storage while the worker reads it.
        app->setValue("zr-agent", i % 2 ? "qlmagent-224" : "qlmagent-225-longer-than-sso");
        // The first 50 passes add new names and later ones overwrite them, so the set of values
        // also grows while the worker looks one up.
        app->setValue("other" + std::to_string(i % 50), "x");
        app->zr_zip_support = i % 2 == 0;
        app->epush = i % 3 == 0;
        // Writes the same row, 1, that the worker is turning into a key.
        app->setScreenColorParam(1, i, i + 1, i + 2, i + 3);
    }
    // The worker uses the application object and must finish before the test ends. Destroying a
    // std::thread that has not been joined would also terminate the program.
    worker.join();
}
