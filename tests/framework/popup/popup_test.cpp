// The popup stack: which popups a popup layer shows by priority, where they appear, how
// they close through their mediators, and that an open popup keeps touches from everything
// below it (through the engine's touch dispatcher on a running stage).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineLayer.h"
#include "engine/EngineTouchDispatcher.h"
#include "framework/AbstractPopup.h"
#include "framework/AbstractPopupMediator.h"
#include "framework/PopupEventData.h"
#include "framework/PopupLayer.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrContext.h"
#include "framework/ZrMediatorMap.h"
#include "support/GLTestContext.h"

using velk::AbstractPopup;
using velk::PopupLayer;
using Names = std::vector<std::string>;

namespace {

void drain() {
    engine::EngineAutoreleasePool::instance()->drain();
}

// A named popup that counts the touches it is offered.
class TestPopup : public AbstractPopup {
  public:
    // Returns an autoreleased popup, or null when init fails. The pool's reference goes at the
    // next drain, so a popup that should last longer has to be shown, added or retained before
    // that.
    static TestPopup* node(const std::string& name, int priority) {
        auto* popup = new TestPopup(name);
        if (!popup->init()) {
            popup->release();
            return nullptr;
        }
        popup->setPriority(priority);
        popup->autorelease();
        return popup;
    }
    // Inside the initialiser the parameter hides the member of the same name, so it is the
    // argument that is moved from.
    explicit TestPopup(std::string name) : name(std::move(name)) { ++alive; }
    ~TestPopup() override { --alive; }

    // Counts the offer first and leaves the decision to claim the touch to the base class.
    bool touchBegan(engine::EngineTouch* touch, engine::EngineEvent* event) override {
        ++touches;
        return AbstractPopup::touchBegan(touch, event);
    }

    std::string name;
    int touches = 0;
    static int alive;
};
int TestPopup::alive = 0;

// A game layer at the default touch priority that claims every touch.
class GameLayer : public engine::EngineLayer {
  public:
    // Claiming each touch makes a leak visible: whatever a popup lets through raises this counter.
    bool touchBegan(engine::EngineTouch*, engine::EngineEvent*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

// The cast is unchecked, which holds because the tests here hand the layer nothing but TestPopup
// objects.
Names names(const std::vector<AbstractPopup*>& popups) {
    Names result;
    for (AbstractPopup* popup : popups) {
        result.push_back(static_cast<TestPopup*>(popup)->name);
    }
    return result;
}

class PopupStack : public zrtest::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        drawFrame();  // the scene is on the stage from the first frame
        layer = PopupLayer::node();
        add(layer);
    }
    void TearDown() override {
        // Popups still shown or waiting go with the layer, so the base teardown has to come before
        // the live count is checked.
        GLTest::TearDown();
        EXPECT_EQ(TestPopup::alive, 0);
    }
    TestPopup* popup(const std::string& name, int priority) {
        TestPopup* p = TestPopup::node(name, priority);
        made.push_back(p);
        return p;
    }
    Names shown() const { return names(layer->getShownPopups()); }
    Names pending() const { return names(layer->getPendingPopups()); }
    // One complete touch, begun and ended under the same id so that none stays open for the next
    // tap. The dispatcher takes arrays with a count; the addresses of single variables serve as
    // arrays of one.
    void tap(float x = 100, float y = 100) {
        int id = 1;
        engine::EngineTouchDispatcher::sharedDispatcher()->handleTouchesBegin(1, &id, &x, &y);
        engine::EngineTouchDispatcher::sharedDispatcher()->handleTouchesEnd(1, &id, &x, &y);
    }

    PopupLayer* layer = nullptr;
    std::vector<TestPopup*> made;
};

}  // namespace

TEST_F(PopupStack, AHigherPopupGoesOnTopAndALowerOneWaitsForBothToClose) {
    TestPopup* p5 = popup("p5", 5);
    TestPopup* p7 = popup("p7", 7);
    TestPopup* p3 = popup("p3", 3);
    layer->showPopup(p5);
    EXPECT_EQ(shown(), (Names{"p5"}));
    layer->showPopup(p7);
    EXPECT_EQ(shown(), (Names{"p7", "p5"}));
    // 3 is below the top's 7, so it waits without becoming a child of the layer.
    layer->showPopup(p3);
    EXPECT_EQ(shown(), (Names{"p7", "p5"}));
    EXPECT_EQ(pending(), (Names{"p3"}));
    EXPECT_EQ(p3->getParent(), nullptr);
    EXPECT_EQ(p7->getParent(), layer);
    // The popup's priority doubles as its z-order, which draws the higher one above.
    EXPECT_EQ(p7->getZOrder(), 7);
    EXPECT_EQ(p5->getZOrder(), 5);
    EXPECT_EQ(layer->getChildrenCount(), 2u);

    // Removing 7 makes 5 the top again, and 3 still does not outrank it. It appears once 5 has
    // gone as well and the stack is empty.
    layer->removePopup(p7);
    EXPECT_EQ(shown(), (Names{"p5"}));
    EXPECT_EQ(pending(), (Names{"p3"}));
    EXPECT_EQ(p7->getParent(), nullptr);
    layer->removePopup(p5);
    EXPECT_EQ(shown(), (Names{"p3"}));
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(p3->getParent(), layer);
    // The removed popups were still held by the pool, which kept p7 and p5 readable above. After
    // the drain p3 alone is left, held by the layer.
    drain();
    EXPECT_EQ(TestPopup::alive, 1);  // the closed ones are gone
}

TEST_F(PopupStack, APopupOfTheTopsPriorityWaitsUntilTheTopCloses) {
    TestPopup* a = popup("a", 5);
    TestPopup* b = popup("b", 5);
    layer->showPopup(a);
    // Appearing at once takes a strictly higher priority than the top's; 5 against 5 waits.
    layer->showPopup(b);
    EXPECT_EQ(shown(), (Names{"a"}));
    EXPECT_EQ(pending(), (Names{"b"}));
    layer->removePopup(a);
    EXPECT_EQ(shown(), (Names{"b"}));
}

TEST_F(PopupStack, PriorityZeroShowsAtOnceAndMinusOneNever) {
    TestPopup* never = popup("never", -1);
    layer->showPopup(never);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(pending(), (Names{"never"}));
    TestPopup* zero = popup("zero", 0);
    layer->showPopup(zero);
    EXPECT_EQ(shown(), (Names{"zero"}));
    // Removal looks at the queue again, yet even an empty stack does not let the popup with -1
    // appear.
    layer->removePopup(zero);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(pending(), (Names{"never"}));  // released with the layer
}

// 6 and 8 both wait under 9. When 9 closes the top is 5, which both outrank; 8 goes first and then
// blocks 6, since 6 is below the new top. Closing 8 exposes 5 again and lets 6 follow.
TEST_F(PopupStack, OfTwoWaitingPopupsThatOutrankTheTopOnlyTheHigherAppears) {
    layer->showPopup(popup("p5", 5));
    TestPopup* p9 = popup("p9", 9);
    layer->showPopup(p9);
    layer->showPopup(popup("p6", 6));
    TestPopup* p8 = popup("p8", 8);
    layer->showPopup(p8);
    EXPECT_EQ(shown(), (Names{"p9", "p5"}));
    layer->removePopup(p9);
    EXPECT_EQ(shown(), (Names{"p8", "p5"}));
    EXPECT_EQ(pending(), (Names{"p6"}));
    layer->removePopup(p8);
    EXPECT_EQ(shown(), (Names{"p6", "p5"}));
    EXPECT_TRUE(pending().empty());
}

TEST_F(PopupStack, WaitingPopupsOfOnePriorityAppearInTheOrderTheyWereShown) {
    TestPopup* top = popup("top", 9);
    layer->showPopup(top);
    for (const char* name : {"a", "b", "c"}) {
        layer->showPopup(popup(name, 4));
    }
    layer->showPopup(popup("d", 6));
    // The queue is ordered by falling priority and, within one priority, by arrival: d with 6
    // passes the three with 4, which keep their order.
    EXPECT_EQ(pending(), (Names{"d", "a", "b", "c"}));
    layer->removePopup(top);
    EXPECT_EQ(shown(), (Names{"d"}));
    layer->removePopup(static_cast<AbstractPopup*>(layer->getShownPopups().front()));
    EXPECT_EQ(shown(), (Names{"a"}));
    // One popup appears per close, because b and c do not outrank a, which has the same priority.
    layer->removePopup(layer->getShownPopups().front());
    EXPECT_EQ(shown(), (Names{"b"}));
}

TEST_F(PopupStack, RemovingAPopupThatIsNotShownDoesNothing) {
    TestPopup* top = popup("top", 7);
    TestPopup* waiting = popup("waiting", 2);
    layer->showPopup(top);
    layer->showPopup(waiting);
    // A waiting popup is not withdrawn by removePopup: it stays queued. A popup the layer has
    // never seen and a null pointer are ignored as well.
    layer->removePopup(waiting);
    layer->removePopup(popup("stranger", 9));
    layer->removePopup(nullptr);
    EXPECT_EQ(shown(), (Names{"top"}));
    EXPECT_EQ(pending(), (Names{"waiting"}));
    // Showing one twice does not queue it twice.
    layer->showPopup(top);
    layer->showPopup(waiting);
    EXPECT_EQ(pending(), (Names{"waiting"}));
    EXPECT_EQ(shown(), (Names{"top"}));
}

TEST_F(PopupStack, PopupsAppearAtTheMiddleOfTheWindowUnlessTheOriginIsCentred) {
    TestPopup* first = popup("first", 1);
    layer->showPopup(first);
    EXPECT_FLOAT_EQ(first->getPositionX(), kWidth / 2.0f);
    EXPECT_FLOAT_EQ(first->getPositionY(), kHeight / 2.0f);

    EXPECT_FALSE(layer->getOriginAtCenter());
    layer->setOriginAtCenter(true);
    // Priority 2 outranks the first popup's 1, so it is shown at once; an equal one would merely
    // wait.
    TestPopup* second = popup("second", 2);
    // With the origin centred the layer leaves the position alone, so the coordinates set here
    // must survive showPopup.
    second->setPosition(12, 34);
    layer->showPopup(second);
    EXPECT_FLOAT_EQ(second->getPositionX(), 12);
    EXPECT_FLOAT_EQ(second->getPositionY(), 34);
}

TEST_F(PopupStack, TouchesNeverReachWhatLiesBelowAnOpenPopup) {
    auto* game = new GameLayer();
    game->init();
    game->setTouchEnabled(true);
    add(game);
    // The scene holds the layer from add on, so the reference from new can go while game stays
    // usable.
    game->release();
    // Baseline: with no popup open the game layer does receive the tap, so the unchanged counts
    // below are the popups' doing.
    tap();
    EXPECT_EQ(game->touches, 1);

    TestPopup* p5 = popup("p5", 5);
    TestPopup* p7 = popup("p7", 7);
    // The touch priority is the negated popup priority, so a higher popup has a lower number.
    EXPECT_EQ(p5->getTouchPriority(), -5);
    layer->showPopup(p5);
    tap();
    EXPECT_EQ(p5->touches, 1);
    EXPECT_EQ(game->touches, 1);
    layer->showPopup(p7);
    // Two points far apart: a popup keeps touches wherever they land, not just near its own
    // position.
    tap(10, 470);
    tap(300, 20);
    EXPECT_EQ(p7->touches, 2);  // the higher popup is offered touches first and keeps them
    EXPECT_EQ(p5->touches, 1);
    EXPECT_EQ(game->touches, 1);

    layer->removePopup(p7);
    tap();
    EXPECT_EQ(p5->touches, 2);
    layer->removePopup(p5);
    tap();
    EXPECT_EQ(game->touches, 2);  // a closed popup leaves the touch dispatcher
    EXPECT_FALSE(engine::EngineTouchDispatcher::sharedDispatcher()->hasDelegate(p5));
}

TEST_F(PopupStack, APopupWithoutACloseListenerLeavesThroughTheLayer) {
    TestPopup* top = popup("top", 7);
    TestPopup* below = popup("below", 3);
    layer->showPopup(top);
    layer->showPopup(below);
    // With no listener set, the popup asks the layer it sits on to remove it, which is what lets
    // the waiting popup appear.
    top->closePopup(top);
    EXPECT_EQ(top->getParent(), nullptr);
    EXPECT_EQ(shown(), (Names{"below"}));

    // Anywhere else the popup simply leaves its parent.
    TestPopup* loose = popup("loose", 1);
    add(loose);
    loose->closePopup(nullptr);
    EXPECT_EQ(loose->getParent(), nullptr);
}

namespace {

// Adds a started context and its mediator map to the popup fixture, so that popups can be opened
// and closed through their mediators.
class PopupMediation : public PopupStack {
  protected:
    void SetUp() override {
        PopupStack::SetUp();
        context = new velk::ZrContext(dispatcher);
        context->startup();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the context goes first, then the dispatcher it was given, and
        // last the stage with the layer.
        context->release();
        dispatcher->release();
        PopupStack::TearDown();
    }
    // Takes a plain engine object so that views which are not popups can be tried too. The
    // mediator is made by class name and has to be told its layer before showPopup; null comes
    // back if the created object is of another class.
    velk::AbstractPopupMediator* mediate(engine::EngineObject* p) {
        auto* mediator = dynamic_cast<velk::AbstractPopupMediator*>(
            context->getMediatorMap()->createMediator(p, "AbstractPopupMediator"));
        if (mediator != nullptr) {
            mediator->setPopupLayer(layer);
        }
        return mediator;
    }

    velk::ZrBaseEventDispatcher* dispatcher = new velk::ZrBaseEventDispatcher();
    velk::ZrContext* context = nullptr;
};

// Tells when it is destroyed.
class WatchedData : public velk::BaseEventData {
  public:
    // The flag is written from the destructor, so it has to outlive the record.
    explicit WatchedData(bool* destroyed) : destroyed(destroyed) {}
    ~WatchedData() override { *destroyed = true; }
    bool* destroyed;
};

}  // namespace

TEST_F(PopupMediation, TheMediatorShowsItsPopupAndEndsWhenThePopupCloses) {
    TestPopup* p = popup("p", 4);
    TestPopup* waiting = popup("waiting", 2);
    velk::AbstractPopupMediator* mediator = mediate(p);
    ASSERT_NE(mediator, nullptr);
    EXPECT_EQ(mediator->getClassName(), "AbstractPopupMediator");
    EXPECT_EQ(mediator->getPopup(), p);
    EXPECT_EQ(mediator->getPopupLayer(), layer);
    EXPECT_EQ(p->getEventDispatcher(), dispatcher);
    EXPECT_EQ(p->getCloseListenerTarget(), mediator);

    bool dataDestroyed = false;
    // The record autoreleases itself, so new needs no matching release here. The mediator must
    // take its own reference, or the drain below would destroy the record.
    mediator->setData(new WatchedData(&dataDestroyed));
    mediator->setData(3);  // numbers are not kept
    mediator->showPopup();
    layer->showPopup(waiting);
    EXPECT_EQ(shown(), (Names{"p"}));
    drain();
    EXPECT_FALSE(dataDestroyed);

    // The drain took the pool's reference, leaving the layer and the mediator as owners. Both let
    // go during the close, so the test needs a reference of its own to look at the popup
    // afterwards.
    p->retain();
    // The popup reports to its close listener, the mediator. The one call takes the popup off the
    // layer, ends the mediator together with its record, clears the listener and lets the waiting
    // popup appear.
    p->closePopup(p);
    EXPECT_TRUE(dataDestroyed);
    EXPECT_FALSE(context->getMediatorMap()->haveMediator(p));
    EXPECT_EQ(shown(), (Names{"waiting"}));
    EXPECT_EQ(p->getCloseListenerTarget(), nullptr);
    EXPECT_EQ(p->retainCount(), 1u);  // the layer and the mediator let go of it
    p->release();
    EXPECT_EQ(TestPopup::alive, 1);  // only the waiting one is left
}

TEST_F(PopupMediation, APopupClosedWhileItWaitsStaysQueued) {
    TestPopup* top = popup("top", 9);
    TestPopup* p = popup("p", 4);
    layer->showPopup(top);
    velk::AbstractPopupMediator* mediator = mediate(p);
    mediator->showPopup();
    EXPECT_EQ(pending(), (Names{"p"}));
    // Closing ends the mediator but does not take the popup out of the queue, so it still appears
    // later, by then without a mediator.
    p->closePopup(p);
    EXPECT_FALSE(context->getMediatorMap()->haveMediator(p));
    EXPECT_EQ(pending(), (Names{"p"}));
    p->closePopup(p);  // no listener left: it is not on the layer, so nothing happens
    layer->removePopup(top);
    EXPECT_EQ(shown(), (Names{"p"}));
}

TEST_F(PopupMediation, AViewThatIsNotAPopupGetsAMediatorWithoutAPopup) {
    engine::EngineLayer* plain = engine::EngineLayer::node();
    // The mediator is created all the same, so code that uses getPopup has to allow for null.
    velk::AbstractPopupMediator* mediator = mediate(plain);
    ASSERT_NE(mediator, nullptr);
    EXPECT_EQ(mediator->getPopup(), nullptr);
    mediator->showPopup();  // logged, nothing shown
    EXPECT_TRUE(shown().empty());
    // Even without a popup, closing takes the mediator out of the map.
    mediator->closePopup(nullptr);
    EXPECT_FALSE(context->getMediatorMap()->haveMediator(plain));
}

TEST(PopupEventDataTest, CarriesTheRequestAndHoldsItsRecord) {
    // Empties the pool first, so that the later drain deals with just the records made here.
    drain();
    // The static holds the next id to hand out and other tests advance it, so the expected ids
    // count from its present value.
    int firstId = velk::BaseEventData::eventDataIdCache;
    auto* request = new velk::PopupEventData();
    auto* record = new velk::PopupEventData();
    EXPECT_EQ(request->getId(), firstId);
    EXPECT_EQ(record->getId(), firstId + 1);
    EXPECT_EQ(request->getClassName(), "PopupEventData");
    EXPECT_EQ(request->getPopupName(), "");
    EXPECT_EQ(request->getEventData(), nullptr);
    EXPECT_EQ(request->getIntData(), 0);
    // Needed before the drain: a new record's single reference belongs to the pool, so one that is
    // not retained would be destroyed. With the retain it goes from 2 to 1.
    request->retain();
    record->retain();
    drain();  // records autorelease themselves
    EXPECT_EQ(request->retainCount(), 1u);

    request->setData("shop", record, 6);
    // The request took its own reference in setData, so the record lives on with the request as
    // sole owner.
    record->release();
    EXPECT_EQ(request->getPopupName(), "shop");
    EXPECT_EQ(request->getEventData(), record);
    EXPECT_EQ(request->getpriority(), 6);
    EXPECT_EQ(record->retainCount(), 1u);  // the request's
    // The overload for numbers changes the name, the number and the priority but leaves the record
    // in place, as the last check of this group shows.
    request->setData("bag", 12, 2);
    EXPECT_EQ(request->getPopupName(), "bag");
    EXPECT_EQ(request->getIntData(), 12);
    EXPECT_EQ(request->getpriority(), 2);
    EXPECT_EQ(request->getEventData(), record);

    bool destroyed = false;
    // The request was the old record's sole owner, so record must not be used after this call.
    request->setData("other", new WatchedData(&destroyed), 1);
    drain();
    EXPECT_FALSE(destroyed);
    // Drops the request's last reference; destroying it also lets go of the watched data, which
    // had survived the drain through the request alone.
    request->release();
    EXPECT_TRUE(destroyed);
}
