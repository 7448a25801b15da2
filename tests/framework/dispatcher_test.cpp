// Event dispatcher with native listeners: order, duplicates, the stop flag, changes to the
// listener list during a dispatch, dead targets and re-entrant dispatches.
#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "engine/EngineAutoreleasePool.h"
#include "framework/EventListenerNode.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrObjectEventDispathcerCenter.h"

using fwtest::onEvent;
using fwtest::Recorder;
using velk::ZrBaseEventDispatcher;
using velk::ZrEvent;

namespace {

using Log = std::vector<std::string>;

// Gives each test its own dispatcher and four recorders that write to one log, so the log shows
// the order of calls across listeners. The log is declared before the recorders because they keep
// its address.
class Dispatcher : public ::testing::Test {
  protected:
    void TearDown() override { d->release(); }
    // Returns 1 when there were listeners to dispatch to and 0 when there were none, however many
    // were called.
    int fire(int type = 5) { return d->dispatchEvent(ZrEvent::gerZrEvent(type)); }

    ZrBaseEventDispatcher* d = new ZrBaseEventDispatcher();
    Log log;
    Recorder a{"a", &log}, b{"b", &log}, c{"c", &log}, e{"e", &log};
};

// Tells when it is destroyed.
class WatchedDispatcher : public ZrBaseEventDispatcher {
  public:
    // Reports through a pointer to the test's local, since the object itself is gone by the time
    // the test asks.
    explicit WatchedDispatcher(bool* destroyed) : destroyed_(destroyed) {}
    ~WatchedDispatcher() override { *destroyed_ = true; }

  private:
    bool* destroyed_;
};

}  // namespace

// Lower numbers come first: b with 1, e with 3, then a and c, which share 5 and keep the order in
// which they were added. The listener for type 6 stays silent.
TEST_F(Dispatcher, CallsListenersByPriorityThenInOrderOfAddition) {
    d->addEventListener(5, &a, onEvent(), 5);
    d->addEventListener(5, &b, onEvent(), 1);
    d->addEventListener(5, &c, onEvent(), 5);
    d->addEventListener(5, &e, onEvent(), 3);
    d->addEventListener(6, &a, onEvent(), 0);  // another type
    EXPECT_EQ(fire(), 1);
    EXPECT_EQ(log, (Log{"b", "e", "a", "c"}));
    // The event can still be read after the dispatch because the pool keeps its reference until it
    // is drained.
    EXPECT_EQ(a.lastEvent->pTargert, d);  // a dispatcher without a target speaks for itself
}

TEST_F(Dispatcher, AListenerAddedTwiceStaysOnceWithItsFirstPriority) {
    d->addEventListener(5, &a, onEvent(), 5);
    // If this call had moved the listener to priority 1, "a" would head the log. It comes last
    // instead, behind b with 3 and the other member function with 4.
    d->addEventListener(5, &a, onEvent(), 1);
    d->addEventListener(5, &b, onEvent(), 3);
    // Another member function of the same object is another listener.
    d->addEventListener(5, &a, fwtest::onOther(), 4);
    fire();
    EXPECT_EQ(log, (Log{"b", "a/other", "a"}));
}

TEST_F(Dispatcher, StopImmediatePropagationEndsTheDispatch) {
    d->addEventListener(5, &a, onEvent(), 1);
    d->addEventListener(5, &b, onEvent(), 2);
    d->addEventListener(5, &c, onEvent(), 3);
    // The flag is set during b's own call, so b is still logged and c, next in line, is not
    // reached.
    b.action = [](ZrEvent* event) { event->stopImmediatePropagation(); };
    ZrEvent* event = ZrEvent::gerZrEvent(5);
    EXPECT_EQ(d->dispatchEvent(event), 1);
    EXPECT_EQ(log, (Log{"a", "b"}));
    EXPECT_TRUE(event->isStopImmediatePropagation);
    // Stopping immediately sets this flag as well, but leaves isStopAnotherEvent alone.
    EXPECT_TRUE(event->isStopstopPropagation);
    EXPECT_FALSE(event->isStopAnotherEvent);

    // The other two flags do not stop a dispatch.
    log.clear();
    b.action = [](ZrEvent* ev) { ev->stopstopPropagation()->stopAnotherEvent(); };
    fire();
    EXPECT_EQ(log, (Log{"a", "b", "c"}));
}

TEST_F(Dispatcher, AListenerRemovedDuringADispatchIsCalledOnceMoreAndThenGone) {
    d->addEventListener(5, &a, onEvent(), 1);
    d->addEventListener(5, &b, onEvent(), 2);
    d->addEventListener(5, &c, onEvent(), 3);
    // The removal changes the dispatcher's list and not the snapshot being worked through, so b is
    // still called in this round. In the second round the log holds only a, since c has removed
    // itself too.
    a.action = [this](ZrEvent*) { d->removeEventListener(5, &b, onEvent(), 0); };
    c.action = [this](ZrEvent*) { d->removeEventListener(5, &c, onEvent(), 0); };  // itself
    fire();
    EXPECT_EQ(log, (Log{"a", "b", "c"}));
    log.clear();
    fire();
    EXPECT_EQ(log, (Log{"a"}));
}

TEST_F(Dispatcher, AListenerAddedDuringADispatchWaitsForTheNextOne) {
    d->addEventListener(5, &a, onEvent(), 1);
    d->addEventListener(5, &b, onEvent(), 2);
    a.action = [this](ZrEvent*) {
        // One priority lies before the running listener and one behind the last. The second shows
        // that even a position the dispatch has not reached yet is not picked up.
        d->addEventListener(5, &c, onEvent(), 0);
        d->addEventListener(5, &e, onEvent(), 9);
    };
    fire();
    EXPECT_EQ(log, (Log{"a", "b"}));
    log.clear();
    a.action = nullptr;
    fire();
    // Now sorted in by priority: c with 0, a with 1, b with 2 and e with 9.
    EXPECT_EQ(log, (Log{"c", "a", "b", "e"}));
}

TEST_F(Dispatcher, WithoutListenersNothingIsDispatched) {
    ZrEvent* event = ZrEvent::gerZrEvent(5);
    // A marker value: a dispatch that finds no listeners must return before it writes its own
    // target into the event.
    event->pTargert = &e;
    EXPECT_EQ(d->dispatchEvent(event), 0);
    EXPECT_EQ(event->pTargert, &e);
    EXPECT_FALSE(d->hasEventListener(5));

    d->addEventListener(5, &a, onEvent(), 0);
    EXPECT_TRUE(d->hasEventListener(5));
    d->removeEventListener(5, &a, onEvent(), 0);
    EXPECT_FALSE(d->hasEventListener(5));
    // A type whose last listener was removed gives the same result as one that never had any.
    EXPECT_EQ(d->dispatchEvent(event), 0);
    EXPECT_EQ(d->dispatchEvent(nullptr), 0);
    d->removeEventListener(7, &a, onEvent(), 0);  // no list for the type
    EXPECT_TRUE(log.empty());
}

TEST_F(Dispatcher, ListenersWithNothingToCallAreNotAdded) {
    // A listener needs both a selector and a target. Each call lacks one of them and is ignored,
    // so the type stays without listeners.
    d->addEventListener(5, &a, nullptr, 0);
    d->addEventListener(5, nullptr, onEvent(), 0);
    EXPECT_FALSE(d->hasEventListener(5));
}

TEST_F(Dispatcher, AListenerMayReleaseTheLastOwnerOfTheDispatcher) {
    bool destroyed = false;
    auto* watched = new WatchedDispatcher(&destroyed);
    watched->addEventListener(5, &a, onEvent(), 1);
    watched->addEventListener(5, &b, onEvent(), 2);
    // Gives up the only reference from outside while the dispatch is running. The dispatcher has
    // to hold itself until the end, and b in the log shows that it finished the round.
    a.action = [watched](ZrEvent*) { watched->release(); };
    EXPECT_EQ(watched->dispatchEvent(ZrEvent::gerZrEvent(5)), 1);
    EXPECT_EQ(log, (Log{"a", "b"}));
    EXPECT_TRUE(destroyed);  // once the dispatch was done with it
}

TEST_F(Dispatcher, NestedDispatchesOnOneDispatcherKeepTheOuterSnapshotValid) {
    d->addEventListener(5, &a, onEvent(), 1);
    d->addEventListener(5, &b, onEvent(), 2);
    d->addEventListener(5, &c, onEvent(), 3);
    int depth = 0;
    a.action = [&](ZrEvent*) {
        // Lets only the first call start an inner dispatch: the outer call sees 0 and fires, the
        // inner one sees 1 and does not, so the nesting ends at two levels.
        if (depth++ == 0) {
            fire();
        }
    };
    b.action = [&](ZrEvent*) { d->removeEventListener(5, &c, onEvent(), 0); };
    fire();
    // The inner dispatch removes c and still calls it; the outer one holds c in its snapshot
    // as well, so c must outlive the inner dispatch and be called by the outer one too.
    EXPECT_EQ(log, (Log{"a", "a", "b", "c", "b", "c"}));
    log.clear();
    // Starting at 1 keeps a from nesting again, so the last round is a single dispatch. In it b
    // removes c once more, which does nothing.
    depth = 1;
    fire();
    EXPECT_EQ(log, (Log{"a", "b"}));
}

TEST_F(Dispatcher, NodesRemovedDuringADispatchAreReclaimedAfterAStop) {
    d->addEventListener(5, &a, onEvent(), 1);
    d->addEventListener(5, &b, onEvent(), 2);
    a.action = [this](ZrEvent* event) {
        d->removeEventListener(5, &b, onEvent(), 0);
        // The dispatch ends before it reaches the removed listener, so clearing up must not depend
        // on walking the whole snapshot. The next round shows that b is gone.
        event->stopImmediatePropagation();
    };
    fire();
    EXPECT_EQ(log, (Log{"a"}));
    log.clear();
    a.action = nullptr;
    fire();
    EXPECT_EQ(log, (Log{"a"}));
}

TEST(DispatcherTarget, ADispatcherForAnObjectWorksWhileTheObjectHasItsEntry) {
    Log log;
    Recorder listener("l", &log);
    auto* owner = new engine::EngineObject();
    ZrBaseEventDispatcher* d =
        velk::ZrObjectEventDispathcerCenter::instance()->createOrGetEventDispatcherByNode(owner);
    // The centre's entry for the object keeps the dispatcher alive and goes when the object does.
    // This extra reference lets the test go on using the dispatcher after that.
    d->retain();
    d->addEventListener(5, &listener, onEvent(), 0);
    EXPECT_FALSE(d->isDelegateTargetDead());
    EXPECT_EQ(d->getDispatchTarget(), owner);
    EXPECT_EQ(d->dispatchEvent(ZrEvent::gerZrEvent(5)), 1);
    EXPECT_EQ(listener.lastEvent->pTargert, owner);

    // Destroys the object and its entry with it. From here on the dispatcher counts as dead and
    // dispatches nothing, so the log stays at one line.
    owner->release();
    EXPECT_TRUE(d->isDelegateTargetDead());
    EXPECT_EQ(d->dispatchEvent(ZrEvent::gerZrEvent(5)), 0);
    EXPECT_EQ(log.size(), 1u);
    d->removeEventListener(5, &listener, onEvent(), 0);  // a no-op now
    EXPECT_TRUE(d->hasEventListener(5));                 // which asks no target check
    // A dead dispatcher takes no new listeners either, which is why type 6 stays empty.
    d->addEventListener(6, &listener, onEvent(), 0);
    EXPECT_FALSE(d->hasEventListener(6));
    d->release();

    // Made directly for an object, without an entry, a dispatcher is dead from the start.
    engine::EngineObject other;
    ZrBaseEventDispatcher direct(&other);
    EXPECT_TRUE(direct.isDelegateTargetDead());
    EXPECT_FALSE(ZrBaseEventDispatcher::getNewOne()->isDelegateTargetDead());
}

TEST(DispatcherTarget, TheTargetMayBeDestroyedByAListener) {
    Log log;
    Recorder first("first", &log), second("second", &log);
    auto* owner = new engine::EngineObject();
    ZrBaseEventDispatcher* d =
        velk::ZrObjectEventDispathcerCenter::instance()->createOrGetEventDispatcherByNode(owner);
    d->addEventListener(5, &first, onEvent(), 1);
    d->addEventListener(5, &second, onEvent(), 2);
    // The test holds no reference to the dispatcher, unlike the test above. It lasts through the
    // second listener only because the running dispatch keeps it, and d must not be used
    // afterwards.
    first.action = [owner](ZrEvent*) { owner->release(); };  // drops the dispatcher too
    EXPECT_EQ(d->dispatchEvent(ZrEvent::gerZrEvent(5)), 1);
    EXPECT_EQ(log, (Log{"first", "second"}));
}

TEST(DispatcherShared, TheContextDispatcherIsOneForTheProcess) {
    ZrBaseEventDispatcher* context = ZrBaseEventDispatcher::eventContextDispatcher();
    EXPECT_EQ(context, ZrBaseEventDispatcher::instance());
    EXPECT_FALSE(context->isDelegateTargetDead());
    ZrBaseEventDispatcher* fresh = ZrBaseEventDispatcher::getNewOne();
    EXPECT_NE(fresh, context);
    // Made without an object to speak for, it names itself as the target.
    EXPECT_EQ(fresh->getDispatchTarget(), fresh);
    EXPECT_EQ(fresh->retainCount(), 1u);  // the pool's reference
}

TEST(EventListenerNodeTest, EqualityIgnoresThePriority) {
    engine::EngineObject target;
    // The first argument is the priority and the last the script handler, so these two nodes
    // differ in priority alone.
    velk::EventListenerNode low(1, onEvent(), &target, 0);
    velk::EventListenerNode high(9, onEvent(), &target, 0);
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    // Asks with priority 9 about a node that has 1 and still matches. The three checks after it
    // change the selector, the target and the last argument in turn, and each of those makes the
    // nodes differ.
    EXPECT_TRUE(low.isEqualNode(&target, onEvent(), 9, 0));
    EXPECT_FALSE(low.isEqualNode(&target, fwtest::onOther(), 1, 0));
    EXPECT_FALSE(low.isEqualNode(nullptr, onEvent(), 1, 0));
    EXPECT_FALSE(low.isEqualNode(&target, onEvent(), 1, 4));
    EXPECT_EQ(low.listenerState, velk::EventListenerNode::kIdle);
    // Script targets travel as handles inside the target pointer.
    EXPECT_EQ(
        velk::EventListenerNode::handleFromTarget(velk::EventListenerNode::targetFromHandle(1000)),
        1000);
}
