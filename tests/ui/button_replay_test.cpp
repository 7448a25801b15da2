// Recorded touch sessions played by the player into a game of buttons (button_game/): the
// events and statuses every button goes through, and the look of every button in the last
// frame's pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "engine/EngineColor.h"
#include "engine/EngineImage.h"
#include "support/GLTestContext.h"
#include "support/ProgramRun.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#ifdef ZR_PLAYER_EXE

namespace {

using engine::EngineColor4B;
using zrtest::rgba;

// Per node, "TYPE:status" in the order received, space-separated.
using Received = std::map<std::string, std::string>;

Received receivedFrom(const std::string& output) {
    Received received;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag, node, type, status;
        if (words >> tag >> node >> type >> status && tag == "EV") {
            std::string& seq = received[node];
            seq += (seq.empty() ? "" : " ") + type + ":" + status;
        }
    }
    return received;
}

const EngineColor4B kGreen = rgba(0, 255, 0);
const EngineColor4B kRed = rgba(255, 0, 0);
const EngineColor4B kMasked = rgba(62, 191, 62);  // the translucent mask over green
const EngineColor4B kGrey = rgba(150, 150, 150);  // the grey copy of green

// Where each button shows, in surface pixels (rows top-down).
struct Place {
    int x, y;
};
const std::map<std::string, Place> kPlaces = {{"layered", {32, 88}},
                                              {"masked", {112, 88}},
                                              {"disabled", {192, 88}},
                                              {"selected", {272, 88}},
                                              {"ok", {112, 268}}};
const std::map<std::string, EngineColor4B> kAtRest = {{"layered", kGreen},
                                                      {"masked", kGreen},
                                                      {"disabled", kGrey},
                                                      {"selected", kRed},
                                                      {"ok", kGreen}};

const std::string kRootTap = "DOWN:- UP:- UP_ANYWAY:- CLICK:-";

struct Session {
    const char* file;
    Received expected;                          // every other node receives nothing
    std::map<std::string, EngineColor4B> look;  // buttons not named look as at rest
};

void PrintTo(const Session& session, std::ostream* out) {
    *out << session.file;
}

const Session kSessions[] = {
    {"tap_layered",
     {{"layered", "DOWN:3 UP:3 UP_ANYWAY:1 CLICK_ACCURATE:1 CLICK:1"}, {"root", kRootTap}},
     {}},
    {"hold_layered", {{"layered", "DOWN:3"}, {"root", "DOWN:-"}}, {{"layered", kRed}}},
    // Rolled out at the first accepted move that no longer covers it; the finger lifted off it
    // gives the release, but no accurate click.
    {"slide_off",
     {{"layered", "DOWN:3 MOVE_ROLL_OUT:2 UP_ANYWAY:1 CLICK:1"}, {"root", kRootTap}},
     {}},
    {"slide_off_hold",
     {{"layered", "DOWN:3 MOVE_ROLL_OUT:2"}, {"root", "DOWN:-"}},
     {{"layered", kGreen}}},
    {"hold_masked", {{"masked", "DOWN:3"}, {"root", "DOWN:-"}}, {{"masked", kMasked}}},
    {"tap_masked",
     {{"masked", "DOWN:3 UP:3 UP_ANYWAY:1 CLICK_ACCURATE:1 CLICK:1"}, {"root", kRootTap}},
     {}},
    // Grey and silent: the tap lands on what lies under it.
    {"tap_disabled", {{"root", "DOWN:- UP:- UP_ANYWAY:- CLICK_ACCURATE:- CLICK:-"}}, {}},
    {"tap_selected",
     {{"selected", "DOWN:3 UP:3 UP_ANYWAY:3 CLICK_ACCURATE:3 CLICK:3"}, {"root", kRootTap}},
     {}},
    {"tap_in_clip",
     {{"ok", "DOWN:3 UP:3 UP_ANYWAY:1 CLICK_ACCURATE:1 CLICK:1"}, {"root", kRootTap}},
     {}},
};

class ButtonReplayTest : public ::testing::TestWithParam<Session> {
  protected:
    zrtest::ScratchDir scratch{zrtest::ScratchDir::inBinaryDir("buttonreplay")};
    const std::string root = scratch.path();
};

TEST_P(ButtonReplayTest, ButtonsGetTheirEventsAndShowTheirStatus) {
    const Session& session = GetParam();
    const std::string dir = ZR_TEST_SOURCE_DIR "/ui/";
    const std::string shot = root + "/last.png";
    std::string output;
    int status = zrtest::runProgram(
        ZR_PLAYER_EXE,
        {"--dev", "--headless", "--size", "320x480", "--frames", "10", "--data", root + "/data",
         "--screenshot", shot, "--replay", dir + "button_sessions/" + session.file + ".touches",
         ZR_BUTTON_GAME_DIR},
        root + "/output.txt", output);
    ASSERT_EQ(status, 0) << output;
    ASSERT_NE(output.find("buttongame: ready"), std::string::npos) << output;
    EXPECT_EQ(receivedFrom(output), session.expected) << output;

    auto* image = new engine::EngineImage();
    ASSERT_TRUE(image->initWithImageFile(shot));
    for (const auto& [name, place] : kPlaces) {
        auto it = session.look.find(name);
        const EngineColor4B& want = it != session.look.end() ? it->second : kAtRest.at(name);
        const uint8_t* p = image->getData() + (place.y * image->getWidth() + place.x) * 4;
        EngineColor4B got{p[0], p[1], p[2], 255};
        auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
        EXPECT_TRUE(near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b))
            << name << " shows " << zrtest::toString(got) << ", expected "
            << zrtest::toString(want);
    }
    image->release();
}

INSTANTIATE_TEST_SUITE_P(Sessions, ButtonReplayTest, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<Session>& info) {
                             return std::string(info.param.file);
                         });

}  // namespace

#endif
