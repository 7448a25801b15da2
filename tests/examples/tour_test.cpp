// examples/tour played headless through zrplayer: both scenes, touches, the files it keeps, and
// the same game packaged by zrpack in release mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"
#include "support/TestPicture.h"

namespace {

// 480x800 frames of a 320x533 design: 1.5 frame pixels per point, y down.
constexpr int kWidth = 480;
constexpr int kHeight = 800;

struct Rgb {
    int r, g, b;
};

struct Picture : zrtest::Picture {
    static Picture load(const std::string& path) { return {zrtest::Picture::load(path)}; }

    Rgb at(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    /// Pixels of the box (frame pixels, inclusive) for which the test holds.
    template <class Test>
    int count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                n += test(at(x, y)) ? 1 : 0;
            }
        }
        return n;
    }
};

bool near(const Rgb& c, const Rgb& want, int tolerance = 12) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

const Rgb kTitleBackground{20, 24, 60};
const Rgb kMeadowBackground{10, 30, 20};
const Rgb kShip{255, 210, 0};

// The title hands over after 40 frames of 0.05 s.
constexpr const char* kDt = "0.05";
constexpr const char* kTitleFrames = "20";
constexpr const char* kMeadowFrames = "80";

class TourTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tour = std::string(ZR_EXAMPLES_DIR) + "/tour";
        // A tap on the title sends the ship to the lower left; on the meadow a drag takes it
        // to the right.
        zrtest::writeFile(root + "/title-taps.txt", "5 began 0 120 640\n6 ended 0 120 640\n");
        zrtest::writeFile(root + "/meadow-taps.txt",
                          "50 began 0 240 460\n52 moved 0 320 480\n54 moved 0 400 500\n"
                          "55 ended 0 400 500\n");
    }

    /// zrplayer headless at a fixed step on a game folder (--dev) or a package.
    int play(const std::string& game, bool dev, const std::string& data, const char* frames,
             const std::string& taps, const std::string& shot) {
        std::vector<std::string> args{"--headless", "--data",       data, "--frames",
                                      frames,       "--fixed-dt",   kDt,  "--replay",
                                      taps,         "--screenshot", shot};
        if (dev) {
            args.insert(args.begin(), "--dev");
        }
        // Every log line, the boot's debug lines included, for the checks of the output.
        args.insert(args.end(), {"--log-level", "debug", game});
        return zrtest::runProgram(ZR_PLAYER_EXE, args, root + "/output.txt", output);
    }

    /// No script failed: the host reports every error of a script call with its own prefix,
    /// and the resolver every asset it cannot find.
    void expectCleanRun() const {
        EXPECT_EQ(output.find("ScriptHost:"), std::string::npos) << output;
        EXPECT_EQ(output.find("failed to get real filename"), std::string::npos) << output;
        EXPECT_EQ(output.find("cannot"), std::string::npos) << output;
        EXPECT_EQ(output.find("not played"), std::string::npos) << output;
    }

    /// The meadow as the test draws it: the frame, the map, the sparks, the dragged ship.
    static void expectMeadow(const Picture& shot) {
        ASSERT_EQ(shot.width, kWidth);
        ASSERT_EQ(shot.height, kHeight);
        EXPECT_TRUE(near(shot.at(20, 20), kMeadowBackground));
        // The map: 320x128 points at y 60, grass around a pond of water tiles.
        auto grass = [](Rgb c) { return c.g > 120 && c.r < 60 && c.b < 70; };
        auto water = [](Rgb c) { return c.b > 200 && c.r < 70 && c.g < 120; };
        EXPECT_GT(shot.count(10, 690, 60, 705, grass), 700) << "no grass";
        EXPECT_GT(shot.count(160, 600, 320, 630, water), 4000) << "no water";
        EXPECT_TRUE(near(shot.at(240, 730), kMeadowBackground)) << "the map is too low";
        // The sparks rise from (160, 300) points: warm colours above the emitter.
        auto spark = [](Rgb c) { return c.r > 120 && c.b < 100 && c.r > c.g; };
        EXPECT_GT(shot.count(190, 260, 290, 360, spark), 150) << "no particles";
        // The ship followed the finger to (400, 500).
        EXPECT_TRUE(near(shot.at(400, 505), kShip));
        EXPECT_TRUE(near(shot.at(240, 455), kMeadowBackground)) << "the ship did not move";
        // "RUN n" and "SCORE:35" in the bitmap font, white.
        auto ink = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
        EXPECT_GT(shot.count(200, 140, 280, 160, ink), 40) << "no run label";
        EXPECT_GT(shot.count(190, 185, 290, 205, ink), 60) << "no score label";
    }

    zrtest::ScratchDir scratch{zrtest::ScratchDir::inBinaryDir("tourtest")};
    const std::string root = scratch.path();
    std::string tour;
    std::string output;
};

TEST_F(TourTest, TheTitleShowsItsTextAndSpritesAndTheShipFliesToTheTap) {
    const std::string shot = root + "/title.png";
    ASSERT_EQ(play(tour, true, root + "/data", kTitleFrames, root + "/title-taps.txt", shot), 0)
        << output;
    expectCleanRun();
    EXPECT_NE(output.find("tour: run 1\n"), std::string::npos) << output;
    EXPECT_NE(output.find("tour: options {\"music\":true,\"scenes\":[\"title\",\"play\"],"
                          "\"volume\":0.5}"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("tour: music playing: true"), std::string::npos) << output;
    EXPECT_NE(output.find("tour: running at 320x533"), std::string::npos) << output;
    EXPECT_EQ(output.find("tour: scene play"), std::string::npos) << "left the title too early";

    Picture image = Picture::load(shot);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_TRUE(near(image.at(10, 400), kTitleBackground));
    // "Engine Tour" in the system font, white, 60 points below the top.
    auto white = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    EXPECT_GT(image.count(110, 65, 370, 115, white), 400) << "no system-font heading";
    // "TOUR" in the bitmap font, tinted green and doubled.
    auto green = [](Rgb c) { return near(c, Rgb{120, 255, 120}, 20); };
    EXPECT_GT(image.count(195, 160, 285, 200, green), 120) << "no bitmap-font banner";
    // The score label counted up on its timer: 1 s at four steps a second.
    EXPECT_GT(image.count(195, 245, 285, 265, white), 60) << "no score";
    // The ship flew to the tap and stays there; nothing is left where it started.
    EXPECT_TRUE(near(image.at(120, 645), kShip));
    EXPECT_TRUE(near(image.at(240, 500), kTitleBackground));
    // The coin, the star and the block from the sheet.
    auto cyan = [](Rgb c) { return near(c, Rgb{0, 220, 255}); };
    auto orange = [](Rgb c) { return near(c, Rgb{255, 140, 0}); };
    auto magenta = [](Rgb c) { return near(c, Rgb{220, 0, 200}); };
    EXPECT_GT(image.count(50, 300, 130, 400, cyan), 100) << "no star";
    EXPECT_GT(image.count(350, 200, 430, 340, orange), 100) << "no coin";
    EXPECT_GT(image.count(40, 560, 440, 680, magenta), 100) << "no block";
}

TEST_F(TourTest, TheMeadowFollowsAfterTheTitleAndTheGameRemembersItsRuns) {
    const std::string data = root + "/data";
    const std::string first = root + "/first.png";
    ASSERT_EQ(play(tour, true, data, kMeadowFrames, root + "/meadow-taps.txt", first), 0) << output;
    expectCleanRun();
    for (const char* line : {"tour: run 1\n", "tour: block settled\n",
                             "tour: title done after 40 frames, 3 hops, 35 points\n",
                             "tour: scores: 1 runs, best 35\n",
                             "tour: map 20x8 tiles, layer ground with 160 tiles, pond at (5, "
                             "3): true\n",
                             "tour: sparks: up to 120, emitting true\n", "tour: scene play\n"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    }
    Picture image = Picture::load(first);
    expectMeadow(image);

    // The app setting and the score database outlive the run.
    const std::string second = root + "/second.png";
    ASSERT_EQ(play(tour, true, data, kMeadowFrames, root + "/meadow-taps.txt", second), 0)
        << output;
    expectCleanRun();
    EXPECT_NE(output.find("tour: run 2\n"), std::string::npos) << output;
    EXPECT_NE(output.find("tour: scores: 2 runs, best 35\n"), std::string::npos) << output;
    expectMeadow(Picture::load(second));
}

TEST_F(TourTest, ThePackagedTourPlaysTheSameInReleaseMode) {
    const std::string package = root + "/package";
    std::string packOutput;
    ASSERT_EQ(zrtest::runProgram(ZR_ZRPACK_EXE, {tour, package}, root + "/pack.txt", packOutput), 0)
        << packOutput;
    const std::string released = root + "/release.png";
    ASSERT_EQ(play(package, false, root + "/release-data", kMeadowFrames, root + "/meadow-taps.txt",
                   released),
              0)
        << output;
    expectCleanRun();
    EXPECT_NE(output.find("mode[3] version[224]"), std::string::npos) << output;
    EXPECT_NE(output.find("tour: scene play\n"), std::string::npos) << output;

    const std::string developed = root + "/dev.png";
    ASSERT_EQ(
        play(tour, true, root + "/dev-data", kMeadowFrames, root + "/meadow-taps.txt", developed),
        0)
        << output;
    Picture release = Picture::load(released);
    expectMeadow(release);
    EXPECT_EQ(release.rgba, Picture::load(developed).rgba);
}

}  // namespace
