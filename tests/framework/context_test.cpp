// The context with its command and mediator maps: the five keys, commands run once per event
// (or once only), commands raising further events, mediators registered once and removed
// with their listeners, actors on the context-wide dispatcher, and the drink example.
#include <gtest/gtest.h>

#include <functional>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineLayer.h"
#include "example/CommandHappyAndSad.h"
#include "example/CommandSad.h"
#include "example/DrinkContext.h"
#include "example/DrinkModel.h"
#include "example/DrinkTeaCommand.h"
#include "example/ExampleEvents.h"
#include "example/ExampleTrace.h"
#include "example/TestGuestMediator.h"
#include "framework/Register.h"
#include "framework/ZrActor.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrCommand.h"
#include "framework/ZrCommandMap.h"
#include "framework/ZrEventMap.h"
#include "framework/ZrInjector.h"
#include "framework/ZrMediator.h"
#include "framework/ZrMediatorMap.h"
#include "framework/ZrObjectGetter.h"

using engine::EngineObject;
using velk::ZrBaseEventDispatcher;
using velk::ZrEvent;
using Trace = std::vector<std::string>;

namespace {

// TearDown expects no listener of either type to be left on the fixture's dispatcher, so whatever
// a test maps under them must be unmapped by the test or go when the context is released.
constexpr int kTypeA = 901;
constexpr int kTypeB = 902;

// Gives up the pool's references at once. A test calls it before comparing exact retain counts,
// because an object from a factory such as node() or gerZrEvent() still carries the pool's
// reference until then.
void drain() {
    engine::EngineAutoreleasePool::instance()->drain();
}

// A command that records what it was given and runs a test's action.
class RecordingCommand : public velk::ZrCommand {
  public:
    // Register ties this text to the class, and mapEvent finds the class by it. The tests spell
    // the name out as a literal, so the two must stay identical.
    static constexpr char ClassNameReflex[] = "ContextTestRecordingCommand";
    static velk::Register<RecordingCommand, ClassNameReflex> classRegister;

    // Counts live instances together with the destructor. TearDown expects zero, so a command that
    // is never destroyed fails the test that created it.
    RecordingCommand() { ++alive; }
    ~RecordingCommand() override {
        --alive;
        example::mark("~RecordingCommand");
    }
    void userInject() override { example::mark("userInject"); }
    // Copies what it needs from the event into statics, because the command is normally destroyed
    // right after this call and the test reads the results later. The action comes last, so the
    // record is complete before the action raises another event or changes the command.
    void execute() override {
        ++runs;
        last = this;
        lastEventType = event != nullptr ? event->eventType : -1;
        lastEventRetainCount = event != nullptr ? event->retainCount() : 0;
        example::mark("execute");
        if (action) {
            action(this);
        }
    }

    // Static because the command map creates the instances and a test has no other way to reach
    // them. SetUp resets runs but leaves the two event records as the previous test left them, so
    // they mean something only after a run.
    static int runs, alive, lastEventType;
    static unsigned int lastEventRetainCount;
    // A plain pointer that keeps nothing alive. It may be followed only while the command exists,
    // as in ACommandMayKeepItselfAlive, where automatic disposal is switched off.
    static RecordingCommand* last;
    static std::function<void(RecordingCommand*)> action;
};
velk::Register<RecordingCommand, RecordingCommand::ClassNameReflex> RecordingCommand::classRegister;
int RecordingCommand::runs = 0;
int RecordingCommand::alive = 0;
int RecordingCommand::lastEventType = 0;
unsigned int RecordingCommand::lastEventRetainCount = 0;
RecordingCommand* RecordingCommand::last = nullptr;
std::function<void(RecordingCommand*)> RecordingCommand::action;

// A mediator that listens on its own dispatcher and on the view's, recording its life cycle.
class RecordingMediator : public velk::ZrMediator {
  public:
    static constexpr char ClassNameReflex[] = "ContextTestRecordingMediator";
    static velk::Register<RecordingMediator, ClassNameReflex> classRegister;

    RecordingMediator() { ++alive; }
    ~RecordingMediator() override { --alive; }
    // This override and the next call the base version before marking, so the framework's own
    // injection still happens and the trace only adds the order of the steps.
    void sysInject() override {
        velk::ZrMediator::sysInject();
        example::mark("sysInject");
    }
    void injevtView(EngineObject* v) override {
        velk::ZrMediator::injevtView(v);
        example::mark("injevtView");
    }
    // Marks a different word if the view has not been set by now, so a user injection that came
    // before the view would break the trace comparison in
    // AMediatorIsCreatedOnceAndRemovedWithItsListeners.
    void userInject() override { example::mark(getView() != nullptr ? "userInject" : "no view"); }
    void onRegister() override {
        example::mark("onRegister");
        mapEventListener(eventDispatcher, kTypeA, this,
                         zr_event_selector(RecordingMediator::heard));
        mapEventListener(eventDispatcher, kTypeB, this,
                         zr_event_selector(RecordingMediator::heard));
        // Same dispatcher, target and selector: not added again, whatever the priority.
        mapEventListener(eventDispatcher, kTypeA, this, zr_event_selector(RecordingMediator::heard),
                         -5);
        // The same type, target and selector on another dispatcher make a separate listener. It
        // lets a test check that removal clears every dispatcher the mediator listened on and not
        // just the injected one.
        if (second != nullptr) {
            mapEventListener(second, kTypeA, this, zr_event_selector(RecordingMediator::heard));
        }
    }
    // Marks and then hands over to the base version, so the override adds to the removal without
    // replacing any of it.
    void onRemove() override {
        example::mark("onRemove");
        velk::ZrMediator::onRemove();
    }
    void heard(ZrEvent*) { ++heardCount; }

    static int alive, heardCount;
    // Not retained here. The test that sets it owns the dispatcher, and SetUp puts it back to null
    // so that later tests do not map listeners on a released object.
    static ZrBaseEventDispatcher* second;
};
velk::Register<RecordingMediator, RecordingMediator::ClassNameReflex>
    RecordingMediator::classRegister;
int RecordingMediator::alive = 0;
int RecordingMediator::heardCount = 0;
ZrBaseEventDispatcher* RecordingMediator::second = nullptr;

// Every test gets a new dispatcher and a started DrinkContext, so the example's own mappings are
// present beside those the test adds. TearDown then checks that releasing the context leaves
// neither listeners nor live commands or mediators behind.
class Context : public ::testing::Test {
  protected:
    void SetUp() override {
        // The trace and the counters outlive a test, so they are reset here, ahead of startup().
        // The alive counts are left alone, since they have to return to zero by themselves.
        example::trace().clear();
        RecordingCommand::runs = 0;
        RecordingCommand::action = nullptr;
        RecordingMediator::heardCount = 0;
        RecordingMediator::second = nullptr;
        DrinkTeaCommand::callCount = 0;
        TestGuestMediator::registerCount = 0;
        TestGuestMediator::removeCount = 0;
        context->startup();
    }
    void TearDown() override {
        // The action may hold references to locals of the finished test, so it is dropped before
        // the context is torn down.
        RecordingCommand::action = nullptr;
        // Null when the test has already released the context itself.
        if (context != nullptr) {
            context->release();
        }
        // These checks stand between the two releases: the context must be gone for them to mean
        // anything, and the fixture's own reference must still keep the dispatcher alive.
        EXPECT_FALSE(dispatcher->hasEventListener(EVENT_START_PREPAR));
        EXPECT_FALSE(dispatcher->hasEventListener(EVENT_HAVE_TEA));
        EXPECT_FALSE(dispatcher->hasEventListener(kTypeA));
        EXPECT_FALSE(dispatcher->hasEventListener(kTypeB));
        dispatcher->release();
        drain();
        EXPECT_EQ(RecordingCommand::alive, 0);
        EXPECT_EQ(RecordingMediator::alive, 0);
    }
    // The result tells whether there was anything to dispatch to, not how many listeners were
    // called: two commands mapped to one type still give 1, and no listeners give 0.
    int fire(int type) { return dispatcher->dispatchEvent(ZrEvent::gerZrEvent(type)); }
    velk::ZrCommandMap* commands() { return context->getCommandMap(); }
    velk::ZrMediatorMap* mediators() { return context->getMediatorMap(); }

    // Declared before the context because members are initialised in order and the context's
    // constructor takes this pointer.
    ZrBaseEventDispatcher* dispatcher = new ZrBaseEventDispatcher();
    DrinkContext* context = new DrinkContext(dispatcher);
};

}  // namespace

// Compares pointers, which shows that a lookup hands out the context's own objects and does not
// create new ones.
TEST_F(Context, MapsItsFrameworkObjectsUnderTheFiveKeys) {
    velk::ZrInjector* injector = context->getInjector();
    EXPECT_EQ(injector->getInstance("IZrEventDispatcher", ""), dispatcher);
    EXPECT_EQ(injector->getInstance("IZrInjector", ""), injector);
    EXPECT_EQ(injector->getInstance("IZrCommandMap", ""), commands());
    EXPECT_EQ(injector->getInstance("IZrMediatorMap", ""), mediators());
    // The cast gives null both for a missing object and for one of another class, and the
    // assertion stops the test before the pointer is used.
    auto* getter = dynamic_cast<velk::ZrObjectGetter*>(injector->getInstance("ZrObjectGetter", ""));
    ASSERT_NE(getter, nullptr);
    EXPECT_EQ(getter->getInjector(), injector);
    EXPECT_EQ(context->getEventDispatcher(), dispatcher);
    EXPECT_EQ(commands()->getDispatcher(), dispatcher);
}

TEST_F(Context, AContextWithoutADispatcherUsesTheContextWideOne) {
    // The test does not own this context. The pool does, so there is no release() here and the
    // drain() below ends it. It must end within the test, because the context-wide dispatcher is
    // shared with other tests.
    velk::ZrContext* plain = velk::ZrContext::create();
    EXPECT_EQ(plain->getEventDispatcher(), ZrBaseEventDispatcher::eventContextDispatcher());
    plain->getCommandMap()->mapEvent(kTypeA, "ContextTestRecordingCommand");
    ZrBaseEventDispatcher::eventContextDispatcher()->dispatchEvent(ZrEvent::gerZrEvent(kTypeA));
    EXPECT_EQ(RecordingCommand::runs, 1);
    drain();  // ends the context, which takes its command off the shared dispatcher
    EXPECT_FALSE(ZrBaseEventDispatcher::eventContextDispatcher()->hasEventListener(kTypeA));
}

TEST_F(Context, ACommandIsInjectedRunAndDestroyedForEachEvent) {
    // With false the mapping stays after a run. Calls that leave the argument out behave the same
    // way, which UnmappingTakesTheCommandOffTheDispatcher relies on.
    commands()->mapEvent(kTypeA, "ContextTestRecordingCommand", false);
    EXPECT_TRUE(commands()->hasEventCommand(kTypeA, "ContextTestRecordingCommand"));
    EXPECT_FALSE(commands()->hasEventCommand(kTypeB, "ContextTestRecordingCommand"));
    // These checks run inside execute(), while the command still exists. They would be skipped
    // silently if no command ran, so the count of runs below matters to them as well.
    RecordingCommand::action = [&](RecordingCommand* command) {
        EXPECT_EQ(command->getMediatorMap(), mediators());
        EXPECT_EQ(command->getCommandMap(), commands());
        EXPECT_EQ(command->getInjector(), context->getInjector());
        EXPECT_EQ(command->getEventDispatcher(), dispatcher);
    };
    EXPECT_EQ(fire(kTypeA), 1);
    EXPECT_EQ(fire(kTypeA), 1);
    EXPECT_EQ(RecordingCommand::runs, 2);
    EXPECT_EQ(RecordingCommand::lastEventType, kTypeA);
    // Held by the pool and by the command map's route, and retained by the command.
    EXPECT_GE(RecordingCommand::lastEventRetainCount, 3u);
    // Holds without a drain(): the command is destroyed as soon as its run ends and does not wait
    // for the pool.
    EXPECT_EQ(RecordingCommand::alive, 0);
    // Two complete cycles, with the first command destroyed before the second is injected, show
    // that each event gets an object of its own.
    EXPECT_EQ(example::trace(), (Trace{"userInject", "execute", "~RecordingCommand", "userInject",
                                       "execute", "~RecordingCommand"}));
    EXPECT_TRUE(commands()->hasEventCommand(kTypeA, "ContextTestRecordingCommand"));
}

TEST_F(Context, AOneShotCommandRunsForTheFirstEventOnly) {
    // With true the first event uses the mapping up. The second finds no listener, so runs stays
    // at 1 and both the command record and its listener are gone.
    commands()->mapEvent(kTypeA, "ContextTestRecordingCommand", true);
    fire(kTypeA);
    fire(kTypeA);
    EXPECT_EQ(RecordingCommand::runs, 1);
    EXPECT_FALSE(commands()->hasEventCommand(kTypeA, "ContextTestRecordingCommand"));
    EXPECT_FALSE(dispatcher->hasEventListener(kTypeA));

    // Raising its own type again while it runs does not run it a second time either.
    commands()->mapEvent(kTypeB, "ContextTestRecordingCommand", true);
    // The limit only ends the recursion if the mapping were still present during the run. In that
    // case runs would climb to 5, whereas the expected total is 2: one from the first half of the
    // test and one from here.
    RecordingCommand::action = [](RecordingCommand* command) {
        if (RecordingCommand::runs < 5) {
            command->dispatch(kTypeB);
        }
    };
    fire(kTypeB);
    EXPECT_EQ(RecordingCommand::runs, 2);
}

TEST_F(Context, ACommandMayKeepItselfAlive) {
    commands()->mapEvent(kTypeA, "ContextTestRecordingCommand");
    // Switching disposal off from inside execute() leaves the command alive after the dispatch,
    // and from then on the test has to end it with dispose().
    RecordingCommand::action = [](RecordingCommand* command) { command->setAutoDispose(false); };
    ZrEvent* event = ZrEvent::gerZrEvent(kTypeA);
    dispatcher->dispatchEvent(event);
    ASSERT_EQ(RecordingCommand::alive, 1);
    RecordingCommand* kept = RecordingCommand::last;
    EXPECT_EQ(kept->getEvent(), event);
    drain();
    EXPECT_EQ(event->retainCount(), 1u);  // the command's
    // The event is not touched after this, since the command held the last reference to it.
    kept->dispose();
    EXPECT_EQ(RecordingCommand::alive, 0);
}

TEST_F(Context, UnmappingTakesTheCommandOffTheDispatcher) {
    commands()->mapEvent(kTypeA, "ContextTestRecordingCommand");
    commands()->mapEvent(kTypeA, "ContextTestRecordingCommand");  // mapped once only
    fire(kTypeA);
    EXPECT_EQ(RecordingCommand::runs, 1);
    // Type and class name must both match. The first call has the right type with another name,
    // the second the right name with another type, and neither removes the mapping.
    commands()->unmapEvent(kTypeA, "NotMapped");
    commands()->unmapEvent(kTypeB, "ContextTestRecordingCommand");
    EXPECT_TRUE(dispatcher->hasEventListener(kTypeA));
    commands()->unmapEvent(kTypeA, "ContextTestRecordingCommand");
    EXPECT_FALSE(commands()->hasEventCommand(kTypeA, "ContextTestRecordingCommand"));
    EXPECT_FALSE(dispatcher->hasEventListener(kTypeA));
    fire(kTypeA);
    EXPECT_EQ(RecordingCommand::runs, 1);

    commands()->mapEvent(kTypeA, "ContextTestRecordingCommand");
    commands()->mapEvent(kTypeB, "ContextTestRecordingCommand");
    // Clears the whole map and not just one type, so the mappings made by startup() go together
    // with the two added here.
    commands()->unmapEvents();
    EXPECT_FALSE(dispatcher->hasEventListener(kTypeA));
    EXPECT_FALSE(dispatcher->hasEventListener(kTypeB));
    EXPECT_FALSE(dispatcher->hasEventListener(EVENT_START_PREPAR));  // the example's too
}

TEST_F(Context, ClassesThatAreNotCommandsRunNothing) {
    // Mapping does not check the name. The record is stored and becomes a listener, which is why
    // fire() returns 1 although no command can be created from it.
    commands()->mapEvent(kTypeA, "NoSuchCommand");
    commands()->mapEvent(kTypeA, "DrinkModel");  // registered, but a model
    EXPECT_EQ(fire(kTypeA), 1);
    // Goes straight to the map without a dispatcher. The test only asks that this returns normally
    // and that the mapping is still there afterwards.
    commands()->execute("NoSuchCommand", ZrEvent::gerZrEvent(kTypeA));
    EXPECT_TRUE(commands()->hasEventCommand(kTypeA, "NoSuchCommand"));
}

TEST_F(Context, ACommandRaisingAnotherEventRunsTheSecondCommandFirst) {
    // PreparDrinkCommand raises EVENT_HAVE_TEA in the middle of its execute(). That inner dispatch
    // runs all of its commands before control returns, so their lines stand between
    // "PreparDrinkCommand::execute" and its "done", and the remaining command of the outer event
    // comes last.
    fire(EVENT_START_PREPAR);
    char sad[64], happyTea[64], happyStart[64];
    // The event numbers are formatted in from the constants, so the expected lines follow their
    // values. The buffers are large enough: the longest text has 33 characters before the number,
    // at most 11 for an int, then the exclamation mark and the terminator, 46 in all.
    snprintf(sad, sizeof sad, "CommandSad execute event:%d!", EVENT_HAVE_TEA);
    snprintf(happyTea, sizeof happyTea, "CommandHappyAndSad execute event:%d!", EVENT_HAVE_TEA);
    snprintf(happyStart, sizeof happyStart, "CommandHappyAndSad execute event:%d!",
             EVENT_START_PREPAR);
    EXPECT_EQ(example::trace(),
              (Trace{"PreparDrinkCommand::execute", "DrinkTeaCommand::execute", "tea price is 10",
                     "~DrinkTeaCommand", sad, happyTea, "PreparDrinkCommand::execute done",
                     "~PreparDrinkCommand", happyStart}));
    EXPECT_EQ(DrinkTeaCommand::callCount, 1);
    auto* model = dynamic_cast<DrinkModel*>(context->getInjector()->getInstance("DrinkModel"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->teaPrice, 10);
    EXPECT_EQ(model->coffeePrice, 15);
    EXPECT_NE(EVENT_START_PREPAR, EVENT_HAVE_TEA);
    // Keeps the example's types apart from the small numbers the tests choose for themselves, such
    // as 901 and 902.
    EXPECT_GT(EVENT_START_PREPAR, 10000);

    // The guest's mediator got the model and hears later preparations; CommandSad was
    // mapped once only.
    engine::EngineLayer* firstGuest = DrinkTeaCommand::lastGuest;
    auto* guest = dynamic_cast<TestGuestMediator*>(mediators()->getMediator(firstGuest));
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(guest->getModel(), model);
    // The outer dispatch had taken its snapshot before the mediator registered its listener. The
    // second fire() is the first to reach it, which gives the 1 below.
    EXPECT_EQ(guest->heardPreparations, 0);  // added during that dispatch
    EXPECT_FALSE(commands()->hasEventCommand(EVENT_HAVE_TEA, "CommandSad"));
    example::trace().clear();
    fire(EVENT_START_PREPAR);
    EXPECT_EQ(guest->heardPreparations, 1);
    EXPECT_EQ(DrinkTeaCommand::callCount, 2);
    // The second preparation served tea again and brought a second guest with its own view, so the
    // map holds one mediator for each guest.
    EXPECT_EQ(mediators()->getMediatorCount(), 2u);
    // A plain substring search is enough, because "CommandHappyAndSad" does not contain
    // "CommandSad".
    for (const std::string& line : example::trace()) {
        EXPECT_EQ(line.find("CommandSad"), std::string::npos) << line;
    }
    drain();
    EXPECT_EQ(firstGuest->retainCount(), 2u);  // the map's entry and its mediator
}

TEST_F(Context, AMediatorIsCreatedOnceAndRemovedWithItsListeners) {
    auto* second = new ZrBaseEventDispatcher();
    RecordingMediator::second = second;
    engine::EngineLayer* view = engine::EngineLayer::node();
    // Retaining and then draining leaves exactly the test's own reference. The later counts build
    // on that: 3 with the map's entry and the mediator, and 1 again after the removal.
    view->retain();
    drain();
    velk::ZrMediator* mediator = mediators()->createMediator(view, "ContextTestRecordingMediator");
    ASSERT_NE(mediator, nullptr);
    // A view has at most one mediator. Asking again returns the existing one, even when another
    // class is named, and the trace below shows that none of the creation steps ran twice.
    EXPECT_EQ(mediators()->createMediator(view, "ContextTestRecordingMediator"), mediator);
    EXPECT_EQ(mediators()->createMediator(view, "TestGuestMediator"), mediator);
    EXPECT_EQ(example::trace(), (Trace{"sysInject", "injevtView", "userInject", "onRegister"}));
    EXPECT_TRUE(mediators()->haveMediator(view));
    EXPECT_EQ(mediator->getView(), view);
    EXPECT_EQ(mediator->getEventDispatcher(), dispatcher);
    EXPECT_EQ(mediator->getMediatorMap(), mediators());
    EXPECT_EQ(view->retainCount(), 3u);

    fire(kTypeA);
    second->dispatchEvent(ZrEvent::gerZrEvent(kTypeA));
    EXPECT_EQ(RecordingMediator::heardCount, 2);  // once on each dispatcher

    example::trace().clear();
    mediators()->removeMediatorByView(view);
    EXPECT_EQ(example::trace(), (Trace{"onRemove"}));
    EXPECT_FALSE(mediators()->haveMediator(view));
    // Checked without a drain(), so the removal itself must have destroyed the mediator.
    EXPECT_EQ(RecordingMediator::alive, 0);
    EXPECT_FALSE(dispatcher->hasEventListener(kTypeA));
    EXPECT_FALSE(dispatcher->hasEventListener(kTypeB));
    EXPECT_FALSE(second->hasEventListener(kTypeA));
    EXPECT_EQ(view->retainCount(), 1u);
    mediators()->removeMediatorByView(view);  // nothing left to remove
    mediators()->removeMediator(nullptr);
    view->release();
    second->release();
}

TEST_F(Context, RemoveMediatorIgnoresMediatorsItDoesNotHold) {
    engine::EngineLayer* view = engine::EngineLayer::node();
    velk::ZrMediator* held = mediators()->createMediator(view, "ContextTestRecordingMediator");
    ASSERT_NE(held, nullptr);
    auto* stranger = new RecordingMediator();
    // Both mediators now name the same view. A removal that went by the view alone would take out
    // the held one, so the map has to compare the mediator as well.
    stranger->injevtView(view);  // claims the same view, but is not the map's
    mediators()->removeMediator(stranger);
    EXPECT_TRUE(mediators()->haveMediator(view));
    stranger->release();
}

TEST_F(Context, MediatorsOfUnknownClassesAreNotCreated) {
    engine::EngineLayer* view = engine::EngineLayer::node();
    view->retain();
    drain();
    // Three ways to fail: an unknown name, a registered class that is not a mediator, and no view.
    // All return null, and the view's count of 1 below shows that the failed calls kept no
    // reference to it.
    EXPECT_EQ(mediators()->createMediator(view, "NoSuchMediator"), nullptr);
    EXPECT_EQ(mediators()->createMediator(view, "PreparDrinkCommand"), nullptr);  // a command
    EXPECT_EQ(mediators()->createMediator(nullptr, "TestGuestMediator"), nullptr);
    EXPECT_FALSE(mediators()->haveMediator(view));
    EXPECT_EQ(view->retainCount(), 1u);
    view->release();
}

TEST_F(Context, DestroyingTheContextEndsItsMediatorsAndCommands) {
    engine::EngineLayer* view = engine::EngineLayer::node();
    view->retain();
    mediators()->createMediator(view, "ContextTestRecordingMediator");
    // The test keeps no reference to this view, which covers a mediator whose view has no owner
    // outside the framework.
    mediators()->createMediator(engine::EngineLayer::node(), "TestGuestMediator");
    commands()->mapEvent(kTypeB, "ContextTestRecordingCommand");
    context->release();
    // Tells TearDown that the context is already released, so it does not release it a second
    // time.
    context = nullptr;
    EXPECT_EQ(RecordingMediator::alive, 0);
    EXPECT_EQ(TestGuestMediator::removeCount, 1);
    EXPECT_FALSE(dispatcher->hasEventListener(kTypeB));
    EXPECT_FALSE(dispatcher->hasEventListener(EVENT_START_PREPAR));
    // The dispatcher lives on through the fixture's reference, so it can show that an event no
    // longer reaches the ended context.
    fire(kTypeB);
    EXPECT_EQ(RecordingCommand::runs, 0);
    drain();
    EXPECT_EQ(view->retainCount(), 1u);
    view->release();
}

namespace {

class Shop : public velk::ZrActor {
  public:
    void onOpen(ZrEvent*) { ++opened; }
    int opened = 0;
};

}  // namespace

TEST(Actor, ListensOnTheContextWideDispatcherUntilDestroyed) {
    ZrBaseEventDispatcher* bus = ZrBaseEventDispatcher::eventContextDispatcher();
    auto* shop = new Shop();
    EXPECT_EQ(shop->getEventDispatcher(), bus);
    shop->mapEventListener(bus, kTypeA, shop, zr_event_selector(Shop::onOpen));
    // Same dispatcher, type, target and selector, so this is not a second listener despite the new
    // priority. One event therefore raises opened to 1 and a single unmap clears the type.
    shop->mapEventListener(bus, kTypeA, shop, zr_event_selector(Shop::onOpen), 3);
    EXPECT_EQ(shop->dispatch(kTypeA), 1);
    EXPECT_EQ(shop->opened, 1);
    shop->unmapEventListener(bus, kTypeA, shop, zr_event_selector(Shop::onOpen));
    EXPECT_FALSE(bus->hasEventListener(kTypeA));
    // Left mapped on purpose: releasing the actor has to take it off a dispatcher that outlives
    // the actor.
    shop->mapEventListener(bus, kTypeB, shop, zr_event_selector(Shop::onOpen));
    EXPECT_EQ(shop->getEventMap()->getDefaultDispatcher(), bus);
    shop->release();
    EXPECT_FALSE(bus->hasEventListener(kTypeB));
}
