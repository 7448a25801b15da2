/*
 * Drives a scheduler by hand with chosen frame times and checks who is called, when, in which
 * order and with which time. Probes append their names to one common log, so comparing the log
 * with a list checks order and count at once. Within a tick, updates run by priority and selectors
 * come after them. Much of the code is about callbacks that change the schedule while a tick is
 * running: additions wait for the next tick, removals count at once. The last test does the same
 * with real nodes on the shared scheduler.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineNode.h"
#include "engine/EngineObject.h"
#include "engine/EngineScheduler.h"

using namespace engine;

namespace {

// A target whose update and selector run what the test gives them and log their name.
class Probe : public EngineObject {
  public:
    // The log is borrowed from the fixture and shared by its probes, which is what makes the order
    // between different targets visible.
    Probe(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void update(float dt) override {
        // Logged before the callback runs, so the call is on record even when the callback
        // unschedules this very target.
        log->push_back(name);
        dts.push_back(dt);
        if (onUpdate) {
            onUpdate();
        }
    }
    void tickSelector(float dt) {
        log->push_back(name + ":sel");
        // Goes into the same list as the update times, so a test that checks dts should schedule
        // only one of the two kinds.
        dts.push_back(dt);
        if (onSelector) {
            onSelector();
        }
    }
    // A second selector that can be scheduled beside tickSelector; it leaves no trace in the log.
    void otherSelector(float dt) { (void)dt; }

    std::string name;
    std::vector<std::string>* log;
    std::vector<float> dts;
    std::function<void()> onUpdate;
    std::function<void()> onSelector;
};

// Every test gets its own scheduler: nothing is shared with the engine's.
class SchedulerTest : public ::testing::Test {
  protected:
    // The fixture keeps the reference from new until TearDown, so tests may use the pointer
    // freely. probes_ holds the probes in order of creation.
    Probe* probe(const std::string& name) {
        probes_.push_back(new Probe(name, &log_));
        return probes_.back();
    }
    void TearDown() override {
        for (Probe* p : probes_) {
            // Comes before the release so that the scheduler keeps no entry for a target about to
            // go. Some targets have nothing scheduled any more at this point, which forgetTarget
            // has to accept.
            scheduler_.forgetTarget(p);
            p->release();
        }
    }
    // The ticks (1-based) at which the log grew.
    std::vector<int> ticksThatFired(int ticks, float dt) {
        std::vector<int> fired;
        for (int i = 1; i <= ticks; ++i) {
            // Growth by any probe counts as firing, and several calls in one tick count once.
            // Tests using this therefore keep a single selector scheduled at a time.
            std::size_t before = log_.size();
            scheduler_.tick(dt);
            if (log_.size() > before) {
                fired.push_back(i);
            }
        }
        return fired;
    }

    EngineScheduler scheduler_;
    std::vector<std::string> log_;
    std::vector<Probe*> probes_;
};

// The same value is used to schedule and to unschedule, since the selector and the target together
// identify the entry.
const EngineSelectorSchedule kTick = engine_schedule_selector(Probe::tickSelector);

}  // namespace

TEST_F(SchedulerTest, UpdatesRunMostNegativePriorityFirstAndTiesInSchedulingOrder) {
    struct {
        const char* name;
        int priority;
    } entries[] = {{"a5", 5}, {"b-3", -3}, {"c0", 0}, {"d-3", -3}, {"e0", 0}, {"sys", INT_MIN}};
    for (const auto& e : entries) {
        scheduler_.scheduleUpdateForTarget(probe(e.name), e.priority, false);
    }
    scheduler_.tick(0.1f);
    EXPECT_EQ(log_, (std::vector<std::string>{"sys", "b-3", "d-3", "c0", "e0", "a5"}));

    // Rescheduling moves a target to its new priority, behind those already there.
    log_.clear();
    // probes_[1] is "b-3". It moves behind "c0" and "e0", which already had priority 0, and shows
    // up once, so the old entry was replaced and not doubled.
    scheduler_.scheduleUpdateForTarget(probes_[1], 0, false);
    scheduler_.tick(0.1f);
    EXPECT_EQ(log_, (std::vector<std::string>{"sys", "d-3", "c0", "e0", "b-3", "a5"}));
}

TEST_F(SchedulerTest, UpdatesAddedDuringATickWaitAndRunNothingTwice) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* early = probe("early");
    Probe* late = probe("late");
    scheduler_.scheduleUpdateForTarget(a, 0, false);
    scheduler_.scheduleUpdateForTarget(b, 0, false);
    // Entries scheduled from a callback land before and after the running one in the order.
    bool added = false;
    a->onUpdate = [&] {
        // Without this flag each later tick would schedule the two probes again.
        if (!added) {
            added = true;
            scheduler_.scheduleUpdateForTarget(early, -10, false);
            scheduler_.scheduleUpdateForTarget(late, 10, false);
        }
    };
    // "early" belongs before the running entry and "late" after it. Neither may run in this tick,
    // although the place of "late" is still to come.
    scheduler_.tick(0.1f);
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "b"}));
    log_.clear();
    scheduler_.tick(0.1f);
    EXPECT_EQ(log_, (std::vector<std::string>{"early", "a", "b", "late"}));
}

TEST_F(SchedulerTest, IntervalSelectorsFireAtTheRightTicksWithTheAccumulatedTime) {
    struct Case {
        float interval;
        float dt;
        std::vector<int> ticks;
        float firedDt;
    } cases[] = {
        {0, 0.125f, {1, 2, 3, 4, 5, 6}, 0.125f},  // every frame
        {0.25f, 0.25f, {1, 2, 3, 4, 5, 6}, 0.25f},
        {0.3f, 0.125f, {3, 6}, 0.375f},  // the time of the whole wait, not the last frame
        {0.5f, 0.125f, {4}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << " dt " << c.dt);
        log_.clear();
        Probe* p = probe("p");
        // For an interval of 0.3 the elapsed time goes 0.125, 0.25, 0.375 and fires at tick 3. It
        // then restarts at 0: carrying over the extra 0.075 would fire again at tick 5 instead of
        // 6. The frame times are exact in binary, so the sums have no rounding error.
        scheduler_.scheduleSelector(kTick, p, c.interval, false);
        EXPECT_EQ(ticksThatFired(6, c.dt), c.ticks);
        for (float dt : p->dts) {
            EXPECT_FLOAT_EQ(dt, c.firedDt);
        }
        // These selectors repeat without end; one left behind would add to the log in the next
        // row.
        scheduler_.unscheduleAllSelectorsForTarget(p);
    }
}

TEST_F(SchedulerTest, RepeatCountAndDelay) {
    struct Case {
        unsigned int repeat;
        float delay;
        std::vector<int> ticks;
    } cases[] = {
        {0, 0, {2}},           // once, after one interval
        {2, 0, {2, 4, 6}},     // repeat + 1 times in all
        {2, 1.0f, {4, 6, 8}},  // first after the delay, then every interval
        {0, 0.75f, {3}},       // once after the delay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "repeat " << c.repeat << " delay " << c.delay);
        log_.clear();
        Probe* p = probe("p");
        // Two ticks of 0.25 make one interval of 0.5. A delay takes the place of the first
        // interval and is not added to it: with 1.0 the first call comes at tick 4, not 6.
        scheduler_.scheduleSelector(kTick, p, 0.5f, false, c.repeat, c.delay);
        // Twenty ticks run well past the last expected call, so one repeat too many would show up.
        EXPECT_EQ(ticksThatFired(20, 0.25f), c.ticks);
        EXPECT_FALSE(scheduler_.isScheduled(p)) << "a finished selector is dropped";
    }
}

TEST_F(SchedulerTest, PausedTargetsMissTicksAndKeepTheirTime) {
    Probe* p = probe("p");
    Probe* other = probe("other");
    scheduler_.scheduleUpdateForTarget(p, 0, false);
    scheduler_.scheduleUpdateForTarget(other, 0, false);
    scheduler_.scheduleSelector(kTick, p, 0.5f, false);
    scheduler_.tick(0.25f);  // update only; the selector is half-way
    // Pausing covers the target as a whole, both its update and its selectors; other targets carry
    // on.
    scheduler_.pauseTarget(p);
    EXPECT_TRUE(scheduler_.isTargetPaused(p));
    // A selector added to a paused target starts paused.
    scheduler_.scheduleSelector(engine_schedule_selector(Probe::otherSelector), p, 0, false);
    log_.clear();
    scheduler_.tick(0.25f);
    scheduler_.tick(0.25f);
    EXPECT_EQ(log_, (std::vector<std::string>{"other", "other"}));

    scheduler_.resumeTarget(p);
    EXPECT_FALSE(scheduler_.isTargetPaused(p));
    log_.clear();
    scheduler_.tick(0.25f);  // the paused ticks did not count towards the interval
    // The 0.25 gathered before the pause and the 0.25 of this tick make up the interval of 0.5.
    // The selector is logged last because selectors run after all updates.
    EXPECT_EQ(log_, (std::vector<std::string>{"p", "other", "p:sel"}));
}

TEST_F(SchedulerTest, UnschedulingFromInsideCallbacks) {
    Probe* self = probe("self");
    Probe* killer = probe("killer");
    Probe* victim = probe("victim");
    int selfCalls = 0;
    self->onSelector = [&] {
        if (++selfCalls == 2) {
            // Removes the selector from within its own call. The two remaining ticks must not
            // bring a third call.
            scheduler_.unscheduleSelector(kTick, self);
        }
    };
    scheduler_.scheduleSelector(kTick, self, 0, false);
    scheduler_.scheduleUpdateForTarget(killer, -1, false);
    scheduler_.scheduleUpdateForTarget(victim, 0, false);
    scheduler_.scheduleSelector(kTick, victim, 0, false);
    // Priority -1 puts this ahead of the victim in the very first tick, so the victim is dropped
    // before its update or selector has run once. The later ticks forget it again, which must do
    // no harm. The object itself lives on until TearDown.
    killer->onUpdate = [&] { scheduler_.forgetTarget(victim); };

    for (int i = 0; i < 4; ++i) {
        scheduler_.tick(0.1f);
    }
    EXPECT_EQ(selfCalls, 2);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "victim"), 0);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "victim:sel"), 0);
    EXPECT_FALSE(scheduler_.isScheduled(victim));
    EXPECT_FALSE(scheduler_.isScheduled(self));
    EXPECT_TRUE(scheduler_.isScheduled(killer));
}

TEST_F(SchedulerTest, UnscheduleAllKeepsTheSystemPriority) {
    Probe* sys = probe("sys");
    Probe* p = probe("p");
    scheduler_.scheduleUpdateForTarget(sys, EngineScheduler::kPrioritySystem, false);
    scheduler_.scheduleUpdateForTarget(p, 0, false);
    scheduler_.scheduleSelector(kTick, p, 0, false);
    // By now "sys" has had its turn and "p" is logged. The call drops p's own update and its
    // selector, but spares the target at kPrioritySystem, which runs again in the second tick.
    p->onUpdate = [&] { scheduler_.unscheduleAll(); };
    scheduler_.tick(0.1f);  // the selectors after the update no longer run
    scheduler_.tick(0.1f);
    EXPECT_EQ(log_, (std::vector<std::string>{"sys", "p", "sys"}));
}

TEST(SchedulerNodeTest, NodeDestroyedWhileScheduledIsNeverCalledAgain) {
    struct Counted : EngineNode {
        // The counters live outside the node and are reached by pointer, so they can still be read
        // after the node is destroyed.
        int* updates;
        int* selectors;
        Counted(int* u, int* s) : updates(u), selectors(s) {}
        void update(float) override { ++*updates; }
        void onTimer(float) { ++*selectors; }
    };
    struct Killer : EngineNode {
        EngineNode* victim = nullptr;
        void update(float) override {
            if (victim != nullptr) {
                victim->release();  // the last reference: the node goes mid-tick
                // Cleared so that the following tick does not release the node a second time.
                victim = nullptr;
            }
        }
    };
    // Nodes schedule themselves with the shared scheduler, so this is the one that has to be
    // ticked.
    EngineScheduler* s = EngineScheduler::sharedScheduler();
    int updates = 0;
    int selectors = 0;
    auto* killer = new Killer();
    killer->onEnter();
    killer->scheduleUpdateWithPriority(-1);
    auto* victim = new Counted(&updates, &selectors);
    victim->onEnter();
    victim->scheduleUpdate();
    victim->schedule(engine_schedule_selector(Counted::onTimer), 0);
    // Shows that both callbacks really were scheduled; otherwise the unchanged counts further down
    // would prove nothing.
    s->tick(0.1f);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(selectors, 1);

    killer->victim = victim;
    s->tick(0.1f);  // the killer runs first and destroys the victim before its turn
    s->tick(0.1f);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(selectors, 1);
    killer->onExit();
    killer->release();
}
