// The game folder watcher, in process: which files count as the game's changing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "GameWatcher.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

using zrtest::writeFile;

class GameWatcherTest : public ::testing::Test {
  protected:
    /// The change the watcher reports once it has settled, or "" when none comes in time.
    std::string nextChange() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string changed;
        while (std::chrono::steady_clock::now() < deadline) {
            if (watcher.poll(changed)) {
                return changed;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return "";
    }

    zrtest::ScratchDir scratch{zrtest::ScratchDir::inBinaryDir("watcher")};
    const std::string root = scratch.path() + "/";
    GameWatcher watcher;
};

TEST_F(GameWatcherTest, NamesTheGamesFileAndNotWhatIsNotTheGames) {
    writeFile(root + "script/main.lua", "-- v1\n");
    writeFile(root + "data/setting", "");
    std::string error;
    ASSERT_TRUE(watcher.start(root, root + "data/", error)) << error;
    // Written first, each would be the one named if it counted.
    writeFile(root + "data/setting", "the game's own writes\n");
    writeFile(root + ".git/index", "x");
    writeFile(root + "script/.main.lua.swp", "x");
    writeFile(root + "script/main.lua~", "x");
    writeFile(root + "script/main.lua", "-- v2\n");
    EXPECT_EQ(nextChange(), "script/main.lua");

    // A folder made after the start is watched too, and one change is reported once.
    writeFile(root + "levels/one/map.tmx", "<map/>");
    EXPECT_EQ(nextChange(), "levels/one/map.tmx");
    std::string again;
    EXPECT_FALSE(watcher.poll(again)) << again;

    // Nothing but ignored writes: no change at all.
    writeFile(root + "data/setting", "more\n");
    writeFile(root + "script/main.lua~", "y");
    writeFile(root + "script/main.lua", "-- v3\n");
    EXPECT_EQ(nextChange(), "script/main.lua") << "the ignored writes hid the real one";
}

TEST_F(GameWatcherTest, ASaveByRenameNamesTheSavedFile) {
    writeFile(root + "script/main.lua", "-- v1\n");
    std::string error;
    ASSERT_TRUE(watcher.start(root, "", error)) << error;
    // As editors and sed -i save: a temporary file, renamed over the real one.
    writeFile(root + "script/tmp4711", "-- v2\n");
    std::filesystem::rename(root + "script/tmp4711", root + "script/main.lua");
    EXPECT_EQ(nextChange(), "script/main.lua");
}

TEST_F(GameWatcherTest, AFolderThatIsNotThereCannotBeWatched) {
    std::string error;
    EXPECT_FALSE(watcher.start(root + "missing/", "", error));
    EXPECT_NE(error.find(root + "missing/"), std::string::npos) << error;
}

}  // namespace
