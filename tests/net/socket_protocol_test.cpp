// The socket channel's protocol details: handshake and packet parsing, the path it opens,
// heartbeats, the close status, refused connects and sends, the empty queue.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "SocketTestSupport.h"
#include "net/SioPacket_private.h"

using sockettest::eventPacket;
using sockettest::Mode;
using sockettest::Msg;
using sockettest::SioServer;
using sockettest::SocketModeTest;

namespace {

TEST(SioHandshakeParse, Table) {
    // The heartbeat is the second field. 12345678901 is expected as 1234567890, its first ten
    // digits, and 9999999999 is held at the int maximum. A 200-character sid is cut to 128 and
    // stays usable, but its heartbeat then reads 0.
    struct Row {
        std::string reply;
        std::string sid;
        int heartbeat;
        bool usable;
    } rows[] = {
        {"abc:60:60:websocket", "abc", 60, true},
        {"ab:60", "ab", 60, true},
        {"K3x-_.~9:25:60:websocket,xhr-polling", "K3x-_.~9", 25, true},
        {"abc", "abc", 0, true},
        {"abc:", "abc", 0, true},
        {"abc:x1", "abc", 0, true},
        {"abc:12345678901", "abc", 1234567890, true},
        {"abc:9999999999", "abc", 2147483647, true},
        {"", "", 0, false},
        {":60", "", 60, false},
        {"a b:60", "a b", 60, false},
        {"a/../b:60", "a/../b", 60, false},
        {std::string(200, 's') + ":60", std::string(128, 's'), 0, true},
    };
    for (const Row& row : rows) {
        SioHandshake h = parseSioHandshake(row.reply.data(), row.reply.size());
        // The sid is compared by its length, so the test doesn't count on a terminating null.
        EXPECT_EQ(std::string(h.sid, h.sidLength), row.sid) << row.reply;
        EXPECT_EQ(h.heartbeatTimeout, row.heartbeat) << row.reply;
        EXPECT_EQ(h.sidUsable, row.usable) << row.reply;
    }
}

TEST(SioPacketClassify, Table) {
    // The offset points just past the third colon, or to the packet's end if there are fewer. For
    // 3:1::x:y that is 5, and the colon inside the data is not counted. The row with an embedded
    // null is built with length 6 so that its tail is kept.
    struct Row {
        std::string packet;
        char type;
        size_t offset;
    } rows[] = {
        {"5:::{\"name\":\"a\"}", '5', 4},
        {"2::", '2', 3},
        {"1::", '1', 3},
        {"6:::1+[7]", '6', 4},
        {"3:1::x:y", '3', 5},
        {"0", '0', 1},
        {"", '\0', 0},
        {"7:::", '7', 4},
        {std::string("3:\0::z", 6), '3', 5},
        {"9:::x", '9', 4},
    };
    for (const Row& row : rows) {
        SioPacket p = classifySioPacket(row.packet.data(), row.packet.size());
        EXPECT_EQ(p.type, row.type) << row.packet;
        EXPECT_EQ(p.dataOffset, row.offset) << row.packet;
    }
}

class SocketProtocolTest : public SocketModeTest {};

TEST_P(SocketProtocolTest, OpensThePathPrefixFollowedByTheSid) {
    ZrSocketClient* client = driver.client();
    driver.open(SioServer::shared().url("/handshake?reply=abc:60:60:websocket"),
                SioServer::shared().port(), "/hang/1/websocket/");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const std::string expected = "/hang/1/websocket/abc\n";
    std::string upgrades;
    // Only the tail is compared, as the server is shared and its record may hold earlier upgrades.
    // The size check comes first because the unsigned subtraction would wrap on a shorter record,
    // and compare would throw.
    auto opened = [&] {
        return upgrades.size() >= expected.size() &&
               upgrades.compare(upgrades.size() - expected.size(), expected.size(), expected) == 0;
    };
    // Frames keep running while the record is polled, and none of them may deliver a message
    // before the connection is up.
    while (!opened() && std::chrono::steady_clock::now() < deadline) {
        Msg ignored{};
        EXPECT_FALSE(driver.frame(&ignored)) << ignored;
        upgrades = sockettest::serverRecord("/upgrades");
    }
    EXPECT_TRUE(opened()) << upgrades;
    EXPECT_EQ(client->getHeartbeatTimeout(), 60);
    // Connecting: a second connect is refused and changes nothing.
    EXPECT_TRUE(client->isConnecting());
    EXPECT_FALSE(client->isCanConnect());
    EXPECT_EQ(client->connect(), 0);
    client->connectByThread(5);
    EXPECT_TRUE(client->isConnecting());
    client->close();
    // Closing while still connecting reports the same message as closing an open connection.
    EXPECT_EQ(driver.next(), (Msg{0, "active closed"}));
    EXPECT_TRUE(client->isClosed());
    EXPECT_TRUE(driver.threadGone());
}

TEST_P(SocketProtocolTest, HeartbeatsAnsweredOverSeveralIntervals) {
    driver.openShared();
    // The server beats every 0.3 s and gives up on a client 5 s after a beat it left unanswered.
    EXPECT_EQ(driver.idle(std::chrono::milliseconds(1500)), std::vector<Msg>{});
    EXPECT_EQ(driver.client()->sendData(eventPacket("heartbeats").c_str()), 0);
    Msg m = driver.next();
    EXPECT_EQ(m.type, 5);
    const std::string prefix = "{\"name\":\"heartbeats\",\"args\":[";
    ASSERT_EQ(m.str.compare(0, prefix.size(), prefix), 0) << m.str;
    // The prefix ends at the bracket, so atoi reads the first argument and stops after its digits.
    // Asking for three of about five beats leaves room for timing.
    EXPECT_GE(std::atoi(m.str.c_str() + prefix.size()), 3) << m.str;
    EXPECT_EQ(driver.client()->getState(), SioClient::kStateConnected);
}

TEST_P(SocketProtocolTest, LocalCloseSendsGoingAway) {
    driver.openShared();
    // Taken before the close, so the comparison at the end sees only what this test added to the
    // shared server's record.
    std::string before = sockettest::serverRecord("/closes");
    driver.client()->close();
    EXPECT_EQ(driver.next(), (Msg{0, "active closed"}));
    EXPECT_TRUE(driver.threadGone());
    // A second close does nothing.
    driver.client()->close();
    EXPECT_EQ(driver.idle(std::chrono::milliseconds(50)), std::vector<Msg>{});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string after = before;
    // The server notes the close in its own time, so the record is polled until it changes or ten
    // seconds pass.
    while (after == before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        after = sockettest::serverRecord("/closes");
    }
    // 1001 is WebSocket's going-away status. Exact equality also rules out a second recorded
    // close.
    EXPECT_EQ(after, before + "1001\n");
}

TEST_P(SocketProtocolTest, NothingToSendOrReadBeforeAConnection) {
    ZrSocketClient* client = driver.client();
    EXPECT_EQ(client->getFirstMessageInLua(), nullptr);
    // Here 1 means the send was refused; an accepted send returns 0, as in the heartbeat test.
    EXPECT_EQ(client->sendData("3:::nobody"), 1);
    EXPECT_EQ(client->runWithOutThread(), 0);
    EXPECT_FALSE(client->isConnected());
}

// Runs the parameterised tests above once per mode. SocketThreadTest stays outside, since it
// concerns the thread alone.
INSTANTIATE_TEST_SUITE_P(Modes, SocketProtocolTest,
                         ::testing::Values(Mode::Threaded, Mode::Unthreaded),
                         sockettest::modeParamName);

TEST(SocketThreadTest, CloseDuringASlowHandshakeEndsTheThread) {
    sockettest::SocketDriver driver(Mode::Threaded);
    driver.reset();
    driver.open(SioServer::shared().url("/socket.io/1/?slow=5000"), SioServer::shared().port());
    EXPECT_TRUE(driver.client()->isConnecting());
    driver.client()->close();
    EXPECT_TRUE(driver.client()->isClosed());
    // The three-second limit is shorter than the slow handshake, so the thread must end because of
    // the close and not because the reply arrived.
    EXPECT_TRUE(driver.threadGone(std::chrono::seconds(3)));
    EXPECT_EQ(driver.idle(std::chrono::milliseconds(50)), (std::vector<Msg>{{0, "active closed"}}));
    // The client must be able to connect again after the interrupted handshake. The final reset
    // keeps this connection from being left open.
    driver.openShared();
    driver.reset();
}

}  // namespace
