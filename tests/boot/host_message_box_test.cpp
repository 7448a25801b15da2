// The settings store's and the resolver's message boxes reach the player through the host's
// alert, here the desktop host as the player installs it.
#include <filesystem>

#include "BootTestSupport.h"
#include "boot/HostEntryPoints.h"

namespace boottest {
namespace {

using Args = std::vector<std::optional<std::string>>;

std::vector<Args> alerts(const ZrDesktopJavaHost& host) {
    std::vector<Args> out;
    for (const auto& call : host.calls()) {
        if (call.name == "alert") {
            out.push_back(call.args);
        }
    }
    return out;
}

TEST_F(BootTest, MessageBoxesAreTheHostsAlertsTitleFirst) {
    HostEntryPoints::showMessageBoxesThroughHost(true);
    writeFile(package + "script/main.lua", kRecordingMain);
    // A folder where the settings file should be: the settings database cannot open.
    std::filesystem::create_directories(data + "setting");
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir((package + "script").c_str()), 0);
    ASSERT_TRUE(boot());
    EXPECT_EQ(::chdir(cwd), 0);
    EXPECT_EQ(GameApplication::sharedApplication()->bootResult().settingsInit, -1);

    // Without the resource library every name is missing.
    AppInformation* info = AppInformation::getInstance();
    info->search_file_from_reslib = true;
    EXPECT_EQ(info->getRealFileName("img/none.png", "asset"), "");

    EXPECT_EQ(alerts(*host),
              (std::vector<Args>{
                  {std::string("ERROR"), std::string("Can't open setting database!")},
                  {std::string("错误"),
                   std::string("资源丢失，请尝试清除游戏缓存或者重装游戏。[img/none.png]")}}));
    // The boxes went to the host, not to the handler they replaced.
    EXPECT_TRUE(messages.empty());

    // Taken out again, a box is only logged.
    HostEntryPoints::showMessageBoxesThroughHost(false);
    host->clearCalls();
    EXPECT_EQ(info->getRealFileName("img/other.png", "asset"), "");
    EXPECT_TRUE(alerts(*host).empty());
}

}  // namespace
}  // namespace boottest
