// The manager: identifiers, worker slots, polling order, free workers, discarded and removed
// tasks. Tasks that must stay running are held by a server gate until the test opens it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "NetTestSupport.h"
#include "net/CommunicationWorker.h"
#include "net/PostCommunicationTask.h"

using nettest::fetchRecord;
using nettest::NetTest;
using nettest::Result;

namespace {

class ManagerTest : public NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        info->epush = false;
        static int runs = 0;
        run_ = ++runs;
    }

    // A JSON task whose answer waits for the gate. Gates stay open once released, so each
    // test (and each repetition of it) holds its own.
    int held(const std::string& gate, int slot, const std::string& tag = "") {
        return manager->addJsonTask(
            "{}",
            url("/json?reply=ok&gate=" + own(gate) + (tag.empty() ? "" : "&tag=" + tag)).c_str(),
            slot);
    }

    void release(const std::string& gate) { nettest::releaseGate(own(gate)); }

    std::string own(const std::string& gate) const { return gate + "." + std::to_string(run_); }

    int quick(int slot, const std::string& tag = "") {
        return manager->addJsonTask(
            "{}", url("/json?reply=ok" + (tag.empty() ? "" : "&tag=" + tag)).c_str(), slot);
    }

    // Polls until pred() holds; false after a generous deadline.
    template <typename Pred>
    static bool eventually(Pred pred) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

  private:
    int run_ = 0;
};

TEST_F(ManagerTest, NothingFinishedAnswersMinusOne) {
    EXPECT_EQ(manager->getFinishedTaskID(), -1);
}

TEST_F(ManagerTest, IdentifiersCountUpAcrossKinds) {
    int first = manager->addJsonTask("{}", url("/json?reply=ok").c_str());
    int second = manager->addFileTask((scratchDir() + "/f").c_str(), url("/file?size=3").c_str());
    auto* post = new PostCommunicationTask(url("/form?reply=ok").c_str());
    int third = post->getTaskID();
    manager->addTask(post);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, second + 1);
    EXPECT_EQ(finish(first).status, 0);
    EXPECT_EQ(finish(second).status, 0);
    EXPECT_EQ(finish(third).status, 0);
}

TEST_F(ManagerTest, IdentifiersAreUniqueAcrossThreads) {
    const int perThread = 2000;
    std::vector<std::vector<int>> ids(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < perThread; ++i) {
                PostCommunicationTask task("http://127.0.0.1/");
                ids[t].push_back(task.getTaskID());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<int> all;
    for (const auto& list : ids) {
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(all.size(), static_cast<size_t>(4 * perThread));
}

TEST_F(ManagerTest, TasksOnOneSlotFinishInOrder) {
    int first = held("order", 0, "order-first");
    int second = quick(0, "order-second");
    release("order");
    ASSERT_TRUE(waitFor(first));
    EXPECT_EQ(seen().count(second), 0u);
    EXPECT_EQ(finish(first).status, 0);
    EXPECT_EQ(finish(second).status, 0);
    EXPECT_LT(fetchRecord("order-first").seq, fetchRecord("order-second").seq);
}

// One poll collects the workers in slot order, each worker's tasks oldest first.
TEST_F(ManagerTest, PollingCollectsWorkersInSlotOrder) {
    int onThree = quick(3);
    int onOne = quick(1);
    int onZeroA = quick(0);
    int onZeroB = quick(0);
    ASSERT_TRUE(eventually([&] {
        return manager->getWorker(3)->getFinishedCount() == 1 &&
               manager->getWorker(1)->getFinishedCount() == 1 &&
               manager->getWorker(0)->getFinishedCount() == 2;
    }));
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        order.push_back(manager->getFinishedTaskID());
        seen().insert(order.back());
    }
    EXPECT_EQ(order, (std::vector<int>{onZeroA, onZeroB, onOne, onThree}));
    EXPECT_EQ(manager->getFinishedTaskID(), -1);
}

// Slots are clamped: 7 runs on worker 3 and -2 on worker 0. The other three workers are
// held, so only the clamped slot's worker can be the one left.
TEST_F(ManagerTest, SlotsOutOfRangeAreClamped) {
    struct Case {
        int slot, expected;
    } cases[] = {{7, 3}, {-2, 0}, {4, 3}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        std::string gate = "clamp" + std::to_string(c.slot);
        std::vector<int> ids;
        for (int slot = 0; slot < 4; ++slot) {
            if (slot != c.expected) {
                ids.push_back(held(gate, slot));
            }
        }
        EXPECT_TRUE(eventually([&] { return manager->getFreeWorkerID() == c.expected; }));
        int clamped = held(gate, c.slot);
        ids.push_back(clamped);
        EXPECT_EQ(manager->getTask(clamped)->getWorkerSlot(), c.expected);
        EXPECT_EQ(manager->getFreeWorkerID(), -1);
        release(gate);
        for (int id : ids) {
            EXPECT_EQ(finish(id).status, 0);
        }
    }
}

TEST_F(ManagerTest, FreeWorkerWhileAllAreBusy) {
    ASSERT_TRUE(eventually([&] { return manager->getFreeWorkerID() == 0; }));
    std::vector<int> ids;
    for (int slot = 0; slot < 4; ++slot) {
        ids.push_back(held("busy" + std::to_string(slot), slot));
    }
    EXPECT_EQ(manager->getFreeWorkerID(), -1);
    // Results of a running task read as "none yet".
    EXPECT_EQ(manager->getFinishedTaskStatus(ids[1]), -1);
    EXPECT_EQ(manager->getJsonTaskResponse(ids[1]), nullptr);
    EXPECT_STREQ(manager->getTaskCURLErrorMessage(ids[1]), "");

    release("busy2");
    ASSERT_TRUE(waitFor(ids[2]));
    EXPECT_TRUE(eventually([&] { return manager->getFreeWorkerID() == 2; }));
    EXPECT_EQ(manager->getFreeWorkerID(), 2);
    int again = held("busy2-again", 2);
    EXPECT_EQ(manager->getFreeWorkerID(), -1);

    for (const char* gate : {"busy0", "busy1", "busy3", "busy2-again"}) {
        release(gate);
    }
    for (int id : ids) {
        EXPECT_EQ(finish(id).status, 0);
    }
    EXPECT_EQ(finish(again).status, 0);
    EXPECT_TRUE(eventually([&] { return manager->getFreeWorkerID() == 0; }));
}

TEST_F(ManagerTest, DiscardedTaskIsNeverReported) {
    auto* report = new PostCommunicationTask(url("/form?tag=discarded&reply=ok").c_str());
    report->addField("function_name", "f");
    report->setDiscard(true);
    int discarded = report->getTaskID();
    manager->addTask(report);
    // Queued behind it on the same worker: once this is reported the discarded one is done.
    auto* after = new PostCommunicationTask(url("/form?reply=ok").c_str());
    int next = after->getTaskID();
    manager->addTask(after);
    ASSERT_TRUE(waitFor(next));
    EXPECT_EQ(seen().count(discarded), 0u);
    EXPECT_EQ(manager->getTask(discarded), nullptr);
    EXPECT_EQ(manager->getFinishedTaskStatus(discarded), -1);
    EXPECT_EQ(manager->getFinishedTaskID(), -1);
    EXPECT_TRUE(fetchRecord("discarded").found);
    EXPECT_EQ(finish(next).status, 0);
}

TEST_F(ManagerTest, UnknownIdentifiers) {
    for (int id : {-1, 0, 987654321}) {
        EXPECT_EQ(manager->getFinishedTaskStatus(id), -1);
        EXPECT_EQ(manager->getJsonTaskResponse(id), nullptr);
        EXPECT_EQ(manager->getTaskCURLErrorMessage(id), nullptr);
        EXPECT_EQ(manager->getTask(id), nullptr);
        manager->removeFinishedTask(id);
    }
    EXPECT_EQ(manager->getWorker(4), nullptr);
    EXPECT_EQ(manager->getWorker(-1), nullptr);
}

TEST_F(ManagerTest, RemovedTaskIsGone) {
    int id = quick(1);
    ASSERT_TRUE(waitFor(id));
    EXPECT_EQ(manager->getFinishedTaskStatus(id), 0);
    EXPECT_EQ(manager->getJsonTaskResponse(id), std::string("ok\n"));
    EXPECT_STREQ(manager->getTaskCURLErrorMessage(id), "");
    manager->removeFinishedTask(id);
    seen().erase(id);
    EXPECT_EQ(manager->getFinishedTaskStatus(id), -1);
    EXPECT_EQ(manager->getJsonTaskResponse(id), nullptr);
    EXPECT_EQ(manager->getTaskCURLErrorMessage(id), nullptr);

    // A download task has no JSON response.
    int file = manager->addFileTask((scratchDir() + "/x").c_str(), url("/file?size=4").c_str());
    ASSERT_TRUE(waitFor(file));
    EXPECT_EQ(manager->getJsonTaskResponse(file), nullptr);
}

// Removing a task that has not finished must not pull it from under its worker.
TEST_F(ManagerTest, RemovingAnUnfinishedTaskDropsItWhenDone) {
    int running = held("remove", 3, "remove-running");
    int pending = quick(3, "remove-pending");
    manager->removeFinishedTask(running);
    manager->removeFinishedTask(pending);
    EXPECT_EQ(manager->getFinishedTaskStatus(running), -1);
    EXPECT_EQ(manager->getTask(pending), nullptr);
    release("remove");
    int after = quick(3);
    ASSERT_TRUE(waitFor(after));
    EXPECT_EQ(seen().count(running), 0u);
    EXPECT_EQ(seen().count(pending), 0u);
    EXPECT_TRUE(fetchRecord("remove-pending").found);
    EXPECT_EQ(finish(after).status, 0);
}

// A task collected by a poll but not yet handed out, then removed, is not handed out; the
// ones queued around it still are, in order.
TEST_F(ManagerTest, RemovedBeforeHandedOutIsNotHandedOut) {
    int a = quick(0);
    int b = quick(0);
    int c = quick(0);
    int d = quick(0);
    ASSERT_TRUE(eventually([&] { return manager->getWorker(0)->getFinishedCount() == 4; }));
    int got = manager->getFinishedTaskID();
    seen().insert(got);
    EXPECT_EQ(got, a);
    manager->removeFinishedTask(b);
    manager->removeFinishedTask(d);
    got = manager->getFinishedTaskID();
    seen().insert(got);
    EXPECT_EQ(got, c);
    EXPECT_EQ(manager->getFinishedTaskID(), -1);
    EXPECT_EQ(finish(a).status, 0);
    EXPECT_EQ(finish(c).status, 0);
}

// Each task has its own transfer handle, but a worker keeps its connection to a server from
// one task to the next, whatever their kinds.
TEST_F(ManagerTest, OneWorkerKeepsItsConnectionAcrossTasks) {
    int before = nettest::serverConnections();
    ASSERT_GT(before, 0);
    EXPECT_EQ(finish(quick(1)).status, 0);
    EXPECT_EQ(finish(manager->addFileTask((scratchDir() + "/f").c_str(),
                                          url("/file?size=5000").c_str(), 1))
                  .status,
              0);
    auto* post = new PostCommunicationTask(url("/form?reply=ok").c_str());
    post->setWorkerSlot(1);
    int id = post->getTaskID();
    manager->addTask(post);
    EXPECT_EQ(finish(id).status, 0);
    EXPECT_EQ(finish(quick(1)).status, 0);
    // At most one for the four tasks (none when an earlier test left one open) and one for
    // this query.
    EXPECT_LE(nettest::serverConnections() - before, 2);
}

}  // namespace
