// The tab control, the stack view and the navigation controller driven step by step: after each
// step the current index, the selected buttons (by name, in list order), the events raised and
// the view shown; buttons are made from the test symbol library.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineArray.h"
#include "engine/EngineAutoreleasePool.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrObjectEventDispathcerCenter.h"
#include "movieclip_fixture.h"
#include "ui/ZrBaseButton.h"
#include "ui/ZrScroller.h"
#include "ui/ZrStackView.h"
#include "ui/ZrTabControl.h"
#include "ui/ZrTouchEvent.h"
#include "ui/ZrTouchEventTypes.h"
#include "ui/ZrViewNavController.h"

using engine::EngineArray;
using engine::EngineNode;
using engine::EnginePoint;
using velk::ZrBaseButton;
using velk::ZrTabControl;

namespace {

// Records the tab control's change events as "2 0 ...".
class ChangeLog : public engine::EngineObject {
  public:
    // The cast holds because listen() registers this handler for the tab control's change event
    // only, whose data is the new index.
    void onChange(velk::ZrEvent* event) {
        text += (text.empty() ? "" : " ") +
                std::to_string(static_cast<velk::ZrEventInt*>(event)->intData);
    }
    // Swapping empties the log as it is read, so each step sees just the events raised since the
    // previous call.
    std::string take() {
        std::string out;
        out.swap(text);
        return out;
    }
    std::string text;
};

// Fixture for the three controls. Its helpers turn a tab control's state into short strings, so
// that a whole step can be compared with literals.
class TabNavTest : public zrtest::MovieClipTest {
  protected:
    void SetUp() override {
        MovieClipTest::SetUp();
        // Created with new, so the fixture owns this reference until TearDown releases it.
        changes = new ChangeLog();
    }
    void TearDown() override {
        changes->release();
        MovieClipTest::TearDown();
    }
    ZrBaseButton* button(const std::string& name) {
        ZrBaseButton* b = ZrBaseButton::node("Single");
        EXPECT_TRUE(b->init());
        // The name is what selected() and order() print, which lets a button be recognised after
        // it has moved in the list.
        b->strData = name;
        return b;
    }
    EngineArray* buttons(std::initializer_list<const char*> names) {
        EngineArray* list = EngineArray::create();
        for (const char* name : names) {
            list->addObject(button(name));
        }
        return list;
    }
    // Asking for the dispatcher creates it if there is none, so this must run after a check that
    // the control has no dispatcher yet.
    void listen(ZrTabControl* tabs) {
        velk::ZrObjectEventDispathcerCenter::instance()
            ->createOrGetEventDispatcherByNode(tabs)
            ->addEventListener(velk::kEvtTabControlChangeSelect, changes,
                               zr_event_selector(ChangeLog::onChange));
    }
    // "b1" for one selected button, "b0 b2" for two, "" for none; "?" for a button not
    // selected although its status says so.
    static std::string selected(ZrTabControl* tabs) {
        std::string out;
        for (int i = 0; i < tabs->getButtonCount(); ++i) {
            ZrBaseButton* b = tabs->getBtnByIndex(i);
            if (b->getIsSelected()) {
                out += (out.empty() ? "" : " ") + (b->getButtonStatus() == 3 ? b->strData : "?");
            }
        }
        return out;
    }
    static std::string order(ZrTabControl* tabs) {
        std::string out;
        for (int i = 0; i < tabs->getButtonCount(); ++i) {
            out += (out.empty() ? "" : " ") + tabs->getBtnByIndex(i)->strData;
        }
        return out;
    }
    ChangeLog* changes = nullptr;
};

// One operation on the control and the full state expected after it. The events string covers this
// step alone, and an empty one means that no event may be raised.
struct Step {
    const char* what;
    // A std::function and not a plain function pointer, because the step that adds a button
    // captures it.
    std::function<void(ZrTabControl*)> run;
    int current;
    const char* selected;
    const char* events;
    const char* order;
};

TEST_F(TabNavTest, TabControlStepByStep) {
    // Made with current 5 and default 1 over three buttons: button 1, and no event (nobody
    // could have listened yet).
    ZrTabControl* tabs = ZrTabControl::node(buttons({"b0", "b1", "b2"}), 5, 1);
    EXPECT_EQ(tabs->getCurrentIndex(), 1);
    EXPECT_EQ(selected(tabs), "b1");
    EXPECT_FALSE(velk::ZrObjectEventDispathcerCenter::instance()->haveEventDispatcherByNode(tabs));
    listen(tabs);
    // Made before the table because one step captures it and the check after the loop reads it
    // once it has been removed again.
    ZrBaseButton* spare = button("b3");
    // The rows share one control, so each starts from the state the row before left, and their
    // order matters. Take b2 selected at index 2: exchanging 2 and 0 moves it to index 0, adding a
    // button in front makes that 1, and removing that button makes it 0 again. Removing b2 itself
    // then leaves "b1 b0", where the default index 1 names b0.
    const Step steps[] = {
        {"change 2", [](ZrTabControl* t) { t->changeSelected(2); }, 2, "b2", "2", "b0 b1 b2"},
        {"change 2 again", [](ZrTabControl* t) { t->changeSelected(2); }, 2, "b2", "", "b0 b1 b2"},
        {"change 7", [](ZrTabControl* t) { t->changeSelected(7); }, 2, "b2", "", "b0 b1 b2"},
        {"change b0", [](ZrTabControl* t) { t->changeSelected(t->getBtnByIndex(0)); }, 0, "b0", "0",
         "b0 b1 b2"},
        {"unselect all", [](ZrTabControl* t) { t->unselectAll(); }, -2, "", "", "b0 b1 b2"},
        {"refresh", [](ZrTabControl* t) { t->refreshStatus(); }, -2, "", "", "b0 b1 b2"},
        {"set -1: the default", [](ZrTabControl* t) { t->setCurrentIndex(-1); }, 1, "b1", "1",
         "b0 b1 b2"},
        {"set 2: no event", [](ZrTabControl* t) { t->setCurrentIndex(2); }, 2, "b2", "",
         "b0 b1 b2"},
        {"exchange 2 0", [](ZrTabControl* t) { t->exchangeElements(2, 0); }, 0, "b2", "",
         "b2 b1 b0"},
        {"exchange 0 9", [](ZrTabControl* t) { t->exchangeElements(0, 9); }, 0, "b2", "",
         "b2 b1 b0"},
        {"add before", [spare](ZrTabControl* t) { t->addElement(spare, 0); }, 1, "b2", "",
         "b3 b2 b1 b0"},
        // One before the current: the index still names the selected button.
        {"remove one before", [](ZrTabControl* t) { t->removeElement(0); }, 0, "b2", "",
         "b2 b1 b0"},
        // The current button removed: -1, so the default (1) is selected, with an event.
        {"remove the current", [](ZrTabControl* t) { t->removeElement(0); }, 1, "b0", "1", "b1 b0"},
        // The current one again, at the default index: the index stays, naming nothing now.
        {"remove the last", [](ZrTabControl* t) { t->removeElement(-1); }, 1, "", "", "b1"},
        {"remove all", [](ZrTabControl* t) { t->removeAllElements(); }, 1, "", "", ""},
    };
    for (const Step& step : steps) {
        step.run(tabs);
        EXPECT_EQ(tabs->getCurrentIndex(), step.current) << step.what;
        EXPECT_EQ(selected(tabs), step.selected) << step.what;
        EXPECT_EQ(changes->take(), step.events) << step.what;
        EXPECT_EQ(order(tabs), step.order) << step.what;
    }
    // Left the group: no longer held selected.
    EXPECT_FALSE(spare->getIsSelected());
}

TEST_F(TabNavTest, EmptyButtonListsAndBadIndicesOnlyLog) {
    // Capturing starts before the first control is made, since construction logs too. The one log
    // is searched at the end for the messages of all the calls below.
    testing::internal::CaptureStderr();
    ZrTabControl* tabs = ZrTabControl::node(EngineArray::create(), 0, 0);
    tabs->changeSelected(0);
    tabs->refreshStatus();
    EXPECT_EQ(tabs->getBtnByIndex(0), nullptr);
    // An index of -1 stands for the last button, and an empty list has none to remove.
    EXPECT_FALSE(tabs->removeElement(-1));
    // A null list still yields a control, one with no buttons.
    EXPECT_EQ(ZrTabControl::node(nullptr, 0, 0)->getButtonCount(), 0);
    // Objects that are no buttons are left out of the list.
    EngineArray* mixed = EngineArray::create();
    mixed->addObject(EngineNode::node());
    mixed->addObject(button("b0"));
    EXPECT_EQ(ZrTabControl::node(mixed, 0, 0)->getButtonCount(), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("made without buttons"), std::string::npos) << log;
    EXPECT_NE(log.find("outside the 0 buttons"), std::string::npos) << log;
    EXPECT_NE(log.find("no buttons are left out"), std::string::npos) << log;
}

TEST_F(TabNavTest, TheStackViewKeepsTheShownViewAcrossRemovals) {
    struct Case {
        int removed;
        int index;
        const char* shown;
    };
    // Each case starts with V2 shown at index 2. Removing V0 shifts V2 down to index 1 and it
    // stays shown. Removing index 2, or -1 for the last, takes away the shown view itself, and V1
    // at index 1 takes its place.
    for (const Case& c : {Case{0, 1, "V2"}, Case{2, 1, "V1"}, Case{-1, 1, "V1"}}) {
        EngineNode* container = EngineNode::node();
        EngineArray* views = EngineArray::create();
        for (const char* name : {"V0", "V1", "V2"}) {
            auto* view = velk::ZrBaseNode::node();
            view->strData = name;
            views->addObject(view);
        }
        velk::ZrStackView* stack = velk::ZrStackView::node(container, views, 2);
        // The container holds just the shown view, so child 0 can be read below as the current
        // one.
        ASSERT_EQ(container->getChildrenCount(), 1u);
        EXPECT_TRUE(stack->removeElement(c.removed));
        EXPECT_EQ(stack->getCurrentShowIndex(), c.index) << c.removed;
        ASSERT_EQ(container->getChildrenCount(), 1u);
        EXPECT_EQ(
            static_cast<velk::ZrBaseNode*>(container->getChildren()->objectAtIndex(0))->strData,
            c.shown)
            << c.removed;
    }
    testing::internal::CaptureStderr();
    EngineNode* container = EngineNode::node();
    velk::ZrStackView* stack = velk::ZrStackView::node(container, nullptr, 0);
    stack->setCurrentShowIndex(3);
    EXPECT_FALSE(stack->removeElement(0));
    // Adding at -1 appends and returns the position taken, here 0. The view is shown at once, as
    // the container's child count confirms.
    EXPECT_EQ(stack->addElement(EngineNode::node(), -1), 0);
    EXPECT_EQ(container->getChildrenCount(), 1u);
    // Without a container there is nowhere to show views, so the factory gives null, while a null
    // view list is accepted.
    EXPECT_EQ(velk::ZrStackView::node(nullptr, nullptr, 0), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("outside the 0 views"),
              std::string::npos);
}

TEST_F(TabNavTest, NavigationFollowsClicksAndRemembersScrollPositions) {
    EngineNode* container = EngineNode::node();
    add(container);
    EngineArray* tabs = buttons({"b0", "b1", "b2"});
    EngineArray* views = EngineArray::create();
    for (int i = 0; i < 3; ++i) {
        views->addObject(velk::ZrScroller::node(nullptr, engine::EngineRect(0, 0, 100, 100), false,
                                                1, 1, 100, 50, 0, 0, engine::EngineSize(100, 100)));
    }
    // The test keeps its own references to both arrays, because it still reads buttons and views
    // from them after the controller is gone and the pool has been drained.
    tabs->retain();
    views->retain();
    velk::ZrViewNavController* nav =
        velk::ZrViewNavController::node(container, tabs, views, 0, true);
    // Held by the test so that the moment of its destruction can be chosen further down.
    nav->retain();
    // The cast is valid because the array was filled with scrollers only.
    auto view = [views](int i) { return static_cast<velk::ZrScroller*>(views->objectAtIndex(i)); };
    auto shown = [container]() { return container->getChildren()->objectAtIndex(0); };
    EXPECT_EQ(nav->getCurrentSelectIndex(), 0);
    EXPECT_EQ(shown(), view(0));
    EXPECT_EQ(selected(nav->getTabControl()), "b0");

    view(0)->setContainerPosition(EnginePoint(0, 120));  // scrolled
    auto* b1 = static_cast<ZrBaseButton*>(tabs->objectAtIndex(1));
    // The click goes directly to the button's dispatcher, without a touch on screen. It reaches
    // the controller through the listener the controller has on that button.
    b1->getEventDispatcher()->dispatchEvent(
        velk::ZrTouchEvent::create(velk::kTouchEventClick, nullptr, nullptr, b1));
    EXPECT_EQ(nav->getCurrentSelectIndex(), 1);
    EXPECT_EQ(shown(), view(1));
    EXPECT_EQ(selected(nav->getTabControl()), "b1");
    // Leaving view 0 is what stores its position, under its index.
    EXPECT_EQ(nav->getSavedPositions().at(0), EnginePoint(0, 120));

    // With the hidden view moved to the origin, the 120 found after switching back can only come
    // from the saved positions, not from the view itself.
    view(0)->setContainerPosition(EnginePoint(0, 0));  // reset while hidden
    view(1)->setContainerPosition(EnginePoint(0, 40));
    nav->changeSelectIndex(0);
    EXPECT_EQ(shown(), view(0));
    EXPECT_EQ(view(0)->getContainerPosition(), EnginePoint(0, 120)) << "back where it was";
    nav->changeSelectIndex(1);
    EXPECT_EQ(view(1)->getContainerPosition(), EnginePoint(0, 40));

    testing::internal::CaptureStderr();
    nav->changeSelectIndex(3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("outside the 3 views"),
              std::string::npos);
    // An index outside the views is logged and leaves the selection where it was.
    EXPECT_EQ(nav->getCurrentSelectIndex(), 1);

    // Gone, it takes its listeners with it: a later click reaches nothing.
    nav->release();
    // The release gave up the test's reference and draining gives up the one the pool holds for
    // the factory, so the controller is destroyed here and not at some later frame.
    engine::EngineAutoreleasePool::instance()->drain();
    auto* b2 = static_cast<ZrBaseButton*>(tabs->objectAtIndex(2));
    b2->getEventDispatcher()->dispatchEvent(
        velk::ZrTouchEvent::create(velk::kTouchEventClick, nullptr, nullptr, b2));
    // A listener left behind would have switched to view 2 or called into the destroyed
    // controller.
    EXPECT_EQ(shown(), view(1));
    tabs->release();
    views->release();
}

}  // namespace
