/*
 * Checks how a resource name and a type are turned into a file path. In release mode the name is
 * looked up in a SQLite table chosen by the current version, and the row's url and isload value
 * decide the path; in development mode the path is built from the name alone. The release tests
 * share a fixture that builds a small library, runs a real init over it and then empties the list
 * of alerts. Failed lookups give an empty path and normally add one alert, so the tests check
 * messages as well as results.
 */
#include <gtest/gtest.h>

#include <string>

#include "AppTestFixture.h"
#include "app/AppInformation.h"
#include "app/ResourceNameHook.h"
#include "app/ZrFileUtils.h"
#include "engine/EngineFileUtils.h"

using apptest::AppShellTest;

namespace {
// Ends with an opening bracket on purpose: the alert goes on with the resource name and a closing
// "]".
const char* const kMissingText = "资源丢失，请尝试清除游戏缓存或者重装游戏。[";
}

// Release mode over a resource library copied by a real first start.
class ResolverTest : public AppShellTest {
  protected:
    // The order matters: init needs the packaged library and the version numbers in place, and the
    // alerts are cleared last so that each test counts only its own.
    void SetUp() override {
        AppShellTest::SetUp();
        // The last number of a row is isload, which picks the location: 2 resolves inside the
        // package, 0 and 1 to the data folder, and 3 to the external folder. The same filename may
        // appear once per type with a different url, as "img/a.png" does.
        makeReslib(packageReslib(), "224",
                   {
                       {"asset", "img/a.png", "img/a.png", 2},
                       {"asset", "img/b.png", "img/b.png", 1},
                       {"asset", "img/c.png", "dl/c.png", 3},
                       {"asset", "img/d.png", "img/d.png", 0},
                       {"script", "img/a.png", "script/as_script.lua", 2},
                       {"script", "ui.main", "script/ui/main.lua", 2},
                       {"asset", "it's \"q\".png", "q.png", 2},
                       {"asset", "empty-url.png", "", 2},
                   });
        setPackagedVersions(info(), "224");
        ASSERT_EQ(info()->init(APP_RELEASE_MODE), 0);
        // This path already ends in "release/", and the resolver puts its own "release/" before
        // the url, so the external case below contains the folder twice.
        info()->setValue("external_asset_path", "/sdcard/.com.halvane.qlm/release/");
        messages.clear();
    }
};

TEST_F(ResolverTest, RowsResolveByLocation) {
    AppInformation* app = info();
    struct Case {
        const char* name;
        const char* type;
        std::string expected;
    };
    // The name with both kinds of quotes must reach the query intact, and the absolute path has no
    // row at all but still comes back unchanged.
    const Case cases[] = {
        {"img/a.png", "asset", "release/img/a.png"},
        {"img/b.png", "asset", data + "release/img/b.png"},
        {"img/c.png", "asset", "/sdcard/.com.halvane.qlm/release/release/dl/c.png"},
        {"img/d.png", "asset", data + "release/img/d.png"},
        {"img/a.png", "script", "release/script/as_script.lua"},
        {"ui.main", "script", "release/script/ui/main.lua"},
        {"it's \"q\".png", "asset", "release/q.png"},
        {"/abs/path.png", "asset", "/abs/path.png"},
    };
    sqlite3_stmt* kept = nullptr;
    for (int pass = 0; pass < 2; ++pass) {  // the second pass runs on the kept statement
        for (const Case& c : cases) {
            EXPECT_EQ(app->getRealFileName(c.name, c.type), c.expected) << c.name << " " << c.type;
            if (kept == nullptr) {
                kept = sqlite3_next_stmt(app->getReslibDatabase(), nullptr);
            }
        }
    }
    EXPECT_TRUE(messages.empty());
    // One statement, prepared once and kept open between calls.
    ASSERT_NE(kept, nullptr);
    // Given null, sqlite3_next_stmt returns the connection's first statement; given that one, it
    // returns the next. Getting kept and then null proves that just one statement is open after
    // sixteen lookups.
    EXPECT_EQ(sqlite3_next_stmt(app->getReslibDatabase(), nullptr), kept);
    EXPECT_EQ(sqlite3_next_stmt(app->getReslibDatabase(), kept), nullptr);
}

TEST_F(ResolverTest, MissingResourcesGiveTheEmptyPathAndTheAlert) {
    AppInformation* app = info();
    EXPECT_EQ(app->getRealFileName("img/none.png", "asset"), "");
    EXPECT_EQ(app->getRealFileName("ui.main", "asset"), "");  // listed only as a script
    // The row exists, but an empty url is treated like a missing resource.
    EXPECT_EQ(app->getRealFileName("empty-url.png", "asset"), "");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].first, std::string(kMissingText) + "img/none.png]");
    EXPECT_EQ(messages[0].second, "错误");

    messages.clear();
    EXPECT_EQ(app->getRealFileName("", "asset"), "");
    EXPECT_TRUE(messages.empty());  // an empty name is not a missing resource

    app->setValue("disable_asset_alert", "true");
    EXPECT_EQ(app->getRealFileName("img/none.png", "asset"), "");
    EXPECT_TRUE(messages.empty());
    // Only the exact text "true" silences the alert, so "TRUE" brings it back.
    app->setValue("disable_asset_alert", "TRUE");
    EXPECT_EQ(app->getRealFileName("img/none.png", "asset"), "");
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ResolverTest, RowsThatLeaveTheResourceFolderAreRefused) {
    AppInformation* app = info();
    // The rows go straight into the data folder's copy after init, and the refused ones use isload
    // 0, 1, 2 and 3, so the check is seen to cover every location. A url is refused as soon as it
    // climbs above its start: "img/../../secret.png" goes one down, back to 0, then to -1.
    // "img/./x/../a.png" stays at 1 or deeper.
    apptest::sqlExec(dataReslib(),
                     "INSERT INTO version_224 (type, filename, url, isload) VALUES "
                     "('asset', 'up.png', '../../../etc/passwd', 1),"
                     "('asset', 'absolute.png', '/etc/passwd', 2),"
                     "('asset', 'deep.png', 'img/../../secret.png', 0),"
                     "('asset', 'external.png', '../outside.png', 3),"
                     "('script', 'up.script', './../script/x.lua', 2),"
                     "('asset', 'dots.png', 'img/./x/../a.png', 2)");
    const std::pair<const char*, const char*> refused[] = {
        {"up.png", "asset"},       {"absolute.png", "asset"}, {"deep.png", "asset"},
        {"external.png", "asset"}, {"up.script", "script"},
    };
    for (const auto& r : refused) {
        // Captures one lookup at a time, so the name and reason found in the log must belong to
        // this row.
        testing::internal::CaptureStderr();
        EXPECT_EQ(app->getRealFileName(r.first, r.second), "") << r.first;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(std::string(r.first) + ": url "), std::string::npos) << log;
        EXPECT_NE(log.find("leaves the resource folder, refused"), std::string::npos) << log;
    }
    // Refused as a missing resource is: with the alert.
    EXPECT_EQ(messages.size(), 5u);
    // Steps that stay inside are fine.
    EXPECT_EQ(app->getRealFileName("dots.png", "asset"), "release/img/./x/../a.png");
}

TEST_F(ResolverTest, AbsoluteNamesNeedNoLibrary) {
    AppInformation* app = info();
    // There is no table for this version, so any lookup would fail with an alert; an absolute name
    // has to return before the library is asked.
    app->currentVersion = "no-such-version";
    EXPECT_EQ(app->getRealFileName("/data/x.png", "asset"), "/data/x.png");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ResolverTest, VersionSwitchesTheTableAndIsQuotedAsAnIdentifier) {
    AppInformation* app = info();
    std::string library = dataReslib();
    // In SQL a double quote inside a quoted identifier is written twice, so the second table's
    // real name is version_2"4.
    apptest::sqlExec(library,
                     "CREATE TABLE version_225 (type text, filename text, url text, isload int);"
                     "INSERT INTO version_225 VALUES ('asset','img/a.png','v225/a.png',2);"
                     "CREATE TABLE \"version_2\"\"4\" (type text, filename text, url text, "
                     "isload int);"
                     "INSERT INTO \"version_2\"\"4\" VALUES ('asset','img/a.png','quoted.png',2);");
    EXPECT_EQ(app->getRealFileName("img/a.png", "asset"), "release/img/a.png");
    // Assigning the field is all that a switch takes: the next lookup must notice the new version
    // and prepare its statement again.
    app->currentVersion = "225";
    EXPECT_EQ(app->getRealFileName("img/a.png", "asset"), "release/v225/a.png");
    sqlite3_stmt* first = sqlite3_next_stmt(app->getReslibDatabase(), nullptr);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(sqlite3_next_stmt(app->getReslibDatabase(), first), nullptr);  // old one finalised
    app->currentVersion = "2\"4";
    EXPECT_EQ(app->getRealFileName("img/a.png", "asset"), "release/quoted.png");
    app->currentVersion = "224";
    EXPECT_EQ(app->getRealFileName("img/a.png", "asset"), "release/img/a.png");
    EXPECT_TRUE(messages.empty());

    // A version that tries to leave the identifier only names a table that does not exist.
    app->currentVersion = "224\" WHERE 1=1 --";
    // The quote is doubled, so the rest of the version stays part of the table name and does not
    // become SQL. The lookup simply misses, with the usual alert.
    EXPECT_EQ(app->getRealFileName("img/a.png", "asset"), "");
    EXPECT_EQ(messages.size(), 1u);
    // The eight rows written by SetUp are all still there.
    EXPECT_EQ(apptest::sqlValue(library, "SELECT count(*) FROM version_224"), "8");
}

// A library without the version's table misses every name until the table appears.
TEST_F(ResolverTest, BrokenLibraryMissesEverythingUntilRepaired) {
    AppInformation* app = info();
    app->currentVersion = "300";
    // No statement can be prepared without the table, so both names miss and each raises its own
    // alert.
    EXPECT_EQ(app->getRealFileName("img/a.png", "asset"), "");
    EXPECT_EQ(app->getRealFileName("img/b.png", "asset"), "");
    EXPECT_EQ(messages.size(), 2u);
    apptest::sqlExec(dataReslib(),
                     "CREATE TABLE version_300 (type text, filename text, url text, isload int);"
                     "INSERT INTO version_300 VALUES ('asset','img/a.png','v300.png',1);");
    // The failure is not remembered: the next lookup tries to prepare again and finds the new
    // table without a restart.
    EXPECT_EQ(app->getRealFileName("img/a.png", "asset"), data + "release/v300.png");
}

TEST_F(ResolverTest, EngineHookAndFullPathGoThroughTheResolver) {
    engine::EngineFileUtils* files = engine::EngineFileUtils::sharedFileUtils();
    EXPECT_EQ(files->convertPath("img/b.png", "asset"), "img/b.png");  // no hook yet
    // Until this function is set, convertPath returns its input; afterwards both the name and the
    // type are passed on to the resolver.
    files->setPathConversionFunc(engine::tarskGetRealFileName);
    EXPECT_EQ(files->convertPath("img/b.png", "asset"), data + "release/img/b.png");
    EXPECT_EQ(files->convertPath("ui.main", "script"), "release/script/ui/main.lua");
    // This call takes no type, and its result matches the lookup as "asset".
    EXPECT_STREQ(velk::ZrFileUtils::getActualFullPathFromRelativePath("img/b.png"),
                 (data + "release/img/b.png").c_str());
}

using DevModeResolverTest = AppShellTest;

TEST_F(DevModeResolverTest, DevelopmentModeReadsTheDevelopmentFolder) {
    AppInformation* app = info();
    // No library is made in this test: development mode only needs this prefix and the mode set
    // below.
    app->android_dev_res_path_prefix = "/storage/dev/";
    app->setCurrentMode(APP_DEV_MODE, "dev");
    struct Case {
        const char* name;
        const char* type;
        const char* expected;
    };
    // For a script the dots become slashes, "script/" goes in front and ".lua" behind, so
    // "ui.main.hud" ends in script/ui/main/hud.lua. The type is matched exactly: "Script" with a
    // capital is treated like any other type, and its name is only prefixed.
    const Case cases[] = {
        {"img/a.png", "asset", "/storage/dev/img/a.png"},
        {"a.b", "script", "/storage/dev/script/a/b.lua"},
        {"ui.main.hud", "script", "/storage/dev/script/ui/main/hud.lua"},
        {"main", "script", "/storage/dev/script/main.lua"},
        {"a.b", "Script", "/storage/dev/a.b"},
        {"x.plist", "", "/storage/dev/x.plist"},
        // A path already resolved (an atlas named by the texture index, say) is not resolved
        // a second time.
        {"/storage/dev/img/a.png", "asset", "/storage/dev/img/a.png"},
        {"/abs/a.plist", "asset", "/abs/a.plist"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app->getRealFileName(c.name, c.type), c.expected) << c.name << " " << c.type;
        // Calling the development resolver directly must agree with the general entry point, which
        // picks it by mode.
        EXPECT_EQ(app->getRealFileNameInDevMode(c.name, c.type), c.expected);
    }
    EXPECT_STREQ(velk::ZrFileUtils::getActualFullPathFromRelativePath("img/a.png"),
                 "/storage/dev/img/a.png");
    // None of these files was created, yet no alert appears: the path is composed without checking
    // that the file exists.
    EXPECT_TRUE(messages.empty());
}
