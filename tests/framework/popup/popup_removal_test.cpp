// A shown popup may leave its layer by any of the engine's removal routes, not only through
// removePopup: the layer must let go of it exactly once and let the next waiting popup appear.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineTouchDispatcher.h"
#include "framework/AbstractPopup.h"
#include "framework/PopupLayer.h"
#include "support/GLTestContext.h"

using velk::AbstractPopup;
using velk::PopupLayer;

namespace {

// Counts the live popups and may act when it leaves the stage.
class LeavingPopup : public AbstractPopup {
  public:
    // Runs init itself and does not autorelease, so new leaves the test holding one reference that
    // it must release.
    explicit LeavingPopup(int priority) {
        ++alive;
        init();
        setPriority(priority);
    }
    ~LeavingPopup() override { --alive; }
    // The callback runs after the base class has handled the exit. It is swapped into a local
    // first: a nested onExit then finds onLeave empty and cannot run it twice, and the function
    // object outlives the popup should the callback destroy it.
    void onExit() override {
        AbstractPopup::onExit();
        if (onLeave) {
            std::function<void()> once;
            once.swap(onLeave);
            once();
        }
    }
    std::function<void()> onLeave;
    static int alive;
};
int LeavingPopup::alive = 0;

using Route = std::function<void(PopupLayer*, AbstractPopup*)>;

// One way out of the layer, with a name that SCOPED_TRACE prints so a failure shows which way
// broke.
struct RemovalRoute {
    const char* name;
    Route remove;
};

const RemovalRoute kRoutes[] = {
    {"removePopup", [](PopupLayer* layer, AbstractPopup* p) { layer->removePopup(p); }},
    {"removeChild", [](PopupLayer* layer, AbstractPopup* p) { layer->removeChild(p, true); }},
    {"removeChild through an EngineNode*",
     [](PopupLayer* layer, AbstractPopup* p) {
         // Calling through the base type makes the result depend on virtual dispatch: a layer
         // method that merely hid the base one would be bypassed. This route also passes false for
         // cleanup.
         static_cast<engine::EngineNode*>(layer)->removeChild(p, false);
     }},
    {"removeChildByTag",
     [](PopupLayer* layer, AbstractPopup* p) {
         // The tag is set just before the call so that the search by tag finds this popup.
         p->setTag(42);
         layer->removeChildByTag(42);
     }},
    {"removeAllChildrenWithCleanup",
     [](PopupLayer* layer, AbstractPopup*) { layer->removeAllChildrenWithCleanup(true); }},
    {"removeAllChildrenWithCleanup through an EngineNode*",
     [](PopupLayer* layer, AbstractPopup*) {
         static_cast<engine::EngineNode*>(layer)->removeAllChildrenWithCleanup(true);
     }},
    {"the popup's removeFromParentAndCleanup",
     [](PopupLayer*, AbstractPopup* p) { p->removeFromParentAndCleanup(true); }},
    {"removeFromParentAndCleanup through an EngineNode*",
     [](PopupLayer*, AbstractPopup* p) {
         // As with the layer above, the popup's own handling is reached here only if the method is
         // virtual.
         static_cast<engine::EngineNode*>(p)->removeFromParentAndCleanup(true);
     }},
    {"closePopup without a listener", [](PopupLayer*, AbstractPopup* p) { p->closePopup(p); }},
};

class PopupRemoval : public zrtest::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        // The first frame puts the scene on the stage, so what is added afterwards enters a
        // running scene.
        drawFrame();
        layer = PopupLayer::node();
        add(layer);
    }
    void TearDown() override {
        GLTest::TearDown();
        // The layer came from node() and the pool may still own it, along with the popups it
        // holds. Draining after the base teardown frees them before the live count is checked.
        engine::EngineAutoreleasePool::instance()->drain();
        EXPECT_EQ(LeavingPopup::alive, 0);
    }
    bool hasTouchDelegate(AbstractPopup* p) {
        return engine::EngineTouchDispatcher::sharedDispatcher()->hasDelegate(p);
    }

    PopupLayer* layer = nullptr;
};

}  // namespace

TEST_F(PopupRemoval, EveryRouteLetsTheNextWaitingPopupAppear) {
    // The rounds share one layer, so each has to leave it empty for the next route.
    for (const RemovalRoute& route : kRoutes) {
        SCOPED_TRACE(route.name);
        auto* top = new LeavingPopup(5);
        auto* waiting = new LeavingPopup(3);
        layer->showPopup(top);
        layer->showPopup(waiting);
        // 3 does not outrank 5, so the second popup waits.
        ASSERT_EQ(layer->getShownPopups(), (std::vector<AbstractPopup*>{top}));
        EXPECT_TRUE(hasTouchDelegate(top));

        route.remove(layer, top);
        EXPECT_EQ(top->getParent(), nullptr);
        EXPECT_FALSE(hasTouchDelegate(top));
        EXPECT_EQ(top->retainCount(), 1u);  // the layer let go of it once: only ours is left
        EXPECT_EQ(layer->getShownPopups(), (std::vector<AbstractPopup*>{waiting}));
        EXPECT_TRUE(layer->getPendingPopups().empty());
        EXPECT_EQ(waiting->getParent(), layer);
        EXPECT_TRUE(hasTouchDelegate(waiting));

        // Removing it again by another route changes nothing.
        layer->removePopup(top);
        layer->removeChild(top, true);
        EXPECT_EQ(layer->getShownPopups(), (std::vector<AbstractPopup*>{waiting}));
        top->release();

        // With nothing left in the queue, this empties the layer, and the release below frees the
        // last popup of the round.
        layer->removePopup(waiting);
        EXPECT_TRUE(layer->getShownPopups().empty());
        EXPECT_EQ(layer->getChildrenCount(), 0u);
        waiting->release();
        EXPECT_EQ(LeavingPopup::alive, 0);
    }
}

TEST_F(PopupRemoval, RemovingEveryChildClearsTheStackAndShowsOneWaitingPopup) {
    auto* low = new LeavingPopup(2);
    auto* high = new LeavingPopup(6);
    auto* waitingA = new LeavingPopup(1);
    auto* waitingB = new LeavingPopup(4);
    // An ordinary child, to show that it goes too. It is autoreleased and the pool is not drained
    // in this test, so its parent can still be read after the layer has dropped it.
    engine::EngineNode* plain = engine::EngineNode::node();
    layer->addChild(plain);
    layer->showPopup(low);
    layer->showPopup(high);
    layer->showPopup(waitingA);
    layer->showPopup(waitingB);
    // 2 is shown, 6 goes on top of it, and 1 and 4 stay below 6 and wait.
    ASSERT_EQ(layer->getShownPopups(), (std::vector<AbstractPopup*>{high, low}));

    layer->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(plain->getParent(), nullptr);
    // With the stack empty, the highest waiting popup, 4, appears. 1 does not outrank 4 and keeps
    // waiting, so the layer ends with a single child.
    EXPECT_EQ(layer->getShownPopups(), (std::vector<AbstractPopup*>{waitingB}));
    EXPECT_EQ(layer->getPendingPopups(), (std::vector<AbstractPopup*>{waitingA}));
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(low->retainCount(), 1u);
    EXPECT_EQ(high->retainCount(), 1u);
    low->release();
    high->release();
    waitingA->release();
    waitingB->release();
    EXPECT_EQ(LeavingPopup::alive, 2);  // the layer's two
}

TEST_F(PopupRemoval, AChildThatIsNoPopupLeavesWithoutTouchingTheStack) {
    auto* top = new LeavingPopup(5);
    layer->showPopup(top);
    engine::EngineNode* plain = engine::EngineNode::node();
    layer->addChild(plain);
    // Leaves by the same removeChild that popups use, so the layer has to tell the two apart.
    layer->removeChild(plain, true);
    EXPECT_EQ(plain->getParent(), nullptr);
    EXPECT_EQ(layer->getShownPopups(), (std::vector<AbstractPopup*>{top}));
    top->release();
}

TEST_F(PopupRemoval, APopupThatClosesItselfAgainWhileLeavingIsReleasedOnce) {
    for (const RemovalRoute& route : kRoutes) {
        SCOPED_TRACE(route.name);
        auto* top = new LeavingPopup(5);
        auto* waiting = new LeavingPopup(3);
        layer->showPopup(top);
        layer->showPopup(waiting);
        // Runs from within route.remove, while the first removal is still under way, and asks for
        // the same popup to be removed in two more ways.
        top->onLeave = [this, top] {
            top->removeFromParentAndCleanup(true);
            layer->removePopup(top);
        };
        route.remove(layer, top);
        // Before the removal the test and the layer held one reference each. A second release by
        // the layer would have taken the test's and freed the popup.
        EXPECT_EQ(top->retainCount(), 1u);
        EXPECT_EQ(layer->getShownPopups(), (std::vector<AbstractPopup*>{waiting}));
        top->release();
        layer->removePopup(waiting);
        waiting->release();
        EXPECT_EQ(LeavingPopup::alive, 0);
    }
}

TEST_F(PopupRemoval, APopupWhoseExitDropsTheLayersLastOwnerLeavesTheLayerWhole) {
    // Both routes start in a method of the layer itself, which is therefore still running when the
    // popup's exit drops the layer's last owner.
    const Route routes[] = {
        [](PopupLayer* l, AbstractPopup* p) { l->removePopup(p); },
        [](PopupLayer* l, AbstractPopup*) { l->removeAllChildrenWithCleanup(true); },
    };
    for (const Route& remove : routes) {
        PopupLayer* own = PopupLayer::node();
        add(own);
        engine::EngineAutoreleasePool::instance()->drain();  // the scene is its only owner
        auto* top = new LeavingPopup(5);
        own->showPopup(top);
        // Detaching takes away the scene's reference. The captured pointer is not an owner, so own
        // must not be used after the removal below.
        top->onLeave = [own] { own->removeFromParentAndCleanup(true); };
        remove(own, top);  // the layer is freed once this returns, never during it
        // The popup outlives its layer because the test still holds the reference from new.
        EXPECT_EQ(top->retainCount(), 1u);
        top->release();
    }
}
