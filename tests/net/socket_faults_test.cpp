// Faults of the socket channel, in threaded and unthreaded mode: each ends in a kind-7 or
// kind-0 message and a state from which connect works again, within a bounded time, with no
// service thread left running.
#include <gtest/gtest.h>

#include <string>

#include "SocketTestSupport.h"

using sockettest::Mode;
using sockettest::Msg;
using sockettest::SioServer;
using sockettest::SocketModeTest;

namespace {

// Each test provokes one fault, reads the message it produces, and most then call expectRecovered.
// The message has to be read first, because expectRecovered expects its own echo to be the next
// one in the queue.
class SocketFaultTest : public SocketModeTest {
  protected:
    /// The channel ended and opens again on the shared server.
    void expectRecovered(int state) {
        EXPECT_EQ(driver.client()->getState(), state);
        EXPECT_TRUE(driver.threadGone());
        EXPECT_TRUE(driver.client()->isCanConnect());
        // A send on an ended channel is refused with 1 and leaves no trace: after the reopening
        // the next message must be "back", not "dropped".
        EXPECT_EQ(driver.client()->sendData("3:::dropped"), 1);
        driver.openShared();
        EXPECT_EQ(driver.client()->sendData("3:::back"), 0);
        EXPECT_EQ(driver.next(), (Msg{3, "back"}));
    }

    std::string handshake(const std::string& query) {
        return SioServer::shared().url("/handshake?" + query);
    }
};

TEST_P(SocketFaultTest, ServerKilledMidSession) {
    // A server of its own, because the shared one must survive for expectRecovered and for the
    // other tests.
    zrtest::NodeServer doomed;
    std::string error;
    int port = doomed.start(sockettest::serverScript(), {sockettest::kHeartbeatEnv}, &error);
    ASSERT_NE(port, 0) << error;
    driver.open("http://127.0.0.1:" + std::to_string(port) + "/socket.io/1/", port);
    // Unlike openShared, open leaves the connect message in the queue, so it is read here. It also
    // proves the session was up before the kill.
    EXPECT_EQ(driver.next(), (Msg{1, "onConnected"}));
    doomed.kill();
    EXPECT_EQ(driver.next(), (Msg{0, "server closed"}));
    expectRecovered(SioClient::kStateClosed);
}

TEST_P(SocketFaultTest, HandshakeToClosedPort) {
    nettest::RefusedPort refused;
    driver.open(refused.url("/socket.io/1/"), refused.port());
    Msg m = driver.next();
    EXPECT_EQ(m.type, 7);
    // The first letter is left out so that both "Connect" and "connect" match.
    EXPECT_NE(m.str.find("onnect"), std::string::npos) << m.str;  // libcurl's text
    expectRecovered(SioClient::kStateError);
}

TEST_P(SocketFaultTest, HandshakeReplyOver512Bytes) {
    driver.open(handshake("size=600"), SioServer::shared().port());
    Msg m = driver.next();
    EXPECT_EQ(m.type, 7);
    // The failure must not be reported as a missing sid: an oversized reply has to fail for a
    // reason of its own, with some text to show for it.
    EXPECT_NE(m.str, "handshake no sid");
    EXPECT_FALSE(m.str.empty());
    expectRecovered(SioClient::kStateError);
}

// The boundary partner of the 600-byte case: a reply of exactly 512 bytes is still taken and the
// session opens.
TEST_P(SocketFaultTest, HandshakeReplyOf512BytesIsAccepted) {
    driver.open(handshake("size=512"), SioServer::shared().port());
    EXPECT_EQ(driver.next(), (Msg{1, "onConnected"}));
    driver.client()->close();
    EXPECT_EQ(driver.next(), (Msg{0, "active closed"}));
}

TEST_P(SocketFaultTest, HandshakeAnsweredWithAnErrorStatus) {
    driver.open(SioServer::shared().url("/no-such-handshake"), SioServer::shared().port());
    Msg m = driver.next();
    EXPECT_EQ(m.type, 7);
    EXPECT_NE(m.str.find("404"), std::string::npos) << m.str;
    expectRecovered(SioClient::kStateError);
}

TEST_P(SocketFaultTest, SidOfTwoCharacters) {
    // The sid is the part before the first colon, here "ab", which is too short to be accepted.
    driver.open(handshake("reply=ab:60"), SioServer::shared().port());
    EXPECT_EQ(driver.next(), (Msg{7, "handshake no sid"}));
    expectRecovered(SioClient::kStateError);
}

TEST_P(SocketFaultTest, SidThatCannotStandInAPath) {
    // Percent-decoded, the sid is "ab c", a line break and "X-Evil: 1". Placed in the path of the
    // upgrade request, the break would end the request line and start a header, so the sid must be
    // refused before that request is made.
    driver.open(handshake("reply=" + std::string("ab%20c%0D%0AX-Evil:%201:60")),
                SioServer::shared().port());
    EXPECT_EQ(driver.next(), (Msg{7, "handshake no sid"}));
    expectRecovered(SioClient::kStateError);
}

TEST_P(SocketFaultTest, UpgradeNeverAnswered) {
    driver.client()->setTimeout(2);
    // The handshake itself is the normal one and succeeds; only the third argument sends the
    // upgrade to a path that never replies. The short timeout set beforehand keeps the wait
    // bounded.
    driver.open(SioServer::shared().url("/socket.io/1/"), SioServer::shared().port(),
                "/hang/1/websocket/");
    EXPECT_EQ(driver.next(), (Msg{7, "websocket connect error"}));
    expectRecovered(SioClient::kStateError);
}

TEST_P(SocketFaultTest, HandshakeSlowerThanTheTimeout) {
    driver.client()->setTimeout(1);
    driver.open(SioServer::shared().url("/socket.io/1/?slow=3000"), SioServer::shared().port());
    Msg m = driver.next();
    EXPECT_EQ(m.type, 7);
    // Matches "Timed out" as well as "timed out".
    EXPECT_NE(m.str.find("imed out"), std::string::npos) << m.str;
    expectRecovered(SioClient::kStateError);
}

TEST_P(SocketFaultTest, SlowHandshakeStillConnects) {
    // No timeout is set here, so this shows that the default one tolerates a handshake delayed by
    // 1200, where the test above fails with its own short limit.
    driver.openShared("?slow=1200");
    driver.client()->close();
    EXPECT_EQ(driver.next(), (Msg{0, "active closed"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, SocketFaultTest,
                         ::testing::Values(Mode::Threaded, Mode::Unthreaded),
                         sockettest::modeParamName);

}  // namespace
