// What a headless frame holds: the whole surface drawn, the frame statistics on screen and in
// the profile file.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "PlayerFixture.h"

namespace {

using zrtest::Picture;
using zrtest::readFile;

// The tests run a game headless for a fixed number of frames and then check what it left behind:
// the screenshot's pixels, the statistics file or the player's output.
class FrameTest : public zrtest::PlayerFixture {
  protected:
    /// A game that fills its design size with one colour.
    std::string filled() {
        return game("filled",
                    "local scene = EngineScene:node()\n"
                    "scene:addChild(EngineLayerColor:create(EngineColor4B:create(10, 200, 30, "
                    "255)))\n"
                    "EngineDirector:getInstance():runWithScene(scene)\n");
    }

    /// Whether the pixel has the yellow of the statistics' text.
    static bool statsYellow(const std::vector<int>& rgb) {
        // The thresholds leave room for shades of yellow at the edges of the letters; the limit on
        // blue keeps white and light grey from counting.
        return rgb[0] > 180 && rgb[1] > 180 && rgb[2] < 120;
    }
    // Counts over a half-open rectangle: x1 and y1 themselves are left out, so the full width and
    // height of a picture can be passed. Rows count from the top, which puts the lower left corner
    // at high y.
    static int yellowPixels(const Picture& p, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += statsYellow(rgbAt(p, x, y)) ? 1 : 0;
            }
        }
        return n;
    }
};

TEST_F(FrameTest, EveryEdgeOfTheSurfaceIsDrawn) {
    // The design size is whole points, which rarely scale to whole pixels: where it fits the
    // frame to within a pixel the scene must still reach every edge (the default size once left
    // the top row black).
    const std::string folder = filled();
    const std::vector<int> green{10, 200, 30};
    // Upright, wide and odd sizes scale the design differently. At 333x777, for example, neither
    // side is a round number.
    for (const char* size : {"480x800", "800x480", "768x1024", "333x777"}) {
        SCOPED_TRACE(size);
        const std::string shot = root + "/" + size + ".png";
        ASSERT_EQ(runDev(folder, {"--size", size, "--frames", "1", "--screenshot", shot}), 0)
            << output;
        Picture p = Picture::load(shot);
        ASSERT_GT(p.width, 0);
        // Both ends and the middle of each edge are sampled, so a missing row or column shows, and
        // so does a gap in one corner only.
        for (int x : {0, p.width / 2, p.width - 1}) {
            EXPECT_EQ(rgbAt(p, x, 0), green) << "top row, x " << x;
            EXPECT_EQ(rgbAt(p, x, p.height - 1), green) << "bottom row, x " << x;
        }
        for (int y : {0, p.height / 2, p.height - 1}) {
            EXPECT_EQ(rgbAt(p, 0, y), green) << "left column, y " << y;
            EXPECT_EQ(rgbAt(p, p.width - 1, y), green) << "right column, y " << y;
        }
    }
}

TEST_F(FrameTest, TheStatisticsShowInTheLowerLeftCornerOnlyWhenAskedFor) {
    // This game runs hello's own main script and then turns the statistics on from Lua, so both
    // runs below should show the same scene and differ only in how the statistics were asked for.
    const std::string scripted =
        game("scripted", "dofile('" + hello +
                             "/script/main.lua')\n"
                             "EngineDirector:getInstance():setDisplayStats(true)\n");
    // The script comes from hello's folder, but the game's folder is this one, so the picture is
    // put here as well.
    std::filesystem::copy_file(hello + "/hello.png", scripted + "/hello.png");
    const std::string plain = root + "/plain.png";
    ASSERT_EQ(runDev(hello, {"--frames", "6", "--screenshot", plain}), 0) << output;
    Picture without = Picture::load(plain);
    // The plain run must have no yellow in the corner; otherwise the count below could be met by
    // the game's own picture.
    EXPECT_EQ(yellowPixels(without, 0, 700, 240, 800), 0);

    const struct {
        const char* name;
        std::string game;
        std::vector<std::string> options;
    } runs[] = {
        {"--stats", hello, {"--stats"}},
        {"setDisplayStats(true) in main", scripted, {}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        const std::string shot = root + "/stats.png";
        std::vector<std::string> options{"--frames", "6", "--screenshot", shot};
        options.insert(options.end(), run.options.begin(), run.options.end());
        ASSERT_EQ(runDev(run.game, options), 0) << output;
        Picture with = Picture::load(shot);
        ASSERT_EQ(with.width, without.width);
        EXPECT_GT(yellowPixels(with, 0, 700, 240, 800), 100) << "no text in the corner";
        // The rest of the frame is the game's.
        for (int y = 0; y < 650; y += 7) {
            for (int x = 0; x < with.width; x += 7) {
                ASSERT_EQ(rgbAt(with, x, y), rgbAt(without, x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(FrameTest, TheStatsFileHasOneLinePerFrame) {
    const std::string file = root + "/stats.txt";
    ASSERT_EQ(runDev(hello, {"--frames", "7", "--stats-file", file}), 0) << output;
    std::istringstream in(readFile(file));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "# frame update_ms draw_ms nodes draw_calls");
    long expected = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long frame = -1;
        double update = -1, draw = -1;
        unsigned nodes = 0, calls = 0;
        std::string extra;
        ASSERT_TRUE(fields >> frame >> update >> draw >> nodes >> calls) << line;
        // A sixth field on the line would be read here, so this holds each line to the five
        // columns of the header.
        EXPECT_FALSE(fields >> extra) << line;
        EXPECT_EQ(frame, expected++);
        EXPECT_GE(update, 0);
        EXPECT_GE(draw, 0);
        // hello: the scene, its background, the band, the title and the face; all but the
        // scene draw once.
        EXPECT_EQ(nodes, 5u) << line;
        EXPECT_EQ(calls, 4u) << line;
    }
    EXPECT_EQ(expected, 7);
}

TEST_F(FrameTest, BatchDrawsARunOfOneTextureAsOneCallAndAlmostTheSamePicture) {
    // Twenty sprites share one texture, and each has its own position and rotation, from (40, 100)
    // unrotated to (420, 670) turned by 323 degrees. Batching may join them into one call only if
    // it keeps every sprite's own transform.
    const std::string folder =
        game("sprites",
             "local scene = EngineScene:node()\n"
             "local file = ZrFileUtils:getActualFullPathFromRelativePath('hello.png')\n"
             "for i = 0, 19 do\n"
             "    local s = EngineSprite:createWithFile(file)\n"
             "    s:setPosition(40 + i * 20, 100 + i * 30)\n"
             "    s:setRotation(i * 17)\n"
             "    scene:addChild(s)\n"
             "end\n"
             "EngineDirector:getInstance():runWithScene(scene)\n");
    std::filesystem::copy_file(hello + "/hello.png", folder + "/hello.png");
    Picture shots[2];
    for (int batched = 0; batched < 2; ++batched) {
        SCOPED_TRACE(batched ? "--batch" : "plain");
        const std::string shot = root + "/sprites" + std::to_string(batched) + ".png";
        const std::string stats = root + "/sprites" + std::to_string(batched) + ".txt";
        std::vector<std::string> options{"--frames",     "2",  "--screenshot", shot,
                                         "--stats-file", stats};
        if (batched) {
            options.push_back("--batch");
        }
        ASSERT_EQ(runDev(folder, options), 0) << output;
        std::istringstream in(readFile(stats));
        std::string line, last;
        // Only the last line is kept, which is the second of the two frames and the one in the
        // screenshot.
        while (std::getline(in, line)) {
            last = line;
        }
        std::istringstream fields(last);
        long frame = -1;
        double update = -1, draw = -1;
        unsigned nodes = 0, calls = 0;
        ASSERT_TRUE(fields >> frame >> update >> draw >> nodes >> calls) << last;
        // The scene itself draws nothing, so the plain run has one call for each of the 20
        // sprites.
        EXPECT_EQ(calls, batched ? 1u : 20u);
        shots[batched] = Picture::load(shot);
    }
    // The loop below walks both pictures by the same index, so they have to be equally long.
    ASSERT_EQ(shots[0].rgba.size(), shots[1].rgba.size());
    int worst = 0;
    for (std::size_t i = 0; i < shots[0].rgba.size(); ++i) {
        worst = std::max(worst, std::abs(shots[0].rgba[i] - shots[1].rgba[i]));
    }
    // No colour channel of any pixel may differ by more than 2 of 255. That lets small rounding
    // differences pass, but not a sprite that is missing or out of place.
    EXPECT_LE(worst, 2);
}

TEST_F(FrameTest, AStatsFileThatCannotBeWrittenEndsTheRunBeforeItStarts) {
    // The folder does not exist, so the file cannot be created. The run ends with status 1, not
    // the 2 of a usage error, and since the line "hello: running" never appears, the game was not
    // started.
    EXPECT_EQ(runDev(hello, {"--frames", "1", "--stats-file", root + "/no/such/folder/s.txt"}), 1);
    EXPECT_NE(output.find("s.txt"), std::string::npos) << output;
    EXPECT_EQ(output.find("hello: running"), std::string::npos) << output;
}

}  // namespace
