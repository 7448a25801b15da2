// A flood of 100,000 server events while the script takes one message a frame: nothing is
// lost or reordered, and the queue's memory is reported (it holds every message until the
// script takes it; nothing caps it).
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <string>

#include "SocketTestSupport.h"

using sockettest::eventPacket;
using sockettest::eventText;
using sockettest::Mode;
using sockettest::Msg;
using sockettest::SocketModeTest;

namespace {

const int kFlood = 100000;

size_t heapInUse() {
    return mallinfo2().uordblks;
}

class SocketFloodTest : public SocketModeTest {};

TEST_P(SocketFloodTest, OneMessageAFrame) {
    driver.openShared();
    size_t before = heapInUse();
    size_t peakHeap = before;
    size_t peakQueue = 0;
    std::string request = eventPacket("burst", "[{\"count\":" + std::to_string(kFlood) + "}]");
    ASSERT_EQ(driver.client()->sendData(request.c_str()), 0);
    int received = 0;
    bool inOrder = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // Slow frames first, while the server sends: the queue holds nearly all of the flood, as
    // it would in a game at 30 frames a second. Then fast frames drain it.
    auto slowUntil = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (received < kFlood && std::chrono::steady_clock::now() < deadline) {
        Msg m{};
        bool slow = std::chrono::steady_clock::now() < slowUntil;
        if (slow) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!driver.frame(&m)) {
            if (!slow) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            continue;
        }
        std::string expected = eventText("tick", "[{\"i\":" + std::to_string(received) + "}]");
        if (m.type != 5 || m.str != expected) {
            inOrder = false;
            ADD_FAILURE() << "message " << received << ": " << m;
            break;
        }
        ++received;
        if (slow || received % 1000 == 0) {
            size_t queued = driver.client()->getMessageCount();
            if (queued > peakQueue) {
                peakQueue = queued;
                peakHeap = std::max(peakHeap, heapInUse());
            }
        }
    }
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(received, kFlood);
    EXPECT_EQ(driver.client()->getState(), SioClient::kStateConnected);
    double perMessage = peakQueue > 0 ? double(peakHeap - before) / double(peakQueue) : 0;
    std::printf("flood %s: %d events, at most %zu queued, heap +%.1f MiB there (%.0f bytes each)\n",
                sockettest::modeName(GetParam()), received, peakQueue,
                double(peakHeap - before) / (1024.0 * 1024.0), perMessage);
    RecordProperty("peak_queue", std::to_string(peakQueue));
    RecordProperty("peak_heap_bytes", std::to_string(peakHeap - before));
}

INSTANTIATE_TEST_SUITE_P(Modes, SocketFloodTest,
                         ::testing::Values(Mode::Threaded, Mode::Unthreaded),
                         sockettest::modeParamName);

}  // namespace
