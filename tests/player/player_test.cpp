// zrplayer run as its own process, the way a developer or a CI job runs it.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramRun.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"
#include "support/TestPicture.h"

namespace {

using zrtest::readFile;
using zrtest::writeFile;

// A test here starts the real player executable and judges it by exit status, printed text and the
// files it leaves. Tests run it through runDev for a headless source folder, or through player
// when they need other options. `output` holds the latest run's text, so a test checks it before
// it starts the next run.
class PlayerTest : public ::testing::Test {
  protected:
    // The path is absolute or relative as the build's macro gives it; the example is used in
    // place, while runs write below `root`.
    void SetUp() override { hello = std::string(ZR_EXAMPLES_DIR) + "/hello"; }

    /// Runs a program with the arguments; its exit status (-1 when it did not exit). Its output
    /// (both streams) is kept in `output`.
    int runProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv = {}) {
        // Runs in one test share the same output.txt, which is why earlier text can't be looked up
        // after a later run.
        return zrtest::runProgram(program, args, root + "/output.txt", output, extraEnv);
    }

    // The bare call adds no options of its own, so window runs, packages and usage errors go
    // through here.
    int player(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        return runProgram(ZR_PLAYER_EXE, args, env);
    }

    /// Headless run of a source folder with its own data folder.
    int runDev(const std::string& game, const std::vector<std::string>& more) {
        // The data folder is the same for the runs of one test, so a second run finds what the
        // first one stored there. The game goes last, after the caller's options, and it has to be
        // the single positional argument: two of them are a usage error.
        std::vector<std::string> args{"--dev", "--headless", "--data", root + "/data"};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(game);
        return player(args);
    }

    using Picture = zrtest::Picture;
    static Picture load(const std::string& path) { return Picture::load(path); }

    static const std::vector<uint8_t>& pixels(const Picture& picture) { return picture.rgba; }

    /// RGB of the pixel at (x, y), y down from the top.
    static std::vector<int> rgbAt(const Picture& picture, int x, int y) {
        // Four bytes per pixel, rows from the top. In a picture 480 wide, (20, 790) starts at byte
        // (790 * 480 + 20) * 4 = 1516880. The cast makes the product a size_t before it can
        // overflow an int. Nothing checks the range, so x and y must lie inside the picture.
        const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
        return {p[0], p[1], p[2]};
    }

    // Must stay above `root`: members are initialised in declaration order, and `root` takes its
    // value from this folder's path.
    zrtest::ScratchDir scratch{zrtest::ScratchDir::inBinaryDir("playertest")};
    const std::string root = scratch.path();
    std::string hello;
    std::string output;
};

TEST_F(PlayerTest, PlaysTheExampleHeadlessAndWritesTheLastFrame) {
    const std::string shot = root + "/hello.png";
    // ASSERT rather than EXPECT, because the picture loaded below exists only if the run got
    // through. The output is attached so that a failure shows what the player said.
    ASSERT_EQ(runDev(hello, {"--frames", "10", "--log-level", "debug", "--screenshot", shot}), 0)
        << output;
    Picture image = load(shot);
    // No --size was given, so this pins the default surface of 480x800.
    ASSERT_EQ(image.getWidth(), 480);
    ASSERT_EQ(image.getHeight(), 800);
    // The background colour, the white band at the bottom, the face in the middle.
    EXPECT_EQ(rgbAt(image, 20, 20), (std::vector<int>{32, 48, 96}));
    EXPECT_EQ(rgbAt(image, 20, 790), (std::vector<int>{240, 240, 240}));
    // The face is a drawn picture, so its colour is tested by range: much red and little blue,
    // which the background (32, 48, 96) fails on the red side.
    std::vector<int> centre = rgbAt(image, 240, 390);
    EXPECT_GT(centre[0], 150) << "no face in the middle";
    EXPECT_LT(centre[2], 100) << "no face in the middle";
    // Script output and the settings' log lines reach the terminal.
    EXPECT_NE(output.find("hello: running at 320x533"), std::string::npos) << output;
    // A source folder reports mode 1 and the version "dev"; the packaged run at the end of the
    // file reports mode 3 and a number.
    EXPECT_NE(output.find("mode[1] version[dev]"), std::string::npos) << output;
}

TEST_F(PlayerTest, TheSizeOptionSetsTheSurface) {
    const std::string shot = root + "/tablet.png";
    // The script sees a logical size, not the pixels, but the proportions are kept: 369 / 492 and
    // 768 / 1024 are both 0.75.
    ASSERT_EQ(runDev(hello, {"--size", "768x1024", "--frames", "2", "--screenshot", shot}), 0)
        << output;
    Picture image = load(shot);
    EXPECT_EQ(image.getWidth(), 768);
    EXPECT_EQ(image.getHeight(), 1024);
    EXPECT_NE(output.find("hello: running at 369x492"), std::string::npos) << output;
}

TEST_F(PlayerTest, FixedFramesGiveTheSamePictureEveryTime) {
    const std::string a = root + "/a.png";
    const std::string b = root + "/b.png";
    // With --fixed-dt the game time advances by 0.04 s a frame whatever the machine's speed, so
    // both runs animate through the same moments and can be compared byte for byte.
    ASSERT_EQ(runDev(hello, {"--frames", "25", "--fixed-dt", "0.04", "--screenshot", a}), 0)
        << output;
    ASSERT_EQ(runDev(hello, {"--frames", "25", "--fixed-dt", "0.04", "--screenshot", b}), 0)
        << output;
    EXPECT_EQ(pixels(load(a)), pixels(load(b)));
}

// Headless frames must not pile up in the driver: a long run ends with about the resident
// memory of a short one (unflushed, every frame added some 0.1 MB).
TEST_F(PlayerTest, ResidentMemoryStaysFlatOverALongHeadlessRun) {
    // Under AddressSanitizer freed memory waits in a quarantine of 256 MB, which would read as
    // growth: the player gets a small one (the option means nothing to other builds).
    const char* saved = std::getenv("ASAN_OPTIONS");
    // Copied before setenv, since changing the variable may invalidate the pointer getenv
    // returned. Below, `saved` serves just to tell an unset variable from an empty one.
    const std::string savedText = saved != nullptr ? saved : "";
    // The option is added behind the existing ones, joined by a colon: "a=1" becomes
    // "a=1:quarantine_size_mb=1", and an empty text gets no leading colon. Being last, it wins
    // over an earlier setting of the same option.
    setenv("ASAN_OPTIONS",
           (savedText + (savedText.empty() ? "" : ":") + "quarantine_size_mb=1").c_str(), 1);
    // Returns the peak resident memory of one run in KB. The check inside is an EXPECT because
    // ASSERT needs a function returning void; this also means that control comes back to the lines
    // that restore the environment.
    auto peakKb = [this](int frames) {
        long peak = 0;
        std::vector<std::string> args{"--dev",    "--headless",           "--data", root + "/data",
                                      "--frames", std::to_string(frames), hello};
        EXPECT_EQ(zrtest::runProgram(ZR_PLAYER_EXE, args, root + "/output.txt", output, {}, &peak),
                  0)
            << output;
        return peak;
    };
    // The short run measures start-up and the loaded game, so that the difference comes from the
    // 1900 additional frames.
    const long shortRun = peakKb(100);
    const long longRun = peakKb(2000);
    // Restored before the assertions below, as a failing ASSERT leaves the test at once and the
    // changed variable would stay for later tests in this process.
    if (saved != nullptr) {
        setenv("ASAN_OPTIONS", savedText.c_str(), 1);
    } else {
        unsetenv("ASAN_OPTIONS");
    }
    // A peak of 0 means nothing was measured, and the comparison below would then prove nothing.
    ASSERT_GT(shortRun, 0);
    // The limit is 16 MB. At 0.1 MB a frame, 1900 frames would add about 190 MB, so a leak of that
    // kind is far above it, while ordinary variation stays below.
    EXPECT_LT(longRun - shortRun, 16 * 1024)
        << "short " << shortRun << " KB, long " << longRun << " KB";
}

TEST_F(PlayerTest, ABrokenMainFailsTheRun) {
    // A main that doesn't parse, one that parses but raises, and one that isn't there. The null
    // text stands for the missing file.
    const std::pair<const char*, const char*> games[] = {
        {"syntax", "local x = = 1\n"},
        {"raises", "error('nothing to play')\n"},
        {"missing", nullptr},
    };
    for (const auto& game : games) {
        std::string folder = root + "/" + game.first;
        // The folders are made in the "missing" case too, so the run fails for want of main.lua
        // and not for want of a game folder.
        std::filesystem::create_directories(folder + "/script");
        if (game.second != nullptr) {
            writeFile(folder + "/script/main.lua", game.second);
        }
        // Status 1 is a game that could not run; a wrong command line gives 2.
        EXPECT_EQ(runDev(folder, {"--frames", "3"}), 1) << game.first << "\n" << output;
        EXPECT_NE(output.find("require 'main' failed"), std::string::npos) << output;
    }
}

// The exit status tells the two kinds of refusal apart: 1 when the command line is fine but the
// game can't be run, 2 when the command line itself is wrong. Asking for help counts as success.
TEST_F(PlayerTest, RefusesWhatItCannotRun) {
    // A source folder without --dev is not a package.
    EXPECT_EQ(player({"--headless", "--frames", "1", "--data", root + "/data", hello}), 1)
        << output;
    EXPECT_NE(output.find("not a package"), std::string::npos) << output;
    EXPECT_EQ(player({"--dev", "--headless", root + "/no-such-game"}), 1) << output;
    // Usage errors.
    EXPECT_EQ(player({}), 2);
    // In turn: a size without its height, a negative frame count, an unknown option, and two games
    // where one is allowed.
    EXPECT_EQ(player({"--size", "480", hello}), 2);
    EXPECT_EQ(player({"--frames", "-3", hello}), 2);
    EXPECT_EQ(player({"--bogus", hello}), 2);
    EXPECT_EQ(player({"--dev", hello, hello}), 2);
    EXPECT_EQ(player({"--help"}), 0);
    EXPECT_NE(output.find("usage: zrplayer"), std::string::npos);
}

TEST_F(PlayerTest, RecordThenReplayGivesTheSameFrame) {
    // A tap on the upper left sends the face there.
    const std::string taps = root + "/taps.txt";
    // The comment line must be skipped by the reader. The finger goes down at (100, 150) and is
    // lifted at (101, 151), so the last position differs from the first.
    writeFile(taps,
              "# a tap\n"
              "4 began 0 100 150\n"
              "5 moved 0 101 151\n"
              "6 ended 0 101 151\n");
    const std::string recorded = root + "/recorded.txt";
    const std::string first = root + "/first.png";
    const std::string again = root + "/again.png";
    const std::string untouched = root + "/untouched.png";
    // Replaying and recording at once: the touches fed from the hand-written file are written out
    // again as the game receives them. The recording thus has known contents without a real
    // finger.
    ASSERT_EQ(runDev(hello, {"--frames", "30", "--replay", taps, "--record", recorded,
                             "--screenshot", first}),
              0)
        << output;
    std::string text = readFile(recorded);
    // The search starts anywhere in the text, so header lines may come before, but the three
    // touches have to follow one another directly.
    EXPECT_NE(text.find("4 began 0 100 150\n5 moved 0 101 151\n6 ended 0 101 151\n"),
              std::string::npos)
        << text;
    ASSERT_EQ(runDev(hello, {"--frames", "30", "--replay", recorded, "--screenshot", again}), 0)
        << output;
    // A run without touches is the control. Had the player ignored its replay file, `first` and
    // `again` would still be equal, and only the difference from this picture shows that the tap
    // did something.
    ASSERT_EQ(runDev(hello, {"--frames", "30", "--screenshot", untouched}), 0) << output;

    Picture a = load(first);
    EXPECT_EQ(pixels(a), pixels(load(again)));
    EXPECT_NE(pixels(a), pixels(load(untouched)));
    // The face is where the finger was (frame pixels, y down).
    std::vector<int> atTap = rgbAt(a, 101, 151);
    EXPECT_GT(atTap[0], 150);
    EXPECT_LT(atTap[2], 100);
}

TEST_F(PlayerTest, ABadReplayFileIsRefused) {
    const std::string bad = root + "/bad.txt";
    writeFile(bad, "1 began 0 10 10\n2 wiggled 0 10 10\n");
    EXPECT_EQ(runDev(hello, {"--frames", "3", "--replay", bad}), 1);
    EXPECT_NE(output.find("bad.txt:2"), std::string::npos) << output;
}

/// A game whose script subscribes to the accelerometer with the distance and prints every
/// reading it gets ("accel-test: ..." lines); a touch ends the subscription.
std::string accelerometerGame(const std::string& folder, double distance) {
    // The macro is joined to its neighbours at compile time, so it must be a string literal. In
    // the script, `id` is declared on a line of its own before it is assigned: in `local id =
    // accel:open(...)` the callback would see a global `id`, which is nil, because a Lua local
    // isn't in scope until its statement ends. Event 0 is the touch going down; it closes the
    // subscription and prints the summed readings, after which the callback has nothing more to
    // print.
    writeFile(folder + "/script/main.lua",
              "dofile('" ZR_TEST_SOURCE_DIR
              "/lua/support/prelude.lua')\n"
              "local accel = ZrAccelerometer\n"
              "accel:setDistance(" +
                  std::to_string(distance) +
                  ")\n"
                  "local id\n"
                  "id = accel:open(0, function(a)\n"
                  "    print(string.format('accel-test: %d got %g %g %g %g', id, a.x, a.y, a.z,\n"
                  "        a.timestamp))\n"
                  "end)\n"
                  "print('accel-test: subscribed ' .. id)\n"
                  "local scene = EngineScene:node()\n"
                  "local layer = EngineLayerColor:create(EngineColor4B:create(0, 0, 0, 255))\n"
                  "layer:registerScriptTouchHandler(function(event)\n"
                  "    if event == 0 then\n"
                  "        accel:close(id)\n"
                  "        local all = accel:getAllZrAcceleration()\n"
                  "        print(string.format('accel-test: closed, sums %g %g %g %g', all.x,\n"
                  "            all.y, all.z, all.timestamp))\n"
                  "    end\n"
                  "    return true\n"
                  "end)\n"
                  "layer:setTouchEnabled(true)\n"
                  "scene:addChild(layer)\n"
                  "EngineDirector:getInstance():runWithScene(scene)\n");
    return folder;
}

/// The game's "accel-test: " lines, in order, without the prefix.
std::vector<std::string> accelerometerLines(const std::string& output) {
    std::vector<std::string> lines;
    const std::string prefix = "accel-test: ";
    size_t at = 0;
    // Each round continues from the end of the line just taken. With the 12-character prefix found
    // at 10 and the newline at 34, the text starts at 22 and is 34 - 10 - 12 = 12 long, enough for
    // "subscribed 1". A last line without a newline gives npos: substr then stops at the end of
    // the text and the next find ends the loop.
    while ((at = output.find(prefix, at)) != std::string::npos) {
        size_t end = output.find('\n', at);
        lines.push_back(output.substr(at + prefix.size(), end - at - prefix.size()));
        at = end;
    }
    return lines;
}

TEST_F(PlayerTest, ReplayedReadingsReachTheScriptSubscriptionAndAreRecorded) {
    // With a distance of 0.5, some readings in the session reach the callback and some don't.
    const std::string game = accelerometerGame(root + "/tilting", 0.5);
    const std::string session = root + "/session.txt";
    writeFile(session,
              "# below the distance, at it, past it negatively, a tap, then a closed sensor\n"
              "1 accel 0.1 0.2 0.3 1\n"
              "2 accel 0.5 0 0 2\n"
              "3 accel 0 -0.7 0 3\n"
              "5 began 0 100 100\n"
              "5 ended 0 100 100\n"
              "6 accel 1 1 1 6\n");
    // Frame 1 stays below 0.5 and isn't reported; frame 2 is exactly at it and counts; frame 3
    // counts by size, its sign ignored. The sums still include the unreported reading: x 0.1 + 0.5
    // = 0.6, y 0.2 - 0.7 = -0.5, z 0.3. The 6 at the end is the timestamps 1 + 2 + 3, not the
    // reading of frame 6, which comes after the subscription is closed.
    const std::vector<std::string> expected = {
        "subscribed 1",
        "1 got 0.5 0 0 2",
        "1 got 0 -0.7 0 3",
        "closed, sums 0.6 -0.5 0.3 6",
    };
    const std::string recorded = root + "/recorded.txt";
    // Eight frames, 0 to 7, so that frame 6 is really played and its silence means something.
    ASSERT_EQ(runDev(game, {"--frames", "8", "--replay", session, "--record", recorded}), 0)
        << output;
    EXPECT_EQ(accelerometerLines(output), expected) << output;
    const std::string text = readFile(recorded);
    // The reading of frame 1 is in the recording although the script never got it: what is
    // recorded is the input, before the distance sorts it.
    EXPECT_NE(text.find("1 accel 0.1 0.2 0.3 1\n2 accel 0.5 0 0 2\n3 accel 0 -0.7 0 3\n5 began"),
              std::string::npos)
        << text;

    // Played from the recording instead of the hand-written session, the game has to print the
    // same lines, so nothing it depends on was lost in writing.
    ASSERT_EQ(runDev(game, {"--frames", "8", "--replay", recorded}), 0) << output;
    EXPECT_EQ(accelerometerLines(output), expected) << "the recording replays the same";
}

TEST_F(PlayerTest, AWindowTiltsTheDeviceWithTheArrowKeysOneReadingAFrame) {
    // No key is held: the device lies flat, and the readings carry the game time.
    const std::string game = accelerometerGame(root + "/flat", 0);
    const std::string recorded = root + "/flat.txt";
    // Calls player directly because runDev would add --headless. The distance of 0 lets a device
    // at rest report in every frame, and the fixed step makes the timestamps 0, 0.03 and 0.06.
    ASSERT_EQ(player({"--dev", "--frames", "3", "--fixed-dt", "0.03", "--data", root + "/data",
                      "--record", recorded, game}),
              0)
        << output;
    EXPECT_EQ(accelerometerLines(output),
              (std::vector<std::string>{"subscribed 1", "1 got 0 0 1 0", "1 got 0 0 1 0.03",
                                        "1 got 0 0 1 0.06"}))
        << output;
    // The readings made from the keys are recorded with their frame numbers, in the same form as
    // replayed ones.
    EXPECT_NE(readFile(recorded).find("0 accel 0 0 1 0\n1 accel 0 0 1 0.03\n2 accel 0 0 1 0.06\n"),
              std::string::npos);
}

TEST_F(PlayerTest, AMalformedReadingEndsTheRunNamingItsLine) {
    const std::string game = accelerometerGame(root + "/broken", 0);
    const std::string bad = root + "/bad-accel.txt";
    // The third line has three values where four are needed. The two before it are valid and
    // belong to earlier frames, so a player that read the file as it went would already have
    // started the game.
    writeFile(bad, "1 accel 0 0 1 0\n2 began 0 5 5\n3 accel 0.5 0.5 1\n");
    EXPECT_EQ(runDev(game, {"--frames", "5", "--replay", bad}), 1) << output;
    EXPECT_NE(output.find("bad-accel.txt:3: expected FRAME accel X Y Z TIMESTAMP"),
              std::string::npos)
        << output;
    // Not even the "subscribed" line is there, which main prints as soon as it is loaded.
    EXPECT_TRUE(accelerometerLines(output).empty()) << "the game never started";
}

/// A loopback HTTP address that takes requests and never answers them. A thread keeps
/// what arrives and writes a marker file once a request's headers are in.
class SilentServer {
  public:
    // The socket is listening and the port known before the constructor returns, so url() can be
    // used at once. A client that connects before the thread accepts it waits in the listen queue.
    explicit SilentServer(std::string marker) : marker_(std::move(marker)) {
        // Close-on-exec keeps the socket out of the player process that the test starts; otherwise
        // the child would hold it open as well.
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroed, so the port is 0 and the system picks a free one. getsockname below reads back
        // which, and parallel tests don't collide on a fixed number.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(listen_, 4) == 0 &&
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
        // Started last, since serve() uses the socket set up above.
        thread_ = std::thread([this] { serve(); });
    }
    ~SilentServer() {
        // Joins the thread before the socket is closed, so serve() never polls a closed
        // descriptor; destroying a thread that is still joinable would also end the program.
        received();
        ::close(listen_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    /// Everything received, once the client has closed its connection (or after a deadline).
    std::string received() {
        // Asks the thread to end and waits for it. The bytes are read after the join, so they need
        // no lock. A second call, as the destructor makes, finds nothing to join and returns the
        // same text.
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        return bytes_;
    }

  private:
    // Handles one connection: it waits for a client, then collects what that client sends until it
    // closes, an error occurs or 60 seconds are over. Nothing is ever written back, so the
    // client's request stays unanswered.
    void serve() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int client = -1;
        bool marked = false;
        while (std::chrono::steady_clock::now() < deadline) {
            // Watches the listening socket until there is a client, and from then on the client
            // alone.
            pollfd p{client >= 0 ? client : listen_, POLLIN, 0};
            // The wait is 10 ms at most, so a request to stop is noticed soon even when nobody
            // connects.
            if (::poll(&p, 1, 10) <= 0) {
                // Once asked to stop, only a connection that is still open is waited for.
                if (stop_ && client < 0) {
                    break;
                }
                continue;
            }
            if (client < 0) {
                // Goes back to poll before reading, so the read below doesn't block. If accept
                // fails, `client` stays negative and the loop waits for the next connection.
                client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                continue;
            }
            char buffer[4096];
            ssize_t got = ::read(client, buffer, sizeof buffer);
            // Zero means the client closed its side, a negative value an error; either way there
            // is no more to collect.
            if (got <= 0) {
                break;
            }
            bytes_.append(buffer, static_cast<size_t>(got));
            // Searches the whole text, not just the new piece, because the blank line that ends
            // the headers can be split between two reads. `marked` makes the marker a single
            // write.
            if (!marked && bytes_.find("\r\n\r\n") != std::string::npos) {
                zrtest::writeFile(marker_, "in\n");
                marked = true;
            }
        }
        if (client >= 0) {
            ::close(client);
        }
    }

    std::string marker_;
    int listen_ = -1;
    int port_ = 0;
    // Atomic because the test's thread sets it while serve() reads it.
    std::atomic<bool> stop_{false};
    // Stays empty until the constructor's body assigns it, by which time `bytes_` below has been
    // constructed too.
    std::thread thread_;
    std::string bytes_;
};

TEST_F(PlayerTest, EndsCleanlyWithAnErrorReportStillOnItsWay) {
    // Frame 1 raises an error, whose report goes to an address that never answers; frame 2
    // waits until the report's request has arrived there; then the run ends.
    const std::string marker = root + "/report-arrived";
    SilentServer server(marker);
    const std::string folder = root + "/reporting";
    // The function runs once a frame. The first call raises the error; the second loops inside the
    // script until the server's marker file can be opened, at most about 30 seconds, and so holds
    // the main thread in frame 2. With --frames 2 the run then ends while the request is still
    // waiting for its answer.
    writeFile(folder + "/script/main.lua",
              "local info = AppInformation:getInstance()\n"
              "info.catch_lua_error_in_c = true\n"
              "info.enable_lua_error_alert = false\n"
              "info.error_submit_url = '" +
                  server.url("/vms/lua_error_tracker.php") +
                  "'\n"
                  "local calls = 0\n"
                  "EngineScheduler:getInstance():scheduleScriptFunc(function()\n"
                  "    calls = calls + 1\n"
                  "    if calls == 1 then error('reported while the player ends') end\n"
                  "    local deadline = os.time() + 30\n"
                  "    while calls == 2 and os.time() < deadline do\n"
                  "        local arrived = io.open('" +
                  marker +
                  "')\n"
                  "        if arrived then arrived:close() break end\n"
                  "    end\n"
                  "end, 0, false)\n"
                  "print('reporting: main done')\n");
    // Neither the script error nor the unanswered request may change the exit status or keep the
    // player from ending.
    ASSERT_EQ(runDev(folder, {"--frames", "2"}), 0) << output;
    EXPECT_NE(output.find("reporting: main done"), std::string::npos) << output;
    // Shows that the report was given to a worker; the next test expects no such line.
    EXPECT_NE(output.find("worker[2] task["), std::string::npos) << output;
    // Words that a sanitizer, the C library or a crash would leave in the output, looked for in
    // addition to the exit status.
    for (const char* fault : {"Sanitizer", "runtime error", "invalid pointer", "Segmentation"}) {
        EXPECT_EQ(output.find(fault), std::string::npos) << output;
    }
    // The player has exited, so its connection is closed and the wait for the thread is short.
    std::string request = server.received();
    // rfind with position 0 asks whether the text begins with this, without searching further.
    EXPECT_EQ(request.rfind("POST /vms/lua_error_tracker.php ", 0), 0u) << request;
    // The marker was there, so frame 2 went on because the request had arrived.
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST_F(PlayerTest, NoErrorReportKeepsScriptErrorsFromTheServer) {
    const std::string marker = root + "/report-arrived";
    SilentServer server(marker);
    const std::string folder = root + "/unreported";
    // Here the error is raised in every frame, and the script itself still names a server to
    // report to. The command-line option has to win over that.
    writeFile(folder + "/script/main.lua",
              "local info = AppInformation:getInstance()\n"
              "info.catch_lua_error_in_c = true\n"
              "info.error_submit_url = '" +
                  server.url("/vms/lua_error_tracker.php") +
                  "'\n"
                  "EngineScheduler:getInstance():scheduleScriptFunc(function()\n"
                  "    error('kept at home')\n"
                  "end, 0, false)\n");
    ASSERT_EQ(runDev(folder, {"--frames", "3", "--no-error-report"}), 0) << output;
    // Turning the report off must not hide the error from the terminal.
    EXPECT_NE(output.find("kept at home"), std::string::npos) << output;
    EXPECT_EQ(output.find("worker["), std::string::npos) << output;
    // Nobody connected, so the thread stops at its next 10 ms pause and the text is empty.
    EXPECT_EQ(server.received(), "");
}

TEST_F(PlayerTest, TheDefaultDataFolderIsPerGameUnderTheUsersDataHome) {
    const std::string home = root + "/xdg";
    // No --data here, since the default is what is being tested. XDG_DATA_HOME points into the
    // scratch folder, which keeps the run out of the user's own data.
    ASSERT_EQ(player({"--dev", "--headless", "--frames", "1", hello}, {"XDG_DATA_HOME=" + home}), 0)
        << output;
    EXPECT_TRUE(std::filesystem::exists(home + "/zrplayer/hello-dev/setting"));
    // The boot made the external asset folder inside it.
    EXPECT_TRUE(
        std::filesystem::is_directory(home + "/zrplayer/hello-dev/.com.halvane.qlm/release"));
}

TEST_F(PlayerTest, RunsInAWindowToo) {
    // SDL's offscreen driver (set for every test) needs no display.
    const std::string shot = root + "/window.png";
    // Leaves out --headless, and therefore can't use runDev. The surface must have the default
    // width in a window as well.
    ASSERT_EQ(player({"--dev", "--frames", "3", "--fixed-dt", "0.03", "--data", root + "/data",
                      "--screenshot", shot, hello}),
              0)
        << output;
    EXPECT_EQ(load(shot).getWidth(), 480);
}

#ifdef ZR_ZRPACK_EXE
// Built only where the packing tool is part of the build, as the test needs its executable. It
// packs the example, runs the package without --dev and compares the result with a run from
// source.
TEST_F(PlayerTest, APackagedGameRunsInReleaseModeAndLooksTheSame) {
    const std::string package = root + "/package";
    ASSERT_EQ(runProgram(ZR_ZRPACK_EXE, {hello, package}), 0) << output;
    const std::string released = root + "/release.png";
    const std::string developed = root + "/dev.png";
    // The package gets a data folder of its own, so it can't pick up anything a source run stored.
    ASSERT_EQ(player({"--headless", "--frames", "20", "--log-level", "debug", "--data",
                      root + "/release-data", "--screenshot", released, package}),
              0)
        << output;
    EXPECT_NE(output.find("mode[3] version[224]"), std::string::npos) << output;
    // The scripts in the package are encrypted: none of main's text is readable there.
    bool plain = false;
    // Looks for a name that the example's main uses, in each regular file of the package; a single
    // hit means that script text was stored readable. Folders are skipped, having no contents to
    // read.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(package)) {
        if (entry.is_regular_file() &&
            readFile(entry.path().string()).find("registerScriptTouchHandler") !=
                std::string::npos) {
            plain = true;
        }
    }
    EXPECT_FALSE(plain);
    // Both runs stop after 20 frames and neither gives --fixed-dt, so equal pictures also rely on
    // headless runs advancing by the same step by default.
    ASSERT_EQ(runDev(hello, {"--frames", "20", "--screenshot", developed}), 0) << output;
    EXPECT_EQ(pixels(load(released)), pixels(load(developed)));
}
#endif

}  // namespace
