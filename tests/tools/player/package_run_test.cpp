// A package made by zrpack runs in the desktop player in release mode: the player boots it
// as the phone does, and the scripts (main requiring ui.hud) load encrypted through the
// resource library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/ToolTestSupport.h"

namespace {

TEST(PackageRunTest, PlayerRunsThePackageInReleaseMode) {
    zrtest::ScratchDir scratch(zrtest::ScratchDir::inBinaryDir("package-run"));
    const std::string dir = scratch.path();
    const std::string package = dir + "/package";
    tooltest::ToolRun pack = tooltest::runProgram(
        ZRPACK_PATH, {std::string(ZR_TEST_SOURCE_DIR) + "/tools/fixture/game", package}, dir);
    ASSERT_EQ(pack.code, 0) << pack.err;

    tooltest::ToolRun run = tooltest::runProgram(
        ZRPLAYER_PATH,
        {"--headless", "--frames", "2", "--log-level", "debug", "--data", dir + "/data", package},
        dir);
    EXPECT_EQ(run.code, 0) << run.err;
    // The line main.lua prints with the title it got from ui.hud.
    EXPECT_NE(run.out.find("fixture game h\xc3\xa9llo, w\xc3\xb6rld\n"), std::string::npos)
        << run.out << run.err;
    EXPECT_NE((run.out + run.err).find("mode[3] version["), std::string::npos) << run.out;
}

}  // namespace
