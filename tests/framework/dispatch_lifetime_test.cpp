// Listeners whose objects an earlier listener of the same dispatch lets go of: an unmapped
// command record, a removed mediator, a destroyed actor, a whole context. The dispatch still
// calls them (they are in its snapshot), so they must live until their call is over; the
// next dispatch no longer reaches them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "engine/EngineAutoreleasePool.h"
#include "framework/Register.h"
#include "framework/ZrActor.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrCommand.h"
#include "framework/ZrCommandMap.h"
#include "framework/ZrContext.h"
#include "framework/ZrMediator.h"
#include "framework/ZrMediatorMap.h"

using velk::ZrBaseEventDispatcher;
using velk::ZrEvent;

namespace {

constexpr int kType = 951;
// Kept apart from kType because the actor test uses the dispatcher shared by the whole process,
// while the fixture's tests have one of their own.
constexpr int kActorType = 952;

void drain() {
    engine::EngineAutoreleasePool::instance()->drain();
}

// Runs the test's action.
class ActingCommand : public velk::ZrCommand {
  public:
    static constexpr char ClassNameReflex[] = "DispatchLifetimeActingCommand";
    static velk::Register<ActingCommand, ClassNameReflex> classRegister;
    void execute() override {
        if (action) {
            action(this);
        }
    }
    // Static because the command map creates the command. The lambdas capture the fixture and
    // objects of one test, so the fixture clears it both before and after each test.
    static std::function<void(ActingCommand*)> action;
};
velk::Register<ActingCommand, ActingCommand::ClassNameReflex> ActingCommand::classRegister;
std::function<void(ActingCommand*)> ActingCommand::action;

// The command that loses its mapping while it waits for its turn. The instance is gone after its
// run, so the static count is the only evidence that it was called.
class CountingCommand : public velk::ZrCommand {
  public:
    static constexpr char ClassNameReflex[] = "DispatchLifetimeCountingCommand";
    static velk::Register<CountingCommand, ClassNameReflex> classRegister;
    void execute() override { ++runs; }
    static int runs;
};
velk::Register<CountingCommand, CountingCommand::ClassNameReflex> CountingCommand::classRegister;
int CountingCommand::runs = 0;

// Listens to kType after the commands (priority 5) and notes what it still has.
class WatchingMediator : public velk::ZrMediator {
  public:
    static constexpr char ClassNameReflex[] = "DispatchLifetimeWatchingMediator";
    static velk::Register<WatchingMediator, ClassNameReflex> classRegister;
    WatchingMediator() { ++alive; }
    ~WatchingMediator() override { --alive; }
    // The tests create the mediator before they map the command, so by order of addition it would
    // be called first. The priority puts it behind the command, which can then remove it before
    // its turn.
    void onRegister() override {
        mapEventListener(eventDispatcher, kType, this, zr_event_selector(WatchingMediator::onEvent),
                         5);
    }
    // Records whether the view is still there at the time of the call. After a removal the object
    // is alive but has already let go of its view, so sawView becomes false.
    void onEvent(ZrEvent*) {
        ++heard;
        sawView = getView() != nullptr;
    }
    static int alive;
    static int heard;
    static bool sawView;
};
velk::Register<WatchingMediator, WatchingMediator::ClassNameReflex> WatchingMediator::classRegister;
int WatchingMediator::alive = 0;
int WatchingMediator::heard = 0;
bool WatchingMediator::sawView = false;

// Reports through pointers to the test's locals, because the actor no longer exists when the test
// looks at the results.
class WatchingActor : public velk::ZrActor {
  public:
    WatchingActor(int* heard, bool* destroyed) : heard(heard), destroyed(destroyed) {}
    ~WatchingActor() override { *destroyed = true; }
    void onEvent(ZrEvent*) { ++*heard; }
    int* heard;
    bool* destroyed;
};

class DispatchLifetime : public ::testing::Test {
  protected:
    void SetUp() override {
        ActingCommand::action = nullptr;
        CountingCommand::runs = 0;
        WatchingMediator::heard = 0;
        // Starts as true, so the false that the tests expect can only come from onEvent() having
        // run.
        WatchingMediator::sawView = true;
        context = new velk::ZrContext(dispatcher);
        context->startup();
    }
    void TearDown() override {
        ActingCommand::action = nullptr;
        if (context != nullptr) {
            context->release();
        }
        // Checked after the context is gone and while the dispatcher is still held, so a listener
        // the context failed to take off would show here.
        EXPECT_FALSE(dispatcher->hasEventListener(kType));
        dispatcher->release();
        drain();
        EXPECT_EQ(WatchingMediator::alive, 0);
    }
    int fire() { return dispatcher->dispatchEvent(ZrEvent::gerZrEvent(kType)); }

    ZrBaseEventDispatcher* dispatcher = new ZrBaseEventDispatcher();
    velk::ZrContext* context = nullptr;
};

}  // namespace

TEST_F(DispatchLifetime, ACommandUnmapsAnotherCommandOfTheSameType) {
    velk::ZrCommandMap* commands = context->getCommandMap();
    // Both commands have the default priority and are called in the order of mapping. The acting
    // one has to be mapped first to unmap the other before its turn.
    commands->mapEvent(kType, ActingCommand::ClassNameReflex);
    commands->mapEvent(kType, CountingCommand::ClassNameReflex);
    ActingCommand::action = [commands](ActingCommand*) {
        commands->unmapEvent(kType, CountingCommand::ClassNameReflex);
    };
    EXPECT_EQ(fire(), 1);
    EXPECT_EQ(CountingCommand::runs, 1);  // its record was in the snapshot
    EXPECT_FALSE(commands->hasEventCommand(kType, CountingCommand::ClassNameReflex));
    // The acting command runs again and unmaps a mapping that is already gone, which does nothing.
    // The count stays at 1 because the new snapshot no longer contains the other record.
    fire();
    EXPECT_EQ(CountingCommand::runs, 1);
}

TEST_F(DispatchLifetime, ACommandRemovesAMediatorListeningToTheSameType) {
    auto* view = new engine::EngineObject();
    velk::ZrMediatorMap* mediators = context->getMediatorMap();
    ASSERT_NE(mediators->createMediator(view, WatchingMediator::ClassNameReflex), nullptr);
    context->getCommandMap()->mapEvent(kType, ActingCommand::ClassNameReflex);
    ActingCommand::action = [mediators, view](ActingCommand*) {
        mediators->removeMediatorByView(view);
    };
    EXPECT_EQ(fire(), 1);
    EXPECT_EQ(WatchingMediator::heard, 1);
    EXPECT_FALSE(WatchingMediator::sawView);  // removed, but still whole
    EXPECT_EQ(WatchingMediator::alive, 0);    // gone once the dispatch was done with it
    // Only the reference from new is left: the map's entry and the mediator have both given theirs
    // up, without any drain().
    EXPECT_EQ(view->retainCount(), 1u);
    // The command asks again to remove the mediator of a view that has none, which the map
    // accepts.
    fire();
    EXPECT_EQ(WatchingMediator::heard, 1);
    view->release();
}

TEST_F(DispatchLifetime, ACommandReleasesItsOwnContext) {
    auto* view = new engine::EngineObject();
    context->getMediatorMap()->createMediator(view, WatchingMediator::ClassNameReflex);
    context->getCommandMap()->mapEvent(kType, ActingCommand::ClassNameReflex);
    ActingCommand::action = [this](ActingCommand*) {
        // The field is cleared before the release, so TearDown finds null and does not release the
        // context again. The command that makes this call belongs to the context being destroyed,
        // so it and its record have to last until execute() returns.
        velk::ZrContext* doomed = context;
        context = nullptr;
        doomed->release();  // unmaps every command and removes every mediator
    };
    EXPECT_EQ(fire(), 1);
    EXPECT_EQ(WatchingMediator::heard, 1);
    EXPECT_FALSE(WatchingMediator::sawView);
    EXPECT_EQ(WatchingMediator::alive, 0);
    EXPECT_FALSE(dispatcher->hasEventListener(kType));
    // Zero, because the released context took both the command's and the mediator's listeners with
    // it.
    EXPECT_EQ(fire(), 0);
    EXPECT_EQ(view->retainCount(), 1u);
    view->release();
}

TEST_F(DispatchLifetime, ACommandReleasesItsContextWhileAnotherCommandWaitsInTheSameDispatch) {
    // Mapped later, so it is offered the event after the context is gone: its record is still
    // in the snapshot, but it has no map to route into any more and runs nothing.
    context->getCommandMap()->mapEvent(kType, ActingCommand::ClassNameReflex);
    context->getCommandMap()->mapEvent(kType, CountingCommand::ClassNameReflex);
    ActingCommand::action = [this](ActingCommand*) {
        velk::ZrContext* doomed = context;
        context = nullptr;
        doomed->release();
    };
    EXPECT_EQ(fire(), 1);
    // Differs from ACommandUnmapsAnotherCommandOfTheSameType, where the waiting command still ran
    // once. There the command map was alive and could run it, here the map went with the context.
    EXPECT_EQ(CountingCommand::runs, 0);
    EXPECT_FALSE(dispatcher->hasEventListener(kType));
}

TEST(DispatchLifetimeActor, AnActorDestroyedByAnEarlierListenerOfTheSameType) {
    ZrBaseEventDispatcher* bus = ZrBaseEventDispatcher::eventContextDispatcher();
    std::vector<std::string> log;
    fwtest::Recorder first("first", &log), last("last", &log);
    int heard = 0;
    bool destroyed = false;
    auto* actor = new WatchingActor(&heard, &destroyed);
    // Priorities 1, 2 and 3 place the actor between the two recorders, so one listener acts before
    // its call and one observes after it.
    bus->addEventListener(kActorType, &first, fwtest::onEvent(), 1);
    actor->mapEventListener(bus, kActorType, actor, zr_event_selector(WatchingActor::onEvent), 2);
    bus->addEventListener(kActorType, &last, fwtest::onEvent(), 3);
    first.action = [&](ZrEvent*) {
        // The first recorder's action runs in the second dispatch too, when the actor is already
        // destroyed. Without this test it would release a dangling pointer.
        if (!destroyed) {
            actor->release();  // its only owner
        }
    };
    bool destroyedBeforeLast = false;
    // Takes the value during the last listener's call. Reading destroyed after the dispatch could
    // not tell an actor destroyed right after its own call from one kept until the whole dispatch
    // ended.
    last.action = [&](ZrEvent*) { destroyedBeforeLast = destroyed; };
    EXPECT_EQ(bus->dispatchEvent(ZrEvent::gerZrEvent(kActorType)), 1);
    EXPECT_EQ(heard, 1);               // called while still whole
    EXPECT_TRUE(destroyedBeforeLast);  // and destroyed right after its call
    EXPECT_EQ(log, (std::vector<std::string>{"first", "last"}));
    log.clear();
    bus->dispatchEvent(ZrEvent::gerZrEvent(kActorType));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "last"}));
    // The recorders live on this function's stack while the dispatcher outlives the test, so both
    // must come off here. The priority 0 does not match the 1 and 3 they were added with, and it
    // need not: removal goes by type, target and selector.
    bus->removeEventListener(kActorType, &first, fwtest::onEvent(), 0);
    bus->removeEventListener(kActorType, &last, fwtest::onEvent(), 0);
    EXPECT_FALSE(bus->hasEventListener(kActorType));
    drain();
}
