// An https handshake URL makes the channel wss, and both the handshake and the WebSocket verify
// their peer: an untrusted server is refused, a trusted one carries the channel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "SocketTestSupport.h"
#include "TestCertificate.h"

using sockettest::eventPacket;
using sockettest::eventText;
using sockettest::Mode;
using sockettest::Msg;
using sockettest::SocketModeTest;

namespace {

// A socket.io server speaking TLS with its own self-signed certificate, in files of this
// process (tests run in parallel).
struct TlsServer {
    explicit TlsServer(const std::string& name)
        : cert(fileName(name, "cert")), key(fileName(name, "key")) {
        EXPECT_TRUE(nettest::writeSelfSignedCertificate(cert, key));
        std::string error;
        port = process.start(
            sockettest::serverScript(),
            {sockettest::kHeartbeatEnv, "ZR_TLS_CERT=" + cert, "ZR_TLS_KEY=" + key}, &error);
        EXPECT_NE(port, 0) << error;
    }
    ~TlsServer() {
        process.stop();
        std::remove(cert.c_str());
        std::remove(key.c_str());
    }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port) + path;
    }
    static std::string fileName(const std::string& name, const char* kind) {
        return std::string(ZR_TEST_BINARY_DIR) + "/socket-" + name + "-" +
               std::to_string(::getpid()) + "-" + kind + ".pem";
    }

    std::string cert;
    std::string key;
    zrtest::NodeServer process;
    int port = 0;
};

class SocketTlsTest : public SocketModeTest {};

TEST_P(SocketTlsTest, UntrustedHandshakePeerIsRefused) {
    TlsServer server("untrusted");
    driver.open(server.url("/socket.io/1/"), server.port);
    Msg m = driver.next();
    EXPECT_EQ(m.type, 7);
    EXPECT_NE(m.str.find("certificate"), std::string::npos) << m.str;
    EXPECT_TRUE(driver.client()->isError());
    EXPECT_TRUE(driver.threadGone());
}

TEST_P(SocketTlsTest, TrustedPeerCarriesTheChannelOverWss) {
    TlsServer server("trusted");
    driver.client()->setCAFile(server.cert.c_str());
    driver.open(server.url("/socket.io/1/"), server.port);
    EXPECT_EQ(driver.next(), (Msg{1, "onConnected"}));
    EXPECT_EQ(driver.client()->sendData(eventPacket("echo", "[\"secure\"]").c_str()), 0);
    EXPECT_EQ(driver.next(), (Msg{5, eventText("echo", "[\"secure\"]")}));
    driver.client()->close();
    EXPECT_EQ(driver.next(), (Msg{0, "active closed"}));
}

// The handshake's peer is trusted, the WebSocket's is not: the WebSocket verifies its own.
TEST_P(SocketTlsTest, UntrustedWebSocketPeerIsRefused) {
    TlsServer trusted("handshake");
    TlsServer other("websocket");
    driver.client()->setCAFile(trusted.cert.c_str());
    driver.open(trusted.url("/socket.io/1/"), other.port);
    EXPECT_EQ(driver.next(), (Msg{7, "websocket connect error"}));
    EXPECT_TRUE(driver.client()->isError());
    EXPECT_TRUE(driver.threadGone());
}

INSTANTIATE_TEST_SUITE_P(Modes, SocketTlsTest, ::testing::Values(Mode::Threaded, Mode::Unthreaded),
                         sockettest::modeParamName);

}  // namespace
