// Replies that would hold a JSON task forever or fill the memory: a body that never ends, a
// gzip stream that decodes into gigabytes, a body that drips. Each task ends with a clear
// status and a log line, keeps at most the reply limit, and the process stays small.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <thread>

#include "NetTestSupport.h"
#include "net/JsonReplyTestHook_private.h"

using nettest::GameServer;
using nettest::NetTest;

namespace {

const int kLimit = 4 * 1024 * 1024;

class HostileReplyTest : public NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        JsonReplyTestHook::setMaxReplyBytes(kLimit);
    }
    void TearDown() override {
        JsonReplyTestHook::setMaxReplyBytes(0);
        NetTest::TearDown();
    }

    static std::string hostile(const std::string& path) { return GameServer::hostile().url(path); }

    // Waits until the server has no reply in progress: the aborted transfers' connections
    // were closed.
    static void expectStreamsClosed() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (nettest::httpGet(hostile("/stats")) != "open 0\n") {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the hostile server still writes a reply";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

long peakResidentKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(HostileReplyTest, RepliesEndAtTheLimitOrTheDeadline) {
    struct Case {
        const char* path;
        int timeoutMs;
        int status;
        const char* message;
        const char* log;
    };
    const long peakBefore = peakResidentKiB();
    const Case cases[] = {
        {"/endless", 60000, 3000 + CURLE_WRITE_ERROR, "larger than the reply limit",
         "reply passed"},
        // libcurl decodes the gzip stream itself: the decoded bytes count.
        {"/bomb", 60000, 3000 + CURLE_WRITE_ERROR, "larger than the reply limit", "reply passed"},
        {"/drip?every=20", 400, 3000 + CURLE_OPERATION_TIMEDOUT, "timed out", "ms"},
        // Tiny chunks keep the socket full without reaching the limit before the deadline.
        {"/endless?chunk=1", 400, 3000 + CURLE_OPERATION_TIMEDOUT, "timed out", "ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing::internal::CaptureStderr();
        int id =
            manager->addJsonTaskWithTimeout("{}", hostile(c.path).c_str(), c.timeoutMs, 0, false);
        nettest::Result result = finish(id);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.status, c.status) << result.message;
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        EXPECT_LE(result.response.size(), static_cast<size_t>(kLimit));
        EXPECT_NE(log.find("net: task " + std::to_string(id) + ": "), std::string::npos) << log;
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
    expectStreamsClosed();
    // Everything the tasks kept stayed within a few times the limit: the process's peak grew
    // by far less than the gigabytes the server offered.
    EXPECT_LT(peakResidentKiB() - peakBefore, 128 * 1024);
}

TEST_F(HostileReplyTest, AReplyJustUnderTheLimitIsKept) {
    // The game server's file answer of exactly the limit is whole; one byte more is refused.
    int whole = manager->addJsonTaskWithTimeout(
        "{}", url("/file?size=" + std::to_string(kLimit) + "&seed=3").c_str(), 60000, 0, false);
    nettest::Result kept = finish(whole);
    EXPECT_EQ(kept.status, 0) << kept.message;
    EXPECT_EQ(kept.response, nettest::serverFileBytes(kLimit, 3));

    int over = manager->addJsonTaskWithTimeout(
        "{}", url("/file?size=" + std::to_string(kLimit + 1) + "&seed=3").c_str(), 60000, 0, false);
    nettest::Result refused = finish(over);
    EXPECT_EQ(refused.status, 3000 + CURLE_WRITE_ERROR) << refused.message;
}

}  // namespace
