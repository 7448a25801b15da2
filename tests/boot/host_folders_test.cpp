// The folders the host hands over: the package and writable folder, which may arrive after
// another native already built the settings store, and the asset folder on external storage,
// which may lie on a file system where a folder cannot be sought to its end.
#include <filesystem>

#include "BootTestSupport.h"
#include "boot/HostEntryPoints.h"
#include "engine/EngineFileUtils.h"
#include "support/ScratchDir.h"

namespace boottest {
namespace {

TEST_F(BootTest, PathsThatArriveAfterTheSettingsStoreWasBuiltAreTheOnesItUses) {
    // Before anything built the store, handing the folders over builds nothing.
    HostEntryPoints::setPaths(package, data);
    EXPECT_FALSE(AppInformation::hasInstance());

    // The connectivity listener may report first: the store is built on the folders the
    // engine has then (here the fixture's, on a device its defaults).
    HostEntryPoints::updateNetworkStatus("mobile");
    ASSERT_TRUE(AppInformation::hasInstance());
    AppInformation* info = AppInformation::getInstance();
    EXPECT_EQ(info->settingFilename, data + "setting");

    const std::string laterPackage = root + "/later-package/";
    const std::string laterData = root + "/later-data/";
    std::filesystem::create_directories(laterPackage);
    HostEntryPoints::setPaths(laterPackage, laterData);

    EXPECT_EQ(info->scriptPath, laterPackage + "/script/");
    EXPECT_EQ(info->writeablePath, laterData);
    EXPECT_EQ(info->reslibFilename, laterData + AppInformation::kReslibRelativePath);
    EXPECT_EQ(info->settingFilename, laterData + "setting");
    EXPECT_EQ(info->readonlyPath, "");
    EXPECT_EQ(info->networkType, APP_NETWORK_3G);

    // The boot then keeps its settings in the later folder, and runs the later package.
    package = laterPackage;
    data = laterData;
    GameApplication::HostValues values;
    values.devResourcePath = package;
    GameApplication::setHostValues(values);
    devGame();
    ASSERT_TRUE(boot());
    EXPECT_EQ(GameApplication::sharedApplication()->bootResult().settingsInit, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(laterData + "setting"));
    EXPECT_FALSE(std::filesystem::exists(root + "/data/setting"));
    EXPECT_EQ(mainRuns(), 1);
}

// tmpfs refuses to seek to the end of a folder, which is how the file test works: the folder
// must still count as present.
TEST_F(BootTest, AnAssetFolderOnTmpfsCountsAsPresent) {
    if (!isFolder("/dev/shm")) {
        GTEST_SKIP() << "no /dev/shm";
    }
    // A storage folder on tmpfs, removed with everything in it at the end of the test.
    zrtest::ScratchDir folder("/dev/shm/boottest.");
    const std::string& shm = folder.path();
    ASSERT_FALSE(shm.empty());
    const std::string assets = shm + "/.com.halvane.qlm/release/";
    std::filesystem::create_directories(assets);
    host->setExternalStoragePath(shm);
    devGame();
    ASSERT_TRUE(boot());

    AppInformation* info = AppInformation::getInstance();
    EXPECT_EQ(info->getValue("asset_path_first_create"), "");
    EXPECT_EQ(info->getValue("external_storage_path"), shm);
    EXPECT_EQ(info->getValue("external_asset_path"), assets);
    EXPECT_EQ(mainRuns(), 1);
}

TEST_F(BootTest, AnAssetFolderMadeOnTmpfsIsAFirstCreation) {
    if (!isFolder("/dev/shm")) {
        GTEST_SKIP() << "no /dev/shm";
    }
    // A storage folder on tmpfs, removed with everything in it at the end of the test.
    zrtest::ScratchDir folder("/dev/shm/boottest.");
    const std::string& shm = folder.path();
    ASSERT_FALSE(shm.empty());
    host->setExternalStoragePath(shm);
    devGame();
    ASSERT_TRUE(boot());

    AppInformation* info = AppInformation::getInstance();
    EXPECT_EQ(info->getValue("asset_path_first_create"), "yes");
    EXPECT_EQ(info->getValue("external_asset_path"), shm + "/.com.halvane.qlm/release/");
    EXPECT_TRUE(isFolder(shm + "/.com.halvane.qlm/release"));
}

}  // namespace
}  // namespace boottest
