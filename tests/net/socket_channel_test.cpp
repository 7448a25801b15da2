// The socket channel against the real socket.io 0.9 server, in threaded and unthreaded mode:
// one table of scripted server behaviours and the messages a script then reads, frame by
// frame, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SocketTestSupport.h"
#include "app/PlatformTool.h"

using sockettest::eventPacket;
using sockettest::eventText;
using sockettest::Mode;
using sockettest::Msg;

namespace {

// text matters only for Send; the runner ignores it for Close, which the table fills with an empty
// string.
struct Step {
    enum Kind { Send, Close } kind;
    std::string text;
};

Step send(const std::string& packet) {
    return {Step::Send, packet};
}

// Has the server write one frame of exactly these bytes (and pad more "a"s).
Step raw(const std::string& bytes, bool binary = false, int pad = 0) {
    // Base64 lets the packet's JSON carry bytes that a JSON string can't hold as they are, such as
    // the zero byte and the invalid UTF-8 in the table. Line breaks are stripped because a bare
    // newline inside a JSON string would make it invalid.
    std::string b64 = PlatformTool::base64_encode(bytes);
    b64.erase(std::remove(b64.begin(), b64.end(), '\n'), b64.end());
    // pad travels as a count, so a frame of 16 MiB is asked for with a short packet and only the
    // reply is large.
    std::string options = "{\"b64\":\"" + b64 + "\",\"pad\":" + std::to_string(pad) +
                          ",\"binary\":" + (binary ? "true" : "false") + "}";
    return send(eventPacket("raw", "[" + options + "]"));
}

// Echoed after a bad frame: the channel still works and nothing else came before it.
const Step kSentinel = send(eventPacket("echo", "[\"after\"]"));
const Msg kSentinelEcho{5, eventText("echo", "[\"after\"]")};

// One row of the table: steps are all carried out first, then expected is read in order, and state
// is what the client must report at the end. Any state other than kConnected also makes the test
// check that the channel can be reopened.
struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Msg> expected;
    int state;
};

// GoogleTest finds this by argument lookup and uses it to print the parameter. Without it a
// failure would dump the whole structure, including expected texts of up to 16 MiB.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const int kConnected = SioClient::kStateConnected;

std::vector<Case> cases() {
    const std::string mebibyte(1 << 20, 'a');
    // The two largest rows pin the limit from both sides: "3:::" is 4 bytes, so a pad of (16 <<
    // 20) - 4 gives a frame of exactly 16777216 bytes, which arrives, and one more byte ends the
    // channel with a kind-7 message. In the zero-byte row the length 9 is passed explicitly, since
    // a plain literal would stop at the zero.
    return {
        {"EventEcho",
         {send(eventPacket("echo", "[\"hi\",{\"n\":1}]"))},
         {{5, eventText("echo", "[\"hi\",{\"n\":1}]")}},
         kConnected},
        {"MessageEventJsonInOrder",
         {send("3:::hello"), send(eventPacket("echo", "[1]")), send("4:::{\"a\":[1,2]}")},
         {{3, "hello"}, {5, eventText("echo", "[1]")}, {4, "{\"a\":[1,2]}"}},
         kConnected},
        {"Ack", {send("5:7+::{\"name\":\"ackme\",\"args\":[7]}")}, {{6, "7+[7]"}}, kConnected},
        {"ServerEvents",
         {send(eventPacket("burst", "[{\"count\":3}]"))},
         {{5, eventText("tick", "[{\"i\":0}]")},
          {5, eventText("tick", "[{\"i\":1}]")},
          {5, eventText("tick", "[{\"i\":2}]")}},
         kConnected},
        {"ServerDisconnect",
         {send(eventPacket("bye"))},
         {{0, "server closed"}},
         SioClient::kStateClosed},
        {"LocalClose", {{Step::Close, ""}}, {{0, "active closed"}}, SioClient::kStateClosed},
        {"ErrorPacket", {raw("7:::1+0")}, {{7, "1+0"}}, SioClient::kStateError},
        {"TcpDropMidFrame",
         {send(eventPacket("drop"))},
         {{0, "server closed"}},
         SioClient::kStateClosed},
        // Bad input: each frame is followed by an echo that must come next.
        {"NoColonKeepsTheType", {raw("3"), kSentinel}, {{3, ""}, kSentinelEcho}, kConnected},
        {"TwoColonsEmptyData", {raw("5::"), kSentinel}, {{5, ""}, kSentinelEcho}, kConnected},
        {"UnknownTypeIgnored", {raw("hello"), kSentinel}, {kSentinelEcho}, kConnected},
        {"EmptyFrameIgnored", {raw(""), kSentinel}, {kSentinelEcho}, kConnected},
        {"BinaryFrameIgnored", {raw("5:::{}", true), kSentinel}, {kSentinelEcho}, kConnected},
        {"InvalidUtf8PassedOn",
         {raw("3:::\xff\xfe\xc3"), kSentinel},
         {{3, "\xff\xfe\xc3"}, kSentinelEcho},
         kConnected},
        {"ZeroByteCutsTheText",
         {raw(std::string("3:::ab\0cd", 9)), kSentinel},
         {{3, "ab"}, kSentinelEcho},
         kConnected},
        {"OneMebibyteFrame",
         {raw("3:::", false, 1 << 20), kSentinel},
         {{3, mebibyte}, kSentinelEcho},
         kConnected},
        {"FrameOfTheLargestMessage",
         {raw("3:::", false, (16 << 20) - 4), kSentinel},
         {{3, std::string((16 << 20) - 4, 'a')}, kSentinelEcho},
         kConnected},
        {"FrameOverTheLargestMessage",
         {raw("3:::", false, (16 << 20) - 3)},
         {{7, "message over 16 MiB"}},
         SioClient::kStateError},
    };
}

class SocketChannelTest : public ::testing::TestWithParam<std::tuple<Mode, Case>> {
  protected:
    void SetUp() override { driver.reset(); }
    void TearDown() override { driver.reset(); }
    // GetParam() is already valid while members are initialised, so the mode is fixed before SetUp
    // runs.
    sockettest::SocketDriver driver{std::get<0>(GetParam())};
};

TEST_P(SocketChannelTest, Sequence) {
    const Case& c = std::get<1>(GetParam());
    // No row expects "onConnected", so that message has to be consumed by the time this returns.
    driver.openShared();
    for (const Step& step : c.steps) {
        if (step.kind == Step::Close) {
            driver.client()->close();
        } else {
            // 0 means the packet was accepted. Nothing is read between sends, so rows with several
            // steps also check that replies keep their order while more are on the way.
            EXPECT_EQ(driver.client()->sendData(step.text.c_str()), 0);
        }
    }
    for (const Msg& expected : c.expected) {
        EXPECT_EQ(driver.next(), expected);
    }
    // Catches surplus messages, such as a second close notice or a reply to a frame that should
    // have been ignored, which the loop above would not notice.
    EXPECT_EQ(driver.idle(std::chrono::milliseconds(100)), std::vector<Msg>{});
    EXPECT_EQ(driver.client()->getState(), c.state);
    if (c.state != kConnected) {
        EXPECT_TRUE(driver.threadGone());
        EXPECT_TRUE(driver.client()->isCanConnect());
        // 1 means refused. The text must also not be kept for later: if "late" were sent after the
        // reopening, its echo would come before "again" and fail the last check.
        EXPECT_EQ(driver.client()->sendData("3:::late"), 1);
        // And the channel opens again.
        driver.openShared();
        EXPECT_EQ(driver.client()->sendData("3:::again"), 0);
        EXPECT_EQ(driver.next(), (Msg{3, "again"}));
    }
}

// Each row runs once per mode, so a new row in cases() adds two tests.
INSTANTIATE_TEST_SUITE_P(Table, SocketChannelTest,
                         ::testing::Combine(::testing::Values(Mode::Threaded, Mode::Unthreaded),
                                            ::testing::ValuesIn(cases())),
                         [](const ::testing::TestParamInfo<std::tuple<Mode, Case>>& info) {
                             // Mode and row name form the test name, for example a mode name
                             // followed by "_Ack". GoogleTest accepts only letters, digits and
                             // underscores here and needs names to be unique, which binds the name
                             // field of new rows.
                             return std::string(sockettest::modeName(std::get<0>(info.param))) +
                                    "_" + std::get<1>(info.param).name;
                         });

}  // namespace
