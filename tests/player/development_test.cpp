// zrplayer as a game developer works with it: script errors on screen and under --strict, the
// game folder watched and reloaded, a new game to start from, the command line itself.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"
#include "support/TestPicture.h"

namespace {

using zrtest::Picture;
using zrtest::writeFile;

/// A green game that counts its frames ("tick 2", then every ten) and whose touch handler
/// fails on every tap, two calls deep.
const char kFailingTouchGame[] = R"lua(local scene = EngineScene:node()
local layer = EngineLayerColor:create(EngineColor4B:create(0, 120, 0, 255))
scene:addChild(layer)
local frames = 0
EngineScheduler:getInstance():scheduleScriptFunc(function()
    frames = frames + 1
    if frames == 2 or frames % 10 == 0 then print('tick ' .. frames) end
end, 0, false)
local function explode(x)
    return x.missing.field
end
layer:registerScriptTouchHandler(function(event, x, y)
    if event == 0 then explode({}) end
    return true
end)
layer:setTouchEnabled(true)
EngineDirector:getInstance():runWithScene(scene)
)lua";

/// A game of one colour that says so on its second frame, once it has been drawn, with the
/// first line of its asset note.txt.
std::string colourGame(const std::string& name, int r, int g, int b) {
    return "local scene = EngineScene:node()\n"
           "scene:addChild(EngineLayerColor:create(EngineColor4B:create(" +
           std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) +
           ", 255)))\n"
           "local note = io.open(ZrFileUtils:getActualFullPathFromRelativePath('note.txt'))\n"
           "local said = note and note:read('*l') or 'no note'\n"
           "if note then note:close() end\n"
           "local frames = 0\n"
           "EngineScheduler:getInstance():scheduleScriptFunc(function()\n"
           "    frames = frames + 1\n"
           "    if frames == 2 then print('game " +
           name +
           " is up (' .. said .. ')') end\n"
           "end, 0, false)\n"
           "EngineDirector:getInstance():runWithScene(scene)\n";
}

class DevelopmentTest : public ::testing::Test {
  protected:
    int player(const std::vector<std::string>& args) {
        return zrtest::runProgram(ZR_PLAYER_EXE, args, root + "/output.txt", output);
    }

    /// The options of a headless development run with its own data folder.
    std::vector<std::string> devArgs(const std::string& game, std::vector<std::string> more) {
        std::vector<std::string> args{"--dev", "--headless", "--data", root + "/data"};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(game);
        return args;
    }

    std::string game(const std::string& name, const std::string& main) {
        const std::string folder = root + "/" + name;
        writeFile(folder + "/script/main.lua", main);
        return folder;
    }

    static std::vector<int> rgbAt(const Picture& picture, int x, int y) {
        const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
        return {p[0], p[1], p[2]};
    }

    zrtest::ScratchDir scratch{zrtest::ScratchDir::inBinaryDir("devtest")};
    const std::string root = scratch.path();
    std::string output;
};

TEST_F(DevelopmentTest, AScriptErrorShowsOverTheGameUntilATapAndTheGameGoesOn) {
    const std::string folder = game("failing", kFailingTouchGame);
    struct Case {
        const char* name;
        const char* taps;
        bool overlay;
    };
    const Case cases[] = {
        {"untouched", "", false},
        {"tapped", "3 began 0 100 100\n4 ended 0 100 100\n", true},
        // The second tap only dismisses: it reaches no handler, which would fail again.
        {"dismissed", "3 began 0 100 100\n4 ended 0 100 100\n10 began 0 50 50\n11 ended 0 50 50\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string taps = root + "/" + c.name + ".txt";
        const std::string shot = root + "/" + c.name + ".png";
        writeFile(taps, c.taps);
        ASSERT_EQ(player(devArgs(folder, {"--frames", "30", "--replay", taps, "--no-error-report",
                                          "--screenshot", shot})),
                  0)
            << output;
        // Still running to the end: the last tick comes after the error.
        const size_t error = output.find("attempt to index field 'missing'");
        ASSERT_NE(output.find("tick 30"), std::string::npos) << output;
        EXPECT_EQ(error != std::string::npos, c.overlay || std::string(c.name) == "dismissed")
            << output;
        if (error != std::string::npos) {
            // The module is named by its file, and the traceback follows.
            EXPECT_NE(output.find("script/main.lua:10: attempt to index field 'missing'"),
                      std::string::npos)
                << output;
            EXPECT_NE(output.find("explode@main.lua:10"), std::string::npos) << output;
            EXPECT_GT(output.find("tick 30"), error) << output;
            // Standard output is line-buffered: what the game printed before the error is
            // written before it, not when the run ends.
            EXPECT_LT(output.find("tick 2\n"), error) << output;
        }
        Picture picture = Picture::load(shot);
        ASSERT_EQ(picture.width, 480);
        const std::vector<int> middle = rgbAt(picture, 240, 600);
        if (c.overlay) {
            // The dark red panel over the green game, and its text near the top.
            EXPECT_GT(middle[0], middle[1]) << "no overlay";
            bool text = false;
            for (int x = 0; x < 480 && !text; ++x) {
                for (int y = 0; y < 60 && !text; ++y) {
                    text = rgbAt(picture, x, y)[0] > 200;
                }
            }
            EXPECT_TRUE(text) << "no title on the overlay";
        } else {
            EXPECT_EQ(middle, (std::vector<int>{0, 120, 0}));
        }
    }
}

TEST_F(DevelopmentTest, StrictEndsTheRunAtTheFirstScriptError) {
    const std::string folder = game("strict", kFailingTouchGame);
    const std::string taps = root + "/taps.txt";
    writeFile(taps, "3 began 0 100 100\n4 ended 0 100 100\n");
    EXPECT_EQ(player(devArgs(
                  folder, {"--strict", "--frames", "30", "--replay", taps, "--no-error-report"})),
              3)
        << output;
    EXPECT_NE(output.find("--strict: a script error in frame 3 ends the run"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("tick 10"), std::string::npos) << output;
    // Without an error the same run passes.
    EXPECT_EQ(player(devArgs(folder, {"--strict", "--frames", "30"})), 0) << output;
}

TEST_F(DevelopmentTest, ANewGameRunsStrictlyAndShowsItsSprite) {
    const std::string folder = root + "/new-game";
    ASSERT_EQ(player({"--new", folder}), 0) << output;
    EXPECT_NE(output.find("zrplayer --dev " + folder), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(folder + "/script/main.lua"));
    const std::string shot = root + "/new.png";
    ASSERT_EQ(player(devArgs(folder, {"--strict", "--frames", "60", "--screenshot", shot})), 0)
        << output;
    Picture picture = Picture::load(shot);
    // The ball in the middle, the background around it.
    const std::vector<int> ball = rgbAt(picture, 240, 400);
    EXPECT_GT(ball[0], 200) << "no ball in the middle";
    EXPECT_EQ(rgbAt(picture, 20, 700), (std::vector<int>{30, 60, 90}));
    // A tap moves the ball there (frame pixels, y down) and runs strictly too.
    const std::string taps = root + "/taps.txt";
    writeFile(taps, "5 began 0 100 200\n6 ended 0 100 200\n");
    ASSERT_EQ(player(devArgs(
                  folder, {"--strict", "--frames", "60", "--replay", taps, "--screenshot", shot})),
              0)
        << output;
    picture = Picture::load(shot);
    EXPECT_GT(rgbAt(picture, 100, 200)[0], 200) << "the ball did not follow the tap";
    EXPECT_EQ(rgbAt(picture, 240, 400), (std::vector<int>{30, 60, 90}));

    // A folder that holds anything is not written over.
    EXPECT_EQ(player({"--new", folder}), 1) << output;
    EXPECT_NE(output.find(folder + ": the folder is not empty"), std::string::npos) << output;
}

// A watched game restarts by the player exec-ing itself, which only an emulator that the kernel
// hands the program to follows.
#define SKIP_WITHOUT_SELF_EXEC()                                                           \
    if (!zrtest::programsCanExecBuiltPrograms()) {                                         \
        GTEST_SKIP() << "the player restarts by exec-ing itself, and the emulator has no " \
                        "binfmt_misc entry to run the new image";                          \
    }

/// A development run left going, with the game folder watched, until the test stops it.
class WatchedRun {
  public:
    WatchedRun(const std::string& root, const std::string& folder, const std::string& shot)
        : run_(ZR_PLAYER_EXE,
               {"--dev", "--headless", "--data", root + "/data", "--no-error-report",
                "--screenshot", shot, folder},
               root + "/watched.txt") {}

    bool waitFor(const std::string& text) { return run_.waitForOutput(text, 60); }
    /// Ends the run as an interrupt does: the last frame is written.
    int stop(std::string& output) {
        run_.signal(SIGTERM);
        return run_.wait(output);
    }
    std::string output() const { return run_.output(); }

  private:
    zrtest::StartedProgram run_;
};

TEST_F(DevelopmentTest, AnEditedScriptRestartsTheGameWithFreshState) {
    SKIP_WITHOUT_SELF_EXEC();
    const std::string folder = game("watched", colourGame("one", 200, 0, 0));
    const std::string shot = root + "/watched.png";
    WatchedRun run(root, folder, shot);
    ASSERT_TRUE(run.waitFor("game one is up")) << run.output();
    writeFile(folder + "/script/main.lua", colourGame("two", 0, 0, 200));
    ASSERT_TRUE(run.waitFor("game two is up (no note)")) << run.output();
    // An asset counts as much as a script.
    writeFile(folder + "/note.txt", "a fresh note\n");
    ASSERT_TRUE(run.waitFor("game two is up (a fresh note)")) << run.output();
    ASSERT_EQ(run.stop(output), 0) << output;
    EXPECT_NE(output.find("note.txt changed: restarting the game"), std::string::npos) << output;
    EXPECT_NE(output.find("script/main.lua changed: restarting the game"), std::string::npos)
        << output;
    EXPECT_EQ(rgbAt(Picture::load(shot), 240, 400), (std::vector<int>{0, 0, 200}));
}

TEST_F(DevelopmentTest, AReloadThatFailsShowsItsErrorAndTheNextChangeRecovers) {
    SKIP_WITHOUT_SELF_EXEC();
    const std::string folder = game("recovering", colourGame("one", 200, 0, 0));
    const std::string shot = root + "/recovering.png";
    WatchedRun run(root, folder, shot);
    ASSERT_TRUE(run.waitFor("game one is up")) << run.output();
    writeFile(folder + "/script/main.lua", "local broken = = 1\n");
    ASSERT_TRUE(run.waitFor("require 'main' failed")) << run.output();
    EXPECT_NE(run.output().find("script/main.lua:1:"), std::string::npos) << run.output();
    writeFile(folder + "/script/main.lua", colourGame("three", 0, 200, 0));
    ASSERT_TRUE(run.waitFor("game three is up")) << run.output();
    ASSERT_EQ(run.stop(output), 0) << output;
    EXPECT_EQ(rgbAt(Picture::load(shot), 240, 400), (std::vector<int>{0, 200, 0}));
}

TEST_F(DevelopmentTest, EndedWhileTheReloadedGameIsBrokenTheRunFailsWithTheErrorShown) {
    SKIP_WITHOUT_SELF_EXEC();
    const std::string folder = game("left-broken", colourGame("one", 200, 0, 0));
    const std::string shot = root + "/left-broken.png";
    WatchedRun run(root, folder, shot);
    ASSERT_TRUE(run.waitFor("game one is up")) << run.output();
    writeFile(folder + "/script/main.lua", "error('not yet')\n");
    ASSERT_TRUE(run.waitFor("require 'main' failed")) << run.output();
    // The failed boot still draws frames: the overlay over an empty screen.
    EXPECT_EQ(run.stop(output), 1) << output;
    const std::vector<int> middle = rgbAt(Picture::load(shot), 240, 400);
    EXPECT_GT(middle[0], 30) << "no overlay";
    EXPECT_GT(middle[0], middle[1]) << "no overlay";
}

TEST_F(DevelopmentTest, NoWatchLeavesTheGameAsItStarted) {
    const std::string folder = game("unwatched", colourGame("one", 200, 0, 0));
    const std::string log = root + "/unwatched.txt";
    zrtest::StartedProgram run(ZR_PLAYER_EXE,
                               {"--dev", "--headless", "--no-watch", "--data", root + "/data",
                                "--frames", "100000", folder},
                               log);
    ASSERT_TRUE(run.waitForOutput("game one is up", 60)) << run.output();
    writeFile(folder + "/script/main.lua", colourGame("two", 0, 0, 200));
    run.signal(SIGTERM);
    ASSERT_EQ(run.wait(output), 0) << output;
    EXPECT_EQ(output.find("restarting"), std::string::npos) << output;
}

TEST_F(DevelopmentTest, TheCommandLineExplainsItselfAndNamesWhatIsWrong) {
    ASSERT_EQ(player({"--help"}), 0);
    for (const char* group :
         {"Game:", "Surface and frames:", "Input:", "Development", "Other:", "Exit status:"}) {
        EXPECT_NE(output.find(group), std::string::npos) << group << "\n" << output;
    }
    for (const char* option :
         {"--dev", "--data", "--new", "--headless", "--size", "--frames", "--fixed-dt",
          "--screenshot", "--record", "--replay", "--strict", "--log-level", "--no-error-report",
          "--no-watch", "--help", "--version"}) {
        EXPECT_NE(output.find(std::string("  ") + option + " "), std::string::npos)
            << option << "\n"
            << output;
    }
    ASSERT_EQ(player({"--version"}), 0);
    EXPECT_EQ(output.rfind("zrplayer 0.", 0), 0u) << output;

    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"--log-level", "loud", "g"}, "--log-level wants debug, info, warn or error, not loud"},
        {{"--frames", "ten", "g"}, "--frames wants a count, not ten"},
        {{"--size", "480", "g"}, "--size wants WIDTHxHEIGHT"},
        {{"--fixed-dt", "-1", "g"}, "--fixed-dt wants seconds"},
        {{"--bogus", "g"}, "unknown option --bogus"},
        {{"g", "--new"}, "--new needs a value"},
        {{"--new", "a", "b"}, "--new writes a game and runs none"},
        {{}, "no game folder given"},
    };
    for (const auto& c : bad) {
        EXPECT_EQ(player(c.first), 2) << c.second;
        EXPECT_EQ(output.rfind("zrplayer: " + c.second, 0), 0u) << output;
    }
}

TEST_F(DevelopmentTest, TheLogLevelChoosesWhichLinesShow) {
    const std::string folder = game("quiet", colourGame("one", 0, 0, 0));
    // The boot's mode line is a debug line, its missing-file line a warning.
    const struct {
        const char* level;
        bool debug;
    } cases[] = {{nullptr, false}, {"debug", true}, {"info", false}, {"error", false}};
    for (const auto& c : cases) {
        std::vector<std::string> more{"--frames", "2"};
        if (c.level != nullptr) {
            more.insert(more.end(), {"--log-level", c.level});
        }
        ASSERT_EQ(player(devArgs(folder, more)), 0) << output;
        EXPECT_EQ(output.find("mode[1] version[dev]") != std::string::npos, c.debug)
            << (c.level ? c.level : "default") << "\n"
            << output;
        EXPECT_NE(output.find("game one is up"), std::string::npos) << output;
    }
}

}  // namespace
