// The launch hook's steps as the desktop host sees them: each value and field it sets, the
// host calls it makes, and the failures it rides over.
#include <regex>

#include "BootTestSupport.h"
#include "app/BuildConfig.h"
#include "app/ResourceNameHook.h"
#include "engine/EngineDirector.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineGLInfo.h"
#include "engine/EngineScriptEngineManager.h"

namespace boottest {
namespace {

// devGame has to run before boot, because the boot itself looks up the mode and runs main. The
// checks below follow the order of the boot's steps, and a single boot serves them all.
TEST_F(BootTest, FillsTheBuildIdentityAndConfiguresTheEngine) {
    devGame();
    ASSERT_TRUE(boot());
    AppInformation* info = AppInformation::getInstance();
    const BuildConfig& config = BuildConfig::shared();

    // Steps 1 to 3.
    EXPECT_TRUE(info->use_hd_resource);
    // These are literals on purpose, so a changed identity in the build shows up here as a failing
    // line.
    EXPECT_EQ(info->app_platform, "android");
    EXPECT_EQ(info->app_channel_id, "102");
    EXPECT_EQ(info->app_channel_name, "vuvurer");
    EXPECT_EQ(info->app_build_id, "build_apk_android");
    EXPECT_EQ(info->app_game_id, "1");
    EXPECT_EQ(info->os_platform, "android");
    EXPECT_TRUE(info->is_distribution);
    // Steps 4 to 6: the agent is the prefix and the build number.
    EXPECT_EQ(info->getValue("APP_VERSION_TEXT"), "1.0.3");
    EXPECT_EQ(info->getValue("APP_BUILD_NUM"), "224");
    EXPECT_EQ(info->getValue("APP_FRONTEND_TAG"), "android-release-7");
    EXPECT_EQ(info->getValue("LUA_INTERFACE_VERSION"), "1");
    EXPECT_EQ(info->getValue("zr-agent"), "qlmagent-224");
    // Both packaged versions carry the bare build number, 224, the same number that ends the agent
    // text above.
    EXPECT_EQ(info->getValue("packaged_bundle_version"), "224");
    EXPECT_EQ(info->getValue("packaged_app_version"), "224");

    // Step 7.
    engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2.0f);
    EXPECT_FALSE(director->isDisplayStats());
    // The interval is in seconds, so 1.0 / 30 stands for thirty frames a second.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    // Steps 8 and 9.
    ASSERT_NE(ScriptHost::registeredHost(), nullptr);
    EXPECT_EQ(engine::EngineFileUtils::sharedFileUtils()->getPathConversionFunc(),
              &engine::tarskGetRealFileName);
    // Step 10: this machine's GL, and its default projection (step 12).
    EXPECT_EQ(info->strGL_VENDOR, engine::EngineGLInfo::getVendor());
    EXPECT_EQ(info->strGL_RENDERER, engine::EngineGLInfo::getRenderer());
    EXPECT_EQ(info->strGL_VERSION, engine::EngineGLInfo::getVersion());
    EXPECT_EQ(info->strGL_EXTENSIONS, engine::EngineGLInfo::getExtensions());
    // The four comparisons above would also hold if both sides were empty, so this line makes sure
    // that a real context answered.
    EXPECT_FALSE(info->strGL_VERSION.empty());
    EXPECT_EQ(director->getProjection(), engine::EngineDirector::kProjectionDefault);
    // Step 11: the build's Tapjoy values, a UUID text and 20 letters and digits.
    EXPECT_EQ(info->getValue("tapjoy_app_id"), config.get("tapjoy_app_id"));
    // The two comparisons with BuildConfig would pass for values missing on both sides. The
    // patterns that follow rule that out, since regex_match must cover the whole text: 8 + 3 * 4 +
    // 12 hex digits with four dashes for the id, and exactly 20 characters for the key.
    EXPECT_EQ(info->getValue("tapjoy_app_key"), config.get("tapjoy_app_key"));
    EXPECT_TRUE(std::regex_match(info->getValue("tapjoy_app_id"),
                                 std::regex("[0-9a-fA-F]{8}(-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}")));
    EXPECT_TRUE(std::regex_match(info->getValue("tapjoy_app_key"), std::regex("[A-Za-z0-9]{20}")));
    // Steps 13 and 14: from the host.
    EXPECT_EQ(info->getValue("device_id"), "device-under-test");
    // SetUp passes this path in through HostValues.devResourcePath, so it must match the package
    // folder to the last slash.
    EXPECT_EQ(info->android_dev_res_path_prefix, package);
    // Steps 17 and 18: the forced development mode, and main found in the host's folder.
    EXPECT_EQ(info->mode, APP_DEV_MODE);
    EXPECT_EQ(info->currentVersion, "dev");
    // The count is kept by the main module itself in a Lua global, so 1 means that it ran and that
    // nothing ran it a second time.
    EXPECT_EQ(mainRuns(), 1);
    const GameApplication::BootResult& result = GameApplication::sharedApplication()->bootResult();
    EXPECT_TRUE(result.ran);
    // Zero is success for both results; the failure tests further down see -1 for the settings and
    // 1 for main.
    EXPECT_EQ(result.settingsInit, 0);
    EXPECT_EQ(result.mainResult, 0);
}

// The whole call list is compared, so an additional host call during the boot fails this test just
// as a changed order does.
TEST_F(BootTest, AsksTheHostForTheDeviceIdThenTheStorageFolder) {
    devGame();
    ASSERT_TRUE(boot());
    ASSERT_EQ(callNames(), (std::vector<std::string>{"getUUID", "doPlatformAction"}));
    // The size is asserted first because the next line indexes the argument. An argument may be
    // null, and value_or turns that into a readable text instead of throwing.
    ASSERT_EQ(host->calls()[1].args.size(), 1u);
    EXPECT_EQ(host->calls()[1].args[0].value_or("<null>"),
              "{\"action\":\"BasePlatformToolGetExternalStoragePath\"}");
}

TEST_F(BootTest, WithoutAHostTheDeviceIdIsTheStandInAndNoStorageIsSet) {
    devGame();
    // This takes out the host that SetUp installed, and it has to happen before the boot asks for
    // the device id.
    ZrJavaHost::setInstance(nullptr);
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // The current folder becomes the scratch root, so a folder wrongly made under a relative name
    // would land where the isFolder check can find it.
    ASSERT_EQ(::chdir(root.c_str()), 0);
    ASSERT_TRUE(boot());
    EXPECT_EQ(::chdir(cwd), 0);
    AppInformation* info = AppInformation::getInstance();
    EXPECT_EQ(info->getValue("device_id"), "android_pid");
    // The bridge's "FAIL" is no folder: nothing is made relative to the current directory.
    EXPECT_EQ(info->getValue("external_storage_path"), "");
    EXPECT_FALSE(isFolder(root + "/FAIL"));
    EXPECT_EQ(mainRuns(), 1);
}

// One state of the external storage before the boot, with what the boot should make of it.
// expectStorage covers both path values, while expectFirstCreate is true only where the boot
// itself has to make the asset folder.
struct StorageCase {
    const char* name;
    enum Kind { kAbsent, kPresent, kEmptyReply, kFailReply, kNotCreatable } kind;
    bool expectStorage;
    bool expectFirstCreate;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name;
// otherwise it would dump the bytes of the struct.
void PrintTo(const StorageCase& c, std::ostream* os) {
    *os << c.name;
}

// BootTest already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class StorageFolderTest : public BootTest, public ::testing::WithParamInterface<StorageCase> {};

TEST_P(StorageFolderTest, SetsTheStorageValuesAsTheFolderAllows) {
    const StorageCase& c = GetParam();
    devGame();
    // The trailing slash belongs to the expected value, which is compared as text below.
    const std::string assets = storage + "/.com.halvane.qlm/release/";
    switch (c.kind) {
        // SetUp made the storage folder but nothing in it, so the boot has two levels to create.
        case StorageCase::kAbsent:
            break;
        case StorageCase::kPresent:
            std::filesystem::create_directories(assets);
            break;
        case StorageCase::kEmptyReply:
            host->setExternalStoragePath("");
            break;
        case StorageCase::kFailReply:
            host->setExternalStoragePath("FAIL");
            break;
        // A plain file in the place of a parent folder makes the creation fail whatever rights the
        // test runs with, which a read-only folder would not do for root.
        case StorageCase::kNotCreatable:
            // A file where the hidden folder should go.
            writeFile(storage + "/.com.halvane.qlm", "not a folder");
            break;
    }
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(root.c_str()), 0);
    ASSERT_TRUE(boot());
    EXPECT_EQ(::chdir(cwd), 0);

    AppInformation* info = AppInformation::getInstance();
    // In the case that cannot be created the storage folder itself exists, yet its path is
    // expected empty too: the values are set together or not at all.
    EXPECT_EQ(info->getValue("external_storage_path"), c.expectStorage ? storage : "");
    EXPECT_EQ(info->getValue("external_asset_path"), c.expectStorage ? assets : "");
    EXPECT_EQ(info->getValue("asset_path_first_create"), c.expectFirstCreate ? "yes" : "");
    if (c.expectStorage) {
        EXPECT_TRUE(isFolder(assets));
    }
    // Matters most for the "FAIL" reply, which must be taken as a refusal and not as a relative
    // path. The current folder was the scratch root during the boot, so such a folder would be
    // here.
    EXPECT_FALSE(isFolder(root + "/FAIL"));
    // None of these stops the boot.
    EXPECT_EQ(mainRuns(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StorageFolderTest,
    ::testing::Values(StorageCase{"FolderMissingIsCreated", StorageCase::kAbsent, true, true},
                      StorageCase{"FolderPresent", StorageCase::kPresent, true, false},
                      StorageCase{"EmptyReply", StorageCase::kEmptyReply, false, false},
                      StorageCase{"FailReply", StorageCase::kFailReply, false, false},
                      StorageCase{"CannotCreate", StorageCase::kNotCreatable, false, false}),
    [](const ::testing::TestParamInfo<StorageCase>& info) { return info.param.name; });

// Three GL strings that decide the projection, and whether the flat one is expected.
struct GpuCase {
    const char* name;
    const char* vendor;
    const char* renderer;
    const char* version;
    bool twoD;
};

void PrintTo(const GpuCase& c, std::ostream* os) {
    *os << c.name;
}

class GpuProjectionTest : public BootTest, public ::testing::WithParamInterface<GpuCase> {};

TEST_P(GpuProjectionTest, OnlyThatPowerVRGetsTheFlatProjection) {
    const GpuCase& c = GetParam();
    // The source must be in place before the boot reads the GL strings. The lambda holds its own
    // copy of the case, not the reference.
    GameApplication::setGLInfoSource([c] {
        return GameApplication::GLStrings{c.vendor, c.renderer, c.version, "GL_OES_test"};
    });
    devGame();
    ASSERT_TRUE(boot());
    AppInformation* info = AppInformation::getInstance();
    EXPECT_EQ(info->strGL_VENDOR, c.vendor);
    EXPECT_EQ(info->strGL_RENDERER, c.renderer);
    EXPECT_EQ(info->strGL_VERSION, c.version);
    // The extensions are the same in each row, so they cannot be what tells the cases apart.
    EXPECT_EQ(info->strGL_EXTENSIONS, "GL_OES_test");
    EXPECT_EQ(engine::EngineDirector::sharedDirector()->getProjection(),
              c.twoD ? engine::EngineDirector::kProjection2D
                     : engine::EngineDirector::kProjectionDefault);
    // TearDown does not reset this source, so the test clears it itself.
    GameApplication::setGLInfoSource(nullptr);
}

// The second to fourth rows each change one string of the first: version, renderer, vendor. One
// difference is enough for the default projection. The second row's version begins with the full
// text of the first, so a prefix match would wrongly accept it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GpuProjectionTest,
    ::testing::Values(GpuCase{"ThatPowerVR", "Imagination Technologies", "PowerVR SGX 544MP",
                              "OpenGL ES-CM 1.1", true},
                      GpuCase{"OtherVersionText", "Imagination Technologies", "PowerVR SGX 544MP",
                              "OpenGL ES-CM 1.1 build 1.10@2359475", false},
                      GpuCase{"OtherRenderer", "Imagination Technologies", "PowerVR SGX 540",
                              "OpenGL ES-CM 1.1", false},
                      GpuCase{"OtherVendor", "Qualcomm", "PowerVR SGX 544MP", "OpenGL ES-CM 1.1",
                              false},
                      GpuCase{"Mesa", "Mesa/X.org", "llvmpipe (LLVM 15.0.6, 256 bits)",
                              "OpenGL ES-CM 1.1 Mesa 22.3.6", false}),
    [](const ::testing::TestParamInfo<GpuCase>& info) { return info.param.name; });

// Main is written by hand and devGame is left out, so nothing forces development mode here.
TEST_F(BootTest, AFailingSettingsDatabaseDoesNotStopMain) {
    writeFile(package + "script/main.lua", kRecordingMain);
    // A folder where the settings file should be: SQLite cannot open it.
    std::filesystem::create_directories(data + "setting");
    // Without the settings the mode stays as constructed and the package's own loader is off,
    // so main comes through Lua's path searcher from the current folder.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir((package + "script").c_str()), 0);
    ASSERT_TRUE(boot());
    EXPECT_EQ(::chdir(cwd), 0);

    // SetUp's handler stores the text first and the title second. The count is asserted because
    // the next lines index the entry.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Can't open setting database!");
    EXPECT_EQ(messages[0].second, "ERROR");
    const GameApplication::BootResult& result = GameApplication::sharedApplication()->bootResult();
    // The two results are independent: the settings fail with -1 while main still runs and gives
    // 0.
    EXPECT_EQ(result.settingsInit, -1);
    EXPECT_EQ(result.mainResult, 0);
    EXPECT_EQ(mainRuns(), 1);
}

// The boot still returns true; the failure shows only in mainResult and in the report that SetUp's
// poster collects.
TEST_F(BootTest, AFailingMainIsReportedAndTheBootEnds) {
    devGame("error('main says no')\n");
    ASSERT_TRUE(boot());
    const GameApplication::BootResult& result = GameApplication::sharedApplication()->bootResult();
    EXPECT_TRUE(result.scriptHostCreated);
    EXPECT_EQ(result.mainResult, 1);
    ASSERT_EQ(reports.size(), 1u);
    // Lua puts the chunk name and line before the message, so the text is searched for and not
    // compared whole.
    EXPECT_NE(reports[0].find("main says no"), std::string::npos) << reports[0];
}

TEST_F(BootTest, AFirstReleaseStartWithoutAPackageRunsReleaseModeAndFindsNoMain) {
    // No resource library in the package: init copies nothing, cannot open the library, and
    // the release-mode loader finds no main.
    writeFile(package + "script/main.lua", kRecordingMain);
    ASSERT_TRUE(boot());
    AppInformation* info = AppInformation::getInstance();
    EXPECT_TRUE(info->is_first_run_after_install);
    EXPECT_EQ(info->mode, APP_RELEASE_MODE);
    // Release mode takes the packaged build number as its version, where the forced development
    // mode has "dev".
    EXPECT_EQ(info->currentVersion, "224");
    const GameApplication::BootResult& result = GameApplication::sharedApplication()->bootResult();
    EXPECT_EQ(result.settingsInit, -1);
    EXPECT_EQ(result.mainResult, 1);
    // The loose main.lua is there in the package, so a count of 0 shows that release mode does not
    // fall back on it.
    EXPECT_EQ(mainRuns(), 0);
}

}  // namespace
}  // namespace boottest
