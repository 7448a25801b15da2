// Recorded drags, flicks and page flips played by the player into three delay-init scrollers
// (scroller_game/) at a fixed step of 1/64 s: the scroll distance after every move and frame
// of motion against the formulas of following, coasting, springing back, sprinting and
// snapping; the touch capture; and the clipped list in screenshots at rest and mid-coast.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineImage.h"
#include "support/ProgramRun.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#ifdef ZR_PLAYER_EXE

namespace {

constexpr double kDt = 1.0 / 64;
constexpr double kWindow = 200;  // the list's and the vertical pages' window height
constexpr double kDamping = 1.0 * kWindow;
constexpr double kSpeedLimit = 3.0 * kWindow;
constexpr double kAllowance = 80;
constexpr double kReturn = 0.6;
constexpr double kSprint = 0.2;

using Values = std::vector<double>;

Values operator+(Values a, const Values& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The finger followed: from..to in steps.
Values follow(double from, double to, double step) {
    Values out;
    for (double s = from; step > 0 ? s <= to : s >= to; s += step) {
        out.push_back(s);
    }
    return out;
}

// Coasting from s at speed v with the damping, one value a frame, until the speed dies out or
// the next step would pass [lower, upper].
Values coast(double s, double v, double lower = -1e9, double upper = 1e9) {
    Values out;
    for (;;) {
        double next = v > 0 ? v - kDamping * kDt : v + kDamping * kDt;
        if (v * next < 0) {
            next = 0;
        }
        const double to = s + (v + next) * 0.5 * kDt;
        if (to < lower || to > upper) {
            return out;
        }
        out.push_back(s = to);
        if (std::fabs(next) < 1.1920929e-7) {
            return out;
        }
        v = next;
    }
}

// The quadratic ease-out from start to target over the return time; the last frame's value is
// clamped to [lower, upper].
Values easeBack(double start, double target, double lower, double upper) {
    Values out;
    const double change = target - start;
    for (int k = 1;; ++k) {
        const double left = kReturn - k * kDt;
        const double t = (kReturn - left) / kReturn;
        const double s = start + change * (2 * t - t * t);
        if (left > 0) {
            out.push_back(s);
        } else {
            out.push_back(std::min(upper, std::max(lower, s)));
            return out;
        }
    }
}

// A sprint at constant speed, landing on the target.
Values sprint(double start, double target) {
    Values out;
    const double speed = (target - start) / kSprint;
    double s = start;
    for (int k = 1; kSprint - k * kDt > 0; ++k) {
        out.push_back(s += speed * kDt);
    }
    out.push_back(target);
    return out;
}

struct Motion {
    const char* session;
    const char* scroller;
    std::function<Values()> expected;
    const char* indexChanges;  // the scroller's IX values, space-separated
};

void PrintTo(const Motion& motion, std::ostream* out) {
    *out << motion.session;
}

const Motion kMotions[] = {
    // Followed at 8 points a report after the 10-point start; released at 480 points per
    // second, under the limit, and coasting to a stop with the damping.
    {"slow_drag", "list", [] { return follow(16, 40, 8) + coast(40, 480); }, ""},
    // Released at 1200 points per second: limited to 3 windows a second.
    {"fast_flick", "list", [] { return follow(20, 80, 20) + coast(80, kSpeedLimit); }, ""},
    // Pulled past the top: coasting stops at the 80-point allowance, then an ease back to 0.
    {"overscroll", "list",
     [] {
         const Values thrown = coast(-60, -kSpeedLimit, -kAllowance);
         return follow(-20, -60, -20) + thrown + easeBack(thrown.back(), 0, 0, 1800);
     },
     ""},
    // 9 points stay under the threshold; the next 6 pass it and move the list by all 15.
    {"threshold", "list", [] { return Values{15} + coast(15, 0.5 * 540 + 0.5 * 360); }, ""},
    // Released at 720 points per second (above 120): a sprint to page 1 in 0.2 s.
    {"flip_over", "hpage", [] { return follow(-12, -24, -12) + sprint(-24, -320); }, "1"},
    // Slowed to 90 points a second before release: no flip; 0.34 of a page snaps back.
    {"flip_under", "hpage",
     [] {
         return follow(-12, -120, -12) + Values{-114, -108} + easeBack(-108, 0, -1280, 0);
     },
     ""},
    // 0.37 of a page back to page 0, 0.57 on to page 1.
    {"snap_under", "vpage", [] { return follow(16, 80, 8) + Values{74} + easeBack(74, 0, 0, 800); },
     ""},
    {"snap_over", "vpage",
     [] { return follow(16, 120, 8) + Values{114} + easeBack(114, 200, 0, 800); }, "1"},
};

struct Played {
    std::vector<std::string> lines;  // after the game is ready
    Values moves(const std::string& scroller) const {
        Values out;
        for (const std::string& line : lines) {
            std::istringstream words(line);
            std::string tag, name;
            double value;
            if (words >> tag >> name >> value && tag == "MV" && name == scroller) {
                out.push_back(value);
            }
        }
        return out;
    }
    std::string with(const std::string& tag, const std::string& scroller = "") const {
        std::string out;
        for (const std::string& line : lines) {
            const std::string prefix = tag + " " + scroller;
            if (line.compare(0, prefix.size(), prefix) == 0) {
                out += (out.empty() ? "" : " ") + line.substr(prefix.size());
            }
        }
        return out;
    }
};

class ScrollerReplay : public ::testing::Test {
  protected:
    zrtest::ScratchDir scratch{zrtest::ScratchDir::inBinaryDir("scrollerreplay")};
    const std::string root = scratch.path();

    // Plays the session (none for an empty name) for the frames; a screenshot when asked.
    Played play(const std::string& session, int frames, const std::string& screenshot = "") {
        const std::string dir = ZR_TEST_SOURCE_DIR "/ui/";
        std::vector<std::string> args = {
            "--dev",      "--headless", "--size", "320x480",     "--frames", std::to_string(frames),
            "--fixed-dt", "0.015625",   "--data", root + "/data"};
        if (!session.empty()) {
            args.insert(args.end(),
                        {"--replay", dir + "scroller_sessions/" + session + ".touches"});
        }
        if (!screenshot.empty()) {
            args.insert(args.end(), {"--screenshot", screenshot});
        }
        args.push_back(dir + "scroller_game");
        std::string output;
        const int status = zrtest::runProgram(ZR_PLAYER_EXE, args, root + "/output.txt", output);
        EXPECT_EQ(status, 0) << output;
        Played played;
        std::istringstream lines(output);
        std::string line;
        bool ready = false;
        while (std::getline(lines, line)) {
            if (ready) {
                played.lines.push_back(line);
            }
            ready = ready || line == "scrollgame: ready";
        }
        EXPECT_TRUE(ready) << output;
        return played;
    }
};

class ScrollerMotion : public ScrollerReplay, public ::testing::WithParamInterface<Motion> {};

TEST_P(ScrollerMotion, DistancePerMoveAndFrameFollowsTheFormulas) {
    const Motion& motion = GetParam();
    const Played played = play(motion.session, 220);
    const Values actual = played.moves(motion.scroller);
    const Values expected = motion.expected();
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 0.01) << "move " << i;
    }
    EXPECT_EQ(played.with("IX", std::string(motion.scroller) + " "), motion.indexChanges);
}

INSTANTIATE_TEST_SUITE_P(Sessions, ScrollerMotion, ::testing::ValuesIn(kMotions),
                         [](const ::testing::TestParamInfo<Motion>& info) {
                             return std::string(info.param.session);
                         });

TEST_F(ScrollerReplay, ADragTakesTheTouchFromTheRowsAndATapStillClicks) {
    EXPECT_EQ(play("capture", 12).with("CLICK"), "");
    // Out of the window and lifted there: the list let go of the drag but not of the touch.
    const Played out = play("drag_out", 12);
    EXPECT_EQ(out.with("CLICK"), "");
    EXPECT_EQ(out.moves("list").front(), -12) << "followed while inside";
    EXPECT_EQ(play("tap", 6).with("CLICK"), "list1");
}

// The pixel at (x, y) of the screenshot, y counted down from the top, as 0xRRGGBB.
unsigned colourAt(const engine::EngineImage& image, int x, int y) {
    const uint8_t* p = image.getData() + (static_cast<std::size_t>(y) * image.getWidth() + x) * 4;
    return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
}

// Rows of the list alternate red and blue from row 0; above the window's bottom edge (y 200 from
// the top) every pixel is that of the row there at the distance, below it nothing is drawn.
void expectListAt(const std::string& screenshot, double distance) {
    engine::EngineImage image;
    ASSERT_TRUE(image.initWithImageFile(screenshot));
    ASSERT_EQ(image.getWidth(), 320);
    for (int y = 2; y < 200; y += 4) {
        const double content = y + distance;
        if (std::fabs(content - 40 * std::round(content / 40)) < 1.5) {
            continue;  // a row edge
        }
        const int row = static_cast<int>(std::floor(content / 40));
        EXPECT_EQ(colourAt(image, 80, y), row % 2 == 0 ? 0xff0000u : 0x0000ffu)
            << "y " << y << ", row " << row;
    }
    // The buffered rows below the window are there but clipped away.
    for (int y = 201; y < 230; y += 4) {
        EXPECT_EQ(colourAt(image, 80, y), 0u) << "y " << y;
    }
}

TEST_F(ScrollerReplay, TheClippedListAtRestAndMidCoast) {
    play("", 3, root + "/rest.png");
    expectListAt(root + "/rest.png", 0);
    const Played played = play("fast_flick", 40, root + "/coast.png");
    const Values moves = played.moves("list");
    ASSERT_GT(moves.size(), 30u);
    ASSERT_GT(moves.back(), 300) << "mid-coast, well into the list";
    expectListAt(root + "/coast.png", moves.back());
}

}  // namespace

#endif
