// The player's recording file and its arrow-key tilt, in process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "KeyTilt.h"
#include "TouchRecording.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

// Covers the recording class on its own: what one object writes, a second one loads.
class TouchRecordingFile : public ::testing::Test {
  protected:
    zrtest::ScratchDir scratch{zrtest::ScratchDir::inBinaryDir("recording")};
    const std::string root = scratch.path();
};

TEST_F(TouchRecordingFile, ARestartedGameGoesOnWithTheSessionsFile) {
    // The player before the restart wrote frames 2 and 5; the restarted one, from frame 7 on,
    // continues the same file and replays only what is still ahead.
    const std::string path = root + "/session.txt";
    std::string error;
    {
        // The first player's part of the session, closed before the file is opened again.
        TouchRecording first;
        ASSERT_TRUE(first.openForWriting(path, error)) << error;
        first.write(TouchRecording::Touch{2, TouchRecording::kBegan, 0, 1, 1});
        first.write(TouchRecording::Reading{5, 0, 0, 1, 0.2});
        ASSERT_TRUE(first.close());
    }
    {
        TouchRecording restarted;
        // The last argument makes the writer continue the file; the earlier entries have to
        // survive it.
        ASSERT_TRUE(restarted.openForWriting(path, error, true)) << error;
        restarted.write(TouchRecording::Touch{7, TouchRecording::kEnded, 0, 1, 1});
        ASSERT_TRUE(restarted.close());
    }
    TouchRecording replay;
    ASSERT_TRUE(replay.load(path, error)) << error;
    // Two entries from before the restart and one from after it, all in one file.
    EXPECT_EQ(replay.remaining(), 3u);
    // Drops the touch of frame 2 and the reading of frame 5 without delivering them, and keeps
    // what belongs to frame 7 itself.
    replay.skipTo(7);
    EXPECT_EQ(replay.remaining(), 1u);
    const std::vector<TouchRecording::Touch> at7 = replay.takeFrame(7);
    ASSERT_EQ(at7.size(), 1u);
    EXPECT_EQ(at7[0].phase, TouchRecording::kEnded);
    EXPECT_TRUE(replay.takeReadings(7).empty());
    // One header: the continued file starts no second one.
    const std::string text = zrtest::readFile(path);
    // The first and the last place where the header is found are the same, so there is no second
    // one.
    EXPECT_EQ(text.find("# zrplayer touches"), text.rfind("# zrplayer touches")) << text;
}

TEST_F(TouchRecordingFile, ReadingsComeBackExactlyAtTheirFramesBesideTheTouches) {
    const std::string path = root + "/written.txt";
    // Thirds have no exact decimal form, and 1e-9 and 123456.789 lie far apart in size, so a
    // writer with a fixed number of decimals would lose digits here.
    const std::vector<TouchRecording::Reading> readings = {
        {0, 0.1, -0.2, 0.97, 0},
        {0, 1.0 / 3, -2.0 / 3, 0.5, 1e-9},
        {3, 0, 0, 1, 123456.789},
    };
    {
        TouchRecording out;
        std::string error;
        ASSERT_TRUE(out.openForWriting(path, error)) << error;
        // A touch is written between two readings of the same frame, to show that the two kinds
        // don't disturb each other's order.
        out.write(readings[0]);
        out.write(TouchRecording::Touch{0, TouchRecording::kBegan, 0, 10, 20});
        out.write(readings[1]);
        out.write(readings[2]);
        ASSERT_TRUE(out.close());
    }
    const std::string text = zrtest::readFile(path);
    // Short numbers stay short in the file: 0.1 is not written with a tail of digits, although the
    // thirds must still come back exactly.
    EXPECT_NE(text.find("\n0 accel 0.1 -0.2 0.97 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# accelerometer: FRAME accel X Y Z TIMESTAMP"), std::string::npos);

    TouchRecording in;
    std::string error;
    ASSERT_TRUE(in.load(path, error)) << error;
    EXPECT_TRUE(in.hasReadings());
    EXPECT_EQ(in.remaining(), 4u);
    // Takes the readings of frame 0 and leaves its touch, which the next line fetches separately.
    std::vector<TouchRecording::Reading> frame0 = in.takeReadings(0);
    EXPECT_EQ(in.takeFrame(0).size(), 1u);
    ASSERT_EQ(frame0.size(), 2u);
    // Nothing is due at frame 2, and the reading of frame 3 stays for its own turn.
    EXPECT_TRUE(in.takeReadings(2).empty());
    std::vector<TouchRecording::Reading> frame3 = in.takeReadings(3);
    ASSERT_EQ(frame3.size(), 1u);
    frame0.push_back(frame3[0]);
    for (size_t i = 0; i < readings.size(); ++i) {
        // The doubles are compared for equality on purpose: a replay has to feed the game the very
        // values that were recorded.
        EXPECT_EQ(frame0[i].frame, readings[i].frame) << i;
        EXPECT_EQ(frame0[i].x, readings[i].x) << i;
        EXPECT_EQ(frame0[i].y, readings[i].y) << i;
        EXPECT_EQ(frame0[i].z, readings[i].z) << i;
        EXPECT_EQ(frame0[i].timestamp, readings[i].timestamp) << i;
    }
    EXPECT_EQ(in.remaining(), 0u);
}

TEST_F(TouchRecordingFile, AMalformedLineIsRefusedByNumber) {
    // Besides missing and extra values, numbers that aren't finite are refused: "nan", and 1e999,
    // which is too large for a double. "acceleration" shows that the word must match as a whole;
    // it is then taken for a touch phase and refused as one.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"5 accel 0.1 0.2 0.3", "expected FRAME accel X Y Z TIMESTAMP"},
        {"5 accel 0.1 0.2 0.3 4 5", "expected FRAME accel X Y Z TIMESTAMP"},
        {"5 accel x 0.2 0.3 4", "expected FRAME accel X Y Z TIMESTAMP"},
        {"5 accel nan 0.2 0.3 4", "expected FRAME accel X Y Z TIMESTAMP"},
        {"5 accel 1e999 0.2 0.3 4", "expected FRAME accel X Y Z TIMESTAMP"},
        {"-1 accel 0 0 1 0", "expected FRAME PHASE ID X Y or FRAME accel"},
        {"accel 0 0 1 0", "expected FRAME PHASE ID X Y or FRAME accel"},
        {"5 acceleration 0 0 1 0", "unknown phase acceleration"},
        {"5 began 0 1", "expected FRAME PHASE ID X Y"},
    };
    for (const auto& c : cases) {
        const std::string path = root + "/bad.txt";
        // A comment and a valid reading come first, so the bad line is number 3.
        zrtest::writeFile(path, std::string("# fine so far\n1 accel 0 0 1 0\n") + c.line + "\n");
        TouchRecording in;
        std::string error;
        EXPECT_FALSE(in.load(path, error)) << c.line;
        // The message has to begin with the full path and the line number, not just contain them.
        EXPECT_EQ(error.rfind(path + ":3: ", 0), 0u) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " -> " << error;
    }
}

// Left and right move x, up and down move y, by kTilt each; opposite keys cancel out. z makes up
// the rest of a vector of length 1. With two keys held, z squared is 1 - 2 * kTilt * kTilt, so
// kTilt must stay below about 0.707 for z to remain positive.
TEST(KeyTilt, ArrowKeysTiltTheDeviceAndZKeepsOneG) {
    const struct {
        std::vector<SDL_Keycode> held;
        double x, y;
    } cases[] = {
        {{}, 0, 0},
        {{SDLK_LEFT}, -KeyTilt::kTilt, 0},
        {{SDLK_RIGHT}, KeyTilt::kTilt, 0},
        {{SDLK_UP}, 0, KeyTilt::kTilt},
        {{SDLK_DOWN}, 0, -KeyTilt::kTilt},
        {{SDLK_LEFT, SDLK_UP}, -KeyTilt::kTilt, KeyTilt::kTilt},
        {{SDLK_LEFT, SDLK_RIGHT}, 0, 0},
    };
    for (const auto& c : cases) {
        KeyTilt tilt;
        for (SDL_Keycode key : c.held) {
            EXPECT_TRUE(tilt.handleKey(key, true));
        }
        // Starting from 9 shows that all three values are really written, zeros included.
        double x = 9, y = 9, z = 9;
        tilt.reading(x, y, z);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        // A small tolerance is needed here because z is rounded; x and y are compared exactly.
        EXPECT_NEAR(x * x + y * y + z * z, 1.0, 1e-12);
        // The length above would be the same with z negative, so the sign needs its own check.
        EXPECT_GT(z, 0) << "face up";
        // The same object is used again with its keys released, so a key that stayed held would
        // show in x or y.
        for (SDL_Keycode key : c.held) {
            tilt.handleKey(key, false);
        }
        tilt.reading(x, y, z);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0) << "released keys level the device again";
    }
    KeyTilt tilt;
    // The return value tells whether the key was used for tilting; for other keys it is false.
    EXPECT_FALSE(tilt.handleKey(SDLK_ESCAPE, true)) << "other keys are not taken";
    EXPECT_FALSE(tilt.handleKey(SDLK_a, true));
}

}  // namespace
