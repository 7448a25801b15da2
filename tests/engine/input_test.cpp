/*
 * Sends touches, accelerometer readings, keys and message texts through the shared input objects
 * as a host would, and checks what the handlers receive. Touch and key handlers write short
 * entries to a log owned by the test, so receiver, phase and order are compared in one go. Both
 * dispatchers hold references to their delegates, and a delegate added from inside a callback has
 * to wait until that delivery is over. The shared objects outlive a test, so handlers are taken
 * out again before the log they write to is gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineAccelerometer.h"
#include "engine/EngineEvent.h"
#include "engine/EngineKeypadDelegate.h"
#include "engine/EngineKeypadDispatcher.h"
#include "engine/EngineMessageBox.h"
#include "engine/EngineObject.h"
#include "engine/EngineTouch.h"
#include "engine/EngineTouchDelegate.h"
#include "engine/EngineTouchDispatcher.h"

using namespace engine;

namespace {

// A layer-like handler: an engine object that writes "<name>:<phase>:<touch id>" to a shared
// log and may act from inside its began callback.
class Recorder : public EngineObject, public EngineTouchDelegate {
  public:
    // The log is borrowed and must outlive the recorder. claims is the fixed answer to a began
    // call, and destroyed, when given, counts deletions, so a test can see when the last reference
    // went.
    Recorder(std::string name, std::vector<std::string>* log, bool claims, int* destroyed = nullptr)
        : name_(std::move(name)), log_(log), claims_(claims), destroyed_(destroyed) {}
    ~Recorder() override {
        if (destroyed_ != nullptr) {
            ++*destroyed_;
        }
    }

    // Gives the dispatcher the reference-counted object behind the interface, which it needs to
    // keep the handler alive.
    EngineObject* touchDelegateObject() override { return this; }
    // The entry is written before the hook runs, so it comes ahead of anything the hook sets off.
    // claims_ is read after the hook, so this object must stay alive even if the hook has just
    // removed it from the dispatcher.
    bool touchBegan(EngineTouch* touch, EngineEvent*) override {
        note("began", touch);
        if (onBegan) {
            onBegan();
        }
        return claims_;
    }
    void touchMoved(EngineTouch* touch, EngineEvent*) override { note("moved", touch); }
    void touchEnded(EngineTouch* touch, EngineEvent*) override { note("ended", touch); }
    void touchCancelled(EngineTouch* touch, EngineEvent*) override { note("cancelled", touch); }

    std::function<void()> onBegan;
    // No reference is taken on these touches, so the tests compare the pointers and do not read
    // through them.
    std::vector<EngineTouch*> touches;
    std::vector<EnginePoint> locations, previous;

  private:
    // One call adds one element to the log and to each vector, so with a single recorder their
    // indexes match, until a test clears the log and not the vectors.
    void note(const char* phase, EngineTouch* touch) {
        log_->push_back(name_ + ":" + phase + ":" + std::to_string(touch->getId()));
        touches.push_back(touch);
        // Copied now, because the same touch object is updated by later phases.
        locations.push_back(touch->getLocationInView());
        previous.push_back(touch->getPreviousLocationInView());
    }

    std::string name_;
    std::vector<std::string>* log_;
    bool claims_;
    int* destroyed_;
};

class TouchDispatcherTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Ids the test left active would leak into the next test of the same process.
        int ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        float zeros[10] = {};
        // Comes before the removal and the release, since recorders that still claim a touch can
        // be called here and write to the log. The ten ids cover those used by the tests.
        dispatcher->handleTouchesCancel(10, ids, zeros, zeros);
        dispatcher->removeAllDelegates();
        dispatcher->setDispatchEvents(true);
        for (Recorder* r : owned) {
            r->release();
        }
    }

    // The fixture keeps the reference that comes with new until TearDown, so a recorder can still
    // be read after the dispatcher has dropped it.
    Recorder* make(const std::string& name, bool claims) {
        auto* r = new Recorder(name, &log, claims);
        owned.push_back(r);
        return r;
    }

    // One touch through its whole life by the host entry points.
    void tap(int id) {
        // The move goes to the same place as the begin and is still delivered as a move, so a
        // claimer logs three entries per tap.
        int ids[] = {id};
        float x[] = {10}, y[] = {20};
        dispatcher->handleTouchesBegin(1, ids, x, y);
        dispatcher->handleTouchesMove(1, ids, x, y);
        dispatcher->handleTouchesEnd(1, ids, x, y);
    }

    EngineTouchDispatcher* dispatcher = EngineTouchDispatcher::sharedDispatcher();
    std::vector<std::string> log;
    std::vector<Recorder*> owned;
};

}  // namespace

TEST_F(TouchDispatcherTest, LowerPrioritiesFirstAndTiesInRegistrationOrder) {
    // Nobody here claims, so each handler gets the began call and no more, and the log shows the
    // pure calling order.
    dispatcher->addTargetedDelegate(make("a0", false), 0, false);
    dispatcher->addTargetedDelegate(make("b-5", false), -5, false);
    dispatcher->addTargetedDelegate(make("c0", false), 0, false);
    dispatcher->addTargetedDelegate(make("d10", false), 10, false);
    dispatcher->addTargetedDelegate(make("e-5", false), -5, false);
    dispatcher->addTargetedDelegate(make("f-128", false), -128, false);
    // A second registration changes nothing, not even the priority.
    dispatcher->addTargetedDelegate(owned[0], -1000, true);

    // Had the repeat counted, a0 would come first, at -1000, or appear twice.
    tap(1);
    EXPECT_EQ(log, (std::vector<std::string>{"f-128:began:1", "b-5:began:1", "e-5:began:1",
                                             "a0:began:1", "c0:began:1", "d10:began:1"}));
}

TEST_F(TouchDispatcherTest, ClaimingAndSwallowing) {
    struct Case {
        bool firstClaims, firstSwallows;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // A swallowing claimer hides the touch, moves and end included.
        {true, true, {"first:began:1", "first:moved:1", "first:ended:1"}},
        // A claimer that does not swallow shares it.
        {true,
         false,
         {"first:began:1", "second:began:1", "first:moved:1", "second:moved:1", "first:ended:1",
          "second:ended:1"}},
        // Swallowing takes a claim: a handler that declines lets the touch through.
        {false, true, {"first:began:1", "second:began:1", "second:moved:1", "second:ended:1"}},
    };
    for (const Case& c : cases) {
        log.clear();
        dispatcher->removeAllDelegates();
        // second is registered before first, so it is the priority of -1 against 0 that puts first
        // in front, not the order of the calls.
        dispatcher->addTargetedDelegate(make("second", true), 0, false);
        dispatcher->addTargetedDelegate(make("first", c.firstClaims), -1, c.firstSwallows);
        tap(1);
        EXPECT_EQ(log, c.expected) << c.firstClaims << c.firstSwallows;
    }
}

TEST_F(TouchDispatcherTest, OnlyClaimersSeeMovesAndEachTouchIsTrackedApart) {
    dispatcher->addTargetedDelegate(make("watcher", false), 0, false);
    Recorder* holder = make("holder", true);
    dispatcher->addTargetedDelegate(holder, 1, false);

    // The touches are made by hand and passed below the host entry points, so the mapping from
    // host ids takes no part in this test.
    EngineTouch* one = EngineTouch::create();
    EngineTouch* two = EngineTouch::create();
    one->setTouchInfo(1, 0, 0);
    two->setTouchInfo(2, 0, 0);
    EngineEvent* event = EngineEvent::create();
    // Touches go out one by one, each to all handlers before the next, which is why
    // watcher:began:2 comes after holder:began:1.
    dispatcher->touchesBegan({one, two}, event);
    dispatcher->touchesMoved({two}, event);
    // Ends the claim on touch 2 alone; touch 1 is still held, and its end arrives below.
    dispatcher->touchesCancelled({two}, event);
    dispatcher->touchesEnded({one}, event);
    // Both are over: nobody claims them any more.
    dispatcher->touchesMoved({one, two}, event);
    EXPECT_EQ(log, (std::vector<std::string>{"watcher:began:1", "holder:began:1", "watcher:began:2",
                                             "holder:began:2", "holder:moved:2",
                                             "holder:cancelled:2", "holder:ended:1"}));
}

TEST_F(TouchDispatcherTest, ChangesDuringDeliveryWaitAndNeverReachFreedHandlers) {
    int destroyed = 0;
    auto* first = make("first", true);
    // Made without make(), because the fixture must not own it: its count has to reach zero while
    // the test is running.
    auto* second = new Recorder("second", &log, true, &destroyed);
    auto* late = make("late", false);
    dispatcher->addTargetedDelegate(first, 0, false);
    dispatcher->addTargetedDelegate(second, 1, false);
    second->release();  // the dispatcher holds the only reference

    bool aliveDuringDelivery = false;
    // Runs while the dispatcher is going through its handlers. second is removed before its turn
    // and must be skipped in this same delivery, while late, though placed ahead of all, must sit
    // it out. hasDelegate already answers by the new state.
    first->onBegan = [&] {
        dispatcher->removeDelegate(second);
        dispatcher->removeDelegate(first);  // itself, while it is being called
        dispatcher->addTargetedDelegate(late, -1, false);
        // Noted inside the callback, since the count changes once the delivery ends. Had second
        // been freed at this point, the running delivery would still have it ahead in its list.
        aliveDuringDelivery = destroyed == 0;
        EXPECT_FALSE(dispatcher->hasDelegate(second));
        EXPECT_TRUE(dispatcher->hasDelegate(late));
    };
    int ids[] = {3};
    float x[] = {1}, y[] = {2};
    dispatcher->handleTouchesBegin(1, ids, x, y);
    EXPECT_TRUE(aliveDuringDelivery);
    EXPECT_EQ(destroyed, 1);  // released once the delivery was over
    // Touch 3 has no claimer left: first and second are gone, and late never saw it begin. So
    // neither this move nor the end adds to the log.
    dispatcher->handleTouchesMove(1, ids, x, y);
    dispatcher->handleTouchesEnd(1, ids, x, y);
    // first claimed, but was removed: it gets no moves; late joins with the next touch.
    tap(4);
    EXPECT_EQ(log, (std::vector<std::string>{"first:began:3", "late:began:4"}));
    EXPECT_FALSE(dispatcher->hasDelegate(first));
}

TEST_F(TouchDispatcherTest, HostIdsMapToTouchObjectsForTheirWholeLife) {
    Recorder* r = make("r", true);
    dispatcher->addTargetedDelegate(r, 0, false);

    // The arrays run in parallel: entry n of the ids, x and y describes one touch, so id 2 begins
    // at (50, 60).
    int both[] = {1, 2};
    float bx[] = {10, 50}, by[] = {20, 60};
    dispatcher->handleTouchesBegin(2, both, bx, by);
    int one[] = {1}, unknown[] = {9};
    float mx[] = {15}, my[] = {25};
    dispatcher->handleTouchesMove(1, one, mx, my);
    // Id 9 never began, so its move is dropped and does not start a touch.
    dispatcher->handleTouchesMove(1, unknown, mx, my);
    dispatcher->handleTouchesEnd(1, one, mx, my);
    dispatcher->handleTouchesMove(1, one, mx, my);  // gone after its end
    // An ASSERT, because the checks below index by position in this list: 0 and 1 are the begins,
    // 2 is the move and 3 the end of id 1.
    ASSERT_EQ(log, (std::vector<std::string>{"r:began:1", "r:began:2", "r:moved:1", "r:ended:1"}));
    // The same object from begin to end; locations stay in view coordinates.
    EXPECT_EQ(r->touches[0], r->touches[2]);
    EXPECT_EQ(r->touches[0], r->touches[3]);
    EXPECT_EQ(r->locations[0], EnginePoint(10, 20));
    EXPECT_EQ(r->previous[0], EnginePoint(10, 20));  // a new touch has not moved
    EXPECT_EQ(r->locations[1], EnginePoint(50, 60));
    EXPECT_EQ(r->locations[2], EnginePoint(15, 25));
    EXPECT_EQ(r->previous[2], EnginePoint(10, 20));

    // Id 2 begins again without an end: the stale touch is cancelled, a new one starts.
    log.clear();
    int two[] = {2};
    ::testing::internal::CaptureStderr();
    dispatcher->handleTouchesBegin(1, two, mx, my);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("touch 2"), std::string::npos);
    dispatcher->handleTouchesCancel(1, two, mx, my);
    EXPECT_EQ(log, (std::vector<std::string>{"r:cancelled:2", "r:began:2", "r:cancelled:2"}));
    // The vectors were not cleared along with the log, so the four earlier entries still count: 4
    // is the cancel of the stale touch, 5 the new begin and 6 its cancel.
    EXPECT_NE(r->touches[4], r->touches[5]);
    EXPECT_EQ(r->touches[5], r->touches[6]);
}

TEST_F(TouchDispatcherTest, NothingIsDeliveredWhileDispatchIsOff) {
    dispatcher->addTargetedDelegate(make("r", true), 0, false);
    dispatcher->setDispatchEvents(false);
    EXPECT_FALSE(dispatcher->isDispatchEvents());
    tap(1);
    EXPECT_TRUE(log.empty());
    // Touches met while dispatch was off are dropped, not queued, so the next tap gives just its
    // own three entries.
    dispatcher->setDispatchEvents(true);
    tap(1);
    EXPECT_EQ(log.size(), 3u);
}

namespace {

// Stores copies, so the readings can be checked after the calls that brought them have returned.
class Reader : public EngineAccelerometerDelegate {
  public:
    void didAccelerate(const EngineAcceleration& a) override { readings.push_back(a); }
    std::vector<EngineAcceleration> readings;
};

}  // namespace

TEST(AccelerometerTest, OneSlotForwardsReadingsAndSwitchesTheSensor) {
    EngineAccelerometer* acc = EngineAccelerometer::sharedAccelerometer();
    std::vector<bool> switches;
    acc->setSensorHandler([&](bool on) { switches.push_back(on); });
    Reader first, second;

    acc->onAcceleration(1, 1, 1, 1);  // no delegate: dropped
    acc->setDelegate(&first);
    acc->onAcceleration(0.5, -0.25, 9.5, 12.0);
    acc->setDelegate(&second);  // replaces; the sensor stays on
    acc->onAcceleration(1, 2, 3, 13.0);
    acc->setDelegate(nullptr);
    acc->onAcceleration(4, 5, 6, 14.0);
    // The handler refers to switches, a local of this test, and the accelerometer is shared, so
    // the handler has to go before the test returns.
    acc->setSensorHandler(nullptr);

    ASSERT_EQ(first.readings.size(), 1u);
    EXPECT_EQ(first.readings[0].x, 0.5);
    EXPECT_EQ(first.readings[0].y, -0.25);
    EXPECT_EQ(first.readings[0].z, 9.5);
    EXPECT_EQ(first.readings[0].timestamp, 12.0);
    ASSERT_EQ(second.readings.size(), 1u);
    EXPECT_EQ(second.readings[0].timestamp, 13.0);
    // Three delegate changes make two switches: null to first turns the sensor on, first to second
    // leaves it on, and second to null turns it off. Installing the handler reports nothing by
    // itself.
    EXPECT_EQ(switches, (std::vector<bool>{true, false}));
    EXPECT_FALSE(acc->isEnabled());
}

namespace {

// Logs a back key before it runs the hook, so the entry is there even when the hook removes this
// delegate. As in Recorder, the log is borrowed.
class KeyRecorder : public EngineObject, public EngineKeypadDelegate {
  public:
    KeyRecorder(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {}
    EngineObject* keypadDelegateObject() override { return this; }
    void keyBackClicked() override {
        log_->push_back(name_ + ":back");
        if (onBack) {
            onBack();
        }
    }
    void keyMenuClicked() override { log_->push_back(name_ + ":menu"); }
    std::function<void()> onBack;

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

}  // namespace

TEST(KeypadDispatcherTest, KeysReachEveryDelegateAndChangesWaitForTheDeliveryToEnd) {
    EngineKeypadDispatcher* keypad = EngineKeypadDispatcher::sharedDispatcher();
    std::vector<std::string> log;
    // The result tells whether there was a delegate to take the key. A delegate cannot decline, as
    // its callbacks return nothing.
    EXPECT_FALSE(keypad->dispatchKeypadMSG(kTypeBackClicked));  // nobody: the host handles it

    auto* a = new KeyRecorder("a", &log);
    auto* b = new KeyRecorder("b", &log);
    auto* c = new KeyRecorder("c", &log);
    keypad->addDelegate(a);
    keypad->addDelegate(b);
    keypad->addDelegate(a);  // ignored
    // b is removed before its turn, so it must be passed over in the same delivery, while c hears
    // only the next key. Hence the log has no b entry and no c:back.
    a->onBack = [&] {
        keypad->removeDelegate(b);
        keypad->removeDelegate(a);
        keypad->addDelegate(c);
    };
    b->release();  // the dispatcher keeps it alive until it drops it
    EXPECT_TRUE(keypad->dispatchKeypadMSG(kTypeBackClicked));
    EXPECT_TRUE(keypad->dispatchKeypadMSG(kTypeMenuClicked));
    EXPECT_EQ(log, (std::vector<std::string>{"a:back", "c:menu"}));
    EXPECT_FALSE(keypad->hasDelegate(a));
    EXPECT_TRUE(keypad->hasDelegate(c));

    ::testing::internal::CaptureStderr();
    // A value that is no known key type is logged and reported as not handled, even though c is
    // registered.
    EXPECT_FALSE(keypad->dispatchKeypadMSG(static_cast<EngineKeypadMSGType>(7)));
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    // There is no fixture to tidy up, so c is taken out of the shared dispatcher by hand. a was
    // removed by its own hook, and b gets no release here because the test gave up its reference
    // above.
    keypad->removeDelegate(c);
    a->release();
    c->release();
}

TEST(MessageBoxTest, GoesToTheHostHandlerOrToTheLog) {
    ::testing::internal::CaptureStderr();
    // Relies on no handler being installed at this point. The log puts the title before the text,
    // the reverse of the argument order.
    EngineMessageBox::show("Can't open setting database!", "ERROR");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "EngineMessageBox: ERROR: Can't open setting database!\n");

    std::vector<std::string> shown;
    // Clearing the handler from inside must not destroy the function being run: the push after it
    // still uses the captured vector. So show has to keep what it calls alive until the call
    // returns.
    EngineMessageBox::setHandler([&](const std::string& text, const std::string& title) {
        shown.push_back(title + "|" + text);
        EngineMessageBox::setHandler(nullptr);  // a handler may replace itself while it runs
        shown.push_back(text);
    });
    EngineMessageBox::show("资源丢失", "错误");
    EXPECT_EQ(shown, (std::vector<std::string>{"错误|资源丢失", "资源丢失"}));

    ::testing::internal::CaptureStderr();
    // The handler took itself out during the first call, so this text goes to the log again.
    EngineMessageBox::show("again", "T");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "EngineMessageBox: T: again\n");
}
