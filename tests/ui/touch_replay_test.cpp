// Recorded touch sessions played by the player into a scene of nested base nodes
// (touchgame/): the exact touch events every node receives, per session.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

// Per node, the types it received in order, space-separated.
using Received = std::map<std::string, std::string>;

Received receivedFrom(const std::string& output) {
    Received received;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag, node, type;
        if (words >> tag >> node >> type && tag == "EV") {
            std::string& seq = received[node];
            seq += (seq.empty() ? "" : " ") + type;
        }
    }
    return received;
}

std::string times(int n, const std::string& seq) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += (out.empty() ? "" : " ") + seq;
    }
    return out;
}

struct Session {
    const char* file;
    Received expected;  // every other node receives nothing
};

void PrintTo(const Session& session, std::ostream* out) {
    *out << session.file;
}

const std::string kTap = "DOWN UP UP_ANYWAY CLICK_ACCURATE CLICK";
const std::string kTapAbove = "DOWN UP UP_ANYWAY CLICK";
const std::string kOver = "MOVE_SENSITIVE MOVE_ROLL MOVE";

const Session kSessions[] = {
    // Jitter under 6 points: no move events; the accurate click goes to the deepest node.
    {"tap_jitter", {{"tapBtn", kTap}, {"tapBox", kTapAbove}, {"root", kTapAbove}}},
    // Off the button after three moves over it: rolled out, still clicked, never let up over.
    {"slide_off",
     {{"slideBtn", "DOWN " + times(3, kOver) + " MOVE_ROLL_OUT MOVE MOVE MOVE UP_ANYWAY CLICK"},
      {"slideBox", "DOWN " + times(6, kOver) + " UP UP_ANYWAY CLICK"},
      {"root", "DOWN " + times(6, kOver) + " UP UP_ANYWAY CLICK"}}},
    // Captured at the first move: the item rolls out and gets no click; its container and
    // the root still do, though the container lets go in its UP handler.
    {"capture",
     {{"item", "DOWN " + kOver + " MOVE_ROLL_OUT MOVE MOVE MOVE"},
      {"scroller", "DOWN " + times(4, kOver) + " UP UP_ANYWAY CLICK"},
      {"root", "DOWN " + times(4, kOver) + " UP UP_ANYWAY CLICK"}}},
    // The stopped click ends at the button; the other events travel on.
    {"stop", {{"stopBtn", kTap}, {"stopBox", "DOWN UP UP_ANYWAY"}, {"root", "DOWN UP UP_ANYWAY"}}},
    // Out of the scene but still on the down track.
    {"removed", {{"removeBtn", "DOWN UP_ANYWAY CLICK"}, {"removeBox", kTap}, {"root", kTapAbove}}},
    // Invisible and touch-disabled subtrees are never hit; a node disabled at touch-down gets
    // no click.
    {"hidden", {{"hiddenBox", times(3, kTap)}, {"root", times(3, kTapAbove)}, {"fragile", "DOWN"}}},
    // Clipped away, the button is not there; where the clip shows it, it is.
    {"clipped", {{"root", kTap + " " + kTapAbove}, {"clipBox", kTapAbove}, {"clipBtn", kTap}}},
};

class TouchReplayTest : public ::testing::TestWithParam<Session> {
  protected:
    zrtest::ScratchDir scratch{zrtest::ScratchDir::inBinaryDir("touchreplay")};
    const std::string root = scratch.path();
};

TEST_P(TouchReplayTest, EveryNodeGetsExactlyItsEvents) {
    const Session& session = GetParam();
    const std::string dir = ZR_TEST_SOURCE_DIR "/ui/";
    std::string output;
    int status = zrtest::runProgram(
        ZR_PLAYER_EXE,
        {"--dev", "--headless", "--size", "320x480", "--frames", "12", "--data", root + "/data",
         "--replay", dir + "touch_sessions/" + session.file + ".touches", dir + "touchgame"},
        root + "/output.txt", output);
    ASSERT_EQ(status, 0) << output;
    ASSERT_NE(output.find("touchgame: ready"), std::string::npos) << output;
    EXPECT_EQ(receivedFrom(output), session.expected) << output;
}

INSTANTIATE_TEST_SUITE_P(Sessions, TouchReplayTest, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<Session>& info) {
                             return std::string(info.param.file);
                         });

}  // namespace
