#pragma once

// Shared support of the socket channel's tests: the local socket.io 0.9 server
// (tests/servers/socketio, started on first use, once per test program), and a fixture that
// drives the one client in threaded or unthreaded mode and reads its messages frame by frame,
// as a script does.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "NetTestSupport.h"
#include "engine/EngineAutoreleasePool.h"
#include "net/SocketMessage.h"
#include "net/ZrSocketClient.h"
#include "support/NodeServer.h"

namespace sockettest {

/// Heartbeat interval of the test servers, in seconds: short, so a test sees several.
inline const char* kHeartbeatEnv = "ZR_SIO_HEARTBEAT=0.3";
inline const char* kWebSocketPath = "/socket.io/1/websocket/";

inline std::string serverScript() {
    return std::string(ZR_TEST_SOURCE_DIR) + "/servers/socketio/server.js";
}

/// The socket.io server of this test program.
class SioServer {
  public:
    static SioServer& shared() {
        static SioServer server;
        return server;
    }

    /// The server's port; starts it on first use. 0 (with a test failure) when it cannot start.
    int port() {
        if (process_.port() == 0 && !failed_) {
            std::string error;
            failed_ = process_.start(serverScript(), {kHeartbeatEnv}, &error) == 0;
            EXPECT_FALSE(failed_) << error;
        }
        return process_.port();
    }

    std::string url(const std::string& pathAndQuery) {
        return "http://127.0.0.1:" + std::to_string(port()) + pathAndQuery;
    }

  private:
    zrtest::NodeServer process_;
    bool failed_ = false;
};

/// A plain GET of one of the server's record paths.
inline std::string serverRecord(const std::string& path) {
    return nettest::httpGet(SioServer::shared().url(path));
}

/// One message as the scripts see it.
struct Msg {
    int type;
    std::string str;
    bool operator==(const Msg& other) const { return type == other.type && str == other.str; }
};

inline std::ostream& operator<<(std::ostream& out, const Msg& m) {
    std::string text = m.str.size() > 120 ? m.str.substr(0, 120) + "...(" +
                                                std::to_string(m.str.size()) + " bytes)"
                                          : m.str;
    return out << "{" << m.type << ", \"" << text << "\"}";
}

/// The event packet a script sends to emit name with the JSON args.
inline std::string eventPacket(const std::string& name, const std::string& args = "[]") {
    return "5:::{\"name\":\"" + name + "\",\"args\":" + args + "}";
}

/// The text of the kind-5 message the server's emit of name(args) gives.
inline std::string eventText(const std::string& name, const std::string& args) {
    return "{\"name\":\"" + name + "\",\"args\":" + args + "}";
}

enum class Mode { Threaded, Unthreaded };

inline const char* modeName(Mode mode) {
    return mode == Mode::Threaded ? "Threaded" : "Unthreaded";
}

/// Drives the client as a game does: in each frame the unthreaded mode services the channel
/// once, then one message is taken; the autorelease pool drains at the end of the frame.
class SocketDriver {
  public:
    explicit SocketDriver(Mode mode) : mode_(mode), client_(ZrSocketClient::getInstance()) {}

    ZrSocketClient* client() { return client_; }
    Mode mode() const { return mode_; }

    /// init and connect (or connectByThread): the connect's result in unthreaded mode, 1 in
    /// threaded mode.
    int open(const std::string& handshakeUrl, int port,
             const std::string& pathPrefix = kWebSocketPath) {
        client_->init(handshakeUrl.c_str(), "127.0.0.1", port, pathPrefix.c_str());
        if (mode_ == Mode::Threaded) {
            client_->connectByThread(50);
            return 1;
        }
        return client_->connect();
    }

    /// Opens a connection to the shared server and expects its "onConnected".
    void openShared(const std::string& query = "") {
        SioServer& server = SioServer::shared();
        ASSERT_NE(server.port(), 0);
        open(server.url("/socket.io/1/" + query), server.port());
        expectNext({1, "onConnected"});
    }

    /// One frame; the message taken, if any.
    bool frame(Msg* out) {
        if (mode_ == Mode::Unthreaded) {
            client_->runWithOutThread();
        }
        SocketMessage* message = client_->getFirstMessageInLua();
        bool got = message != nullptr;
        if (got) {
            EXPECT_TRUE(message->hasValue);
            *out = {message->type, message->str};
        }
        engine::EngineAutoreleasePool::instance()->drain();
        return got;
    }

    /// Frames until a message comes; {-1, "<none>"} after the deadline.
    Msg next(std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        Msg m{-1, "<none>"};
        while (!frame(&m)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return {-1, "<none>"};
            }
            // A frame of a fast game loop; the threaded mode needs no servicing.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return m;
    }

    void expectNext(const Msg& expected) { EXPECT_EQ(next(), expected); }

    /// Frames for a while; every message taken in that time.
    std::vector<Msg> idle(std::chrono::milliseconds span) {
        std::vector<Msg> got;
        auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            Msg m{};
            if (frame(&m)) {
                got.push_back(m);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return got;
    }

    /// True once no service thread is left, within the deadline.
    bool threadGone(std::chrono::seconds limit = std::chrono::seconds(10)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (client_->isServiceThreadRunning()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    /// Ends the session and forgets what is queued, so the next test starts clean.
    void reset() {
        client_->close();
        ZrSocketClient::shutdown();
        while (client_->getFirstMessageInLua() != nullptr) {
        }
        engine::EngineAutoreleasePool::instance()->drain();
        client_->setTimeout(10);
        client_->setCAFile(nullptr);
    }

  private:
    Mode mode_;
    ZrSocketClient* client_;
};

/// Fixture of the tests run in both modes.
class SocketModeTest : public ::testing::TestWithParam<Mode> {
  protected:
    void SetUp() override { driver.reset(); }
    void TearDown() override {
        driver.reset();
        EXPECT_FALSE(driver.client()->isServiceThreadRunning());
    }
    SocketDriver driver{GetParam()};
};

inline void PrintTo(Mode mode, std::ostream* out) {
    *out << modeName(mode);
}

inline std::string modeParamName(const ::testing::TestParamInfo<Mode>& info) {
    return modeName(info.param);
}

}  // namespace sockettest
