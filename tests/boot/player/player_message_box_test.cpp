// zrplayer shows the boot's message boxes as alerts of its host, on the terminal.
#include <filesystem>

#include "app/AppInformation.h"
#include "tools/ToolTestSupport.h"

namespace {

TEST(PlayerMessageBoxTest, ASettingsDatabaseThatCannotOpenIsAnAlertOnTheTerminal) {
    zrtest::ScratchDir scratchDir(zrtest::ScratchDir::inBinaryDir("playerbox"));
    const std::string scratch = scratchDir.path();
    // A package as far as the player looks (it has a resource library), and a data folder
    // whose settings file is a folder.
    const std::string game = scratch + "/game";
    const std::string data = scratch + "/data";
    zrtest::writeFile(game + "/" + AppInformation::kReslibRelativePath, "");
    std::filesystem::create_directories(data + "/setting");

    tooltest::ToolRun run = tooltest::runProgram(
        ZRPLAYER_PATH, {"--headless", "--frames", "1", "--data", data, game}, scratch);
    const std::string terminal = run.out + run.err;
    EXPECT_NE(terminal.find("alert: ERROR: Can't open setting database!"), std::string::npos)
        << terminal;
    // Shown through the host, not only logged by the engine.
    EXPECT_EQ(terminal.find("EngineMessageBox:"), std::string::npos) << terminal;
    // Without its settings the game has no main to run.
    EXPECT_EQ(run.code, 1) << terminal;
}

}  // namespace
