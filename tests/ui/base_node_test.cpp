// ZrBaseNode: the lazy dispatcher and event map, the scissor rect and its mask node, clipped
// hit tests and the grey overlay's state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineNode.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrEventMap.h"
#include "framework/ZrObjectEventDispathcerCenter.h"
#include "support/GLTestContext.h"
#include "ui/ZrBaseNode.h"

using engine::EngineNode;
using engine::EnginePoint;
using engine::EngineRect;
using engine::EngineSize;
using velk::ZrBaseNode;
using velk::ZrEvent;

namespace {

// Nodes made with node() are left to the autorelease pool, so the drain after each test is what
// frees them. Objects made with new are outside it and need their own release.
class BaseNodeTest : public ::testing::Test {
  protected:
    void TearDown() override { engine::EngineAutoreleasePool::instance()->drain(); }
};

// Counts its destruction, to see that nothing the node holds is leaked or freed early.
class Probe : public EngineNode {
  public:
    explicit Probe(int* destroyed) : destroyed_(destroyed) {}
    ~Probe() override { ++*destroyed_; }
    // Keeps the type and not the event pointer, so the log stays readable whatever becomes of the
    // event after the dispatch.
    void onEvent(ZrEvent* event) { events.push_back(event->eventType); }
    std::vector<int> events;

  private:
    // Points at a counter in the test body, which must outlive the probe because the destructor
    // writes through it.
    int* destroyed_;
};

// A node whose overlay is a plain child node, as the rendered one will be.
class GreyNode : public ZrBaseNode {
  public:
    // node() hands over no owned reference, so the retain keeps the overlay past a pool drain.
    // While greyMask is set the same overlay comes back, so made counts real creations and not
    // calls.
    EngineNode* getOrCreateSelfGreyMask() override {
        if (greyMask == nullptr) {
            ++made;
            greyMask = EngineNode::node();
            greyMask->retain();
        }
        return greyMask;
    }
    int made = 0;
};

TEST_F(BaseNodeTest, DispatcherAndEventMapAreMadeOnFirstUseAndGoWithTheNode) {
    auto* center = velk::ZrObjectEventDispathcerCenter::instance();
    ZrBaseNode* node = ZrBaseNode::node();
    node->retain();
    // Has to come before getEventDispatcher(), since that call creates the dispatcher.
    EXPECT_FALSE(center->haveEventDispatcherByNode(node));

    velk::ZrBaseEventDispatcher* dispatcher = node->getEventDispatcher();
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(center->getEventDispatcherByNode(node), dispatcher);
    EXPECT_EQ(node->getEventDispatcher(), dispatcher);
    EXPECT_EQ(node->getEventMap(), node->getEventMap());
    EXPECT_EQ(node->getEventMap()->getDefaultDispatcher(), dispatcher);

    int destroyed = 0;
    auto* listener = new Probe(&destroyed);
    node->mapEventListener(dispatcher, 7, listener, zr_event_selector(Probe::onEvent));
    EXPECT_TRUE(dispatcher->hasEventListener(7));
    dispatcher->dispatchEvent(ZrEvent::gerZrEvent(7));
    EXPECT_EQ(listener->events, std::vector<int>{7});
    node->unmapEventListener(dispatcher, 7, listener, zr_event_selector(Probe::onEvent));
    EXPECT_FALSE(dispatcher->hasEventListener(7));

    // Mapped listeners leave the dispatcher with the node.
    node->mapEventListener(dispatcher, 8, listener, zr_event_selector(Probe::onEvent));
    // Keeps the dispatcher alive for the checks after its node is gone. The node itself dies once
    // both the test's reference and the pool's are dropped, hence the release followed by the
    // drain.
    dispatcher->retain();
    node->release();
    engine::EngineAutoreleasePool::instance()->drain();
    EXPECT_FALSE(dispatcher->hasEventListener(8));
    EXPECT_TRUE(dispatcher->isDelegateTargetDead());
    dispatcher->release();
    listener->release();
    // Would still be 0 if the event map or the dispatcher had kept a reference to the listener.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(BaseNodeTest, ScissorRectAndItsFlag) {
    ZrBaseNode* node = ZrBaseNode::node();
    // Filled with a recognisable value, so a failed getScissorRect() can be seen to leave its
    // argument untouched.
    EngineRect out(1, 2, 3, 4);
    EXPECT_FALSE(node->getScissorRect(out));
    EXPECT_EQ(out, EngineRect(1, 2, 3, 4));

    node->setPosition(10, 20);
    node->setScissorRect(EngineRect(5, 5, 30, 40));
    EXPECT_TRUE(node->getHaveScissorRect());
    ASSERT_TRUE(node->getScissorRect(out));
    EXPECT_EQ(out, EngineRect(5, 5, 30, 40));
    // The box is the rect shifted by the node's position: 10 + 5 = 15 and 20 + 5 = 25, with the
    // size unchanged.
    EXPECT_EQ(node->getScissorBoxRect(), EngineRect(15, 25, 30, 40));

    // The flag only suspends clipping: switching it back on is enough, with no second
    // setScissorRect().
    node->setHaveScissorRect(false);
    EXPECT_FALSE(node->getScissorRect(out));
    node->setHaveScissorRect(true);
    EXPECT_TRUE(node->getScissorRect(out));
}

class BaseNodeDrawTest : public zrtest::GLTest {};

TEST_F(BaseNodeDrawTest, MaskNodeGivesItsBoundRectAndIsHeldUntilReplaced) {
    ZrBaseNode* node = ZrBaseNode::node();
    add(node);
    int destroyed = 0;
    auto* mask = new Probe(&destroyed);
    mask->setContentSize(EngineSize(50, 60));
    mask->setPosition(7, 8);
    node->addChild(mask);
    node->setScissorMaskNode(mask);
    EXPECT_EQ(node->getScissorMaskNode(), mask);
    EngineRect out;
    ASSERT_TRUE(node->getScissorRect(out));
    EXPECT_EQ(out, EngineRect(7, 8, 50, 60));

    // Followed on every visit.
    mask->setContentSize(EngineSize(20, 10));
    drawFrame();
    node->getScissorRect(out);
    EXPECT_EQ(out, EngineRect(7, 8, 20, 10));

    // Three references exist here: from new, from addChild() and from setScissorMaskNode(). The
    // next two lines drop the first two, so clearing the mask node destroys the probe at once and
    // the pointer is dead afterwards.
    node->removeChild(mask);
    mask->release();
    EXPECT_EQ(destroyed, 0) << "the node holds its mask";
    node->setScissorMaskNode(nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(node->getScissorMaskNode(), nullptr);
    node->getScissorRect(out);
    EXPECT_EQ(out, EngineRect(7, 8, 20, 10)) << "the last rect stays";
}

TEST_F(BaseNodeTest, PointsOutsideTheScissorRectAreSurelyNotInTheNode) {
    ZrBaseNode* node = ZrBaseNode::node();
    node->setPosition(100, 100);
    node->setContentSize(EngineSize(50, 50));
    EXPECT_FALSE(node->isSureTouchNotInSelf(EnginePoint(0, 0))) << "no clipping, no exclusion";

    // With the node at (100, 100) the rect covers 110 to 130 on both axes, edges included.
    node->setScissorRect(EngineRect(10, 10, 20, 20));
    struct Case {
        EnginePoint point;
        bool excluded;
    } cases[] = {
        {{115, 115}, false},  // inside
        {{110, 110}, false},  // lower left edge
        {{130, 130}, false},  // upper right edge
        {{105, 115}, true},   // inside the content, left of the rect
        {{115, 131}, true},   // above
        {{300, 300}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(node->isSureTouchNotInSelf(c.point), c.excluded)
            << "(" << c.point.x << ", " << c.point.y << ")";
    }
    // Scaled from its origin, the rect now covers 120 to 160. Point 155 maps back to 27.5, within
    // 10 to 30, while 115 maps to 7.5 and falls out, though it was inside before.
    node->setScale(2);  // the rect is in node space
    EXPECT_FALSE(node->isSureTouchNotInSelf(EnginePoint(155, 155)));
    EXPECT_TRUE(node->isSureTouchNotInSelf(EnginePoint(115, 115)));
}

TEST_F(BaseNodeTest, GreyStateShowsHidesAndCleansOneOverlay) {
    ZrBaseNode* plain = ZrBaseNode::node();
    plain->setIsGrey(true);
    EXPECT_TRUE(plain->getIsGrey()) << "the state holds while no overlay can be made";
    EXPECT_EQ(plain->getChildrenCount(), 0u);
    // Cleaning must also work when no overlay was ever made.
    plain->cleanGrey();

    auto* node = new GreyNode();
    node->setIsGrey(true);
    node->setIsGrey(true);
    ASSERT_EQ(node->made, 1);
    ASSERT_EQ(node->getChildrenCount(), 1u);
    auto* mask = static_cast<EngineNode*>(node->getChildren()->objectAtIndex(0));
    // One below the largest 32-bit signed integer, which draws the overlay over children with a
    // lower z order.
    EXPECT_EQ(mask->getZOrder(), 2147483646);
    EXPECT_TRUE(mask->isVisible());

    // Hiding keeps the overlay as a child, so the mask pointer stays usable and showing it again
    // builds nothing new.
    node->setIsGrey(false);
    EXPECT_FALSE(node->getIsGrey());
    EXPECT_FALSE(mask->isVisible());
    node->setIsGrey(true);
    EXPECT_TRUE(mask->isVisible());
    EXPECT_EQ(node->made, 1);

    node->cleanGrey();
    EXPECT_EQ(node->getChildrenCount(), 0u);
    // Going through false makes the next true a real change, whatever state cleanGrey() leaves
    // behind.
    node->setIsGrey(false);
    node->setIsGrey(true);
    EXPECT_EQ(node->made, 2) << "a fresh overlay after cleanGrey";
    node->release();
}

}  // namespace
