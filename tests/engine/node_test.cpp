/*
 * Checks the scene node on its own, without drawing: child order, the rule of a single parent,
 * life-cycle notifications, transforms, hit tests, bounds, alpha and scheduled updates. Trees are
 * built by hand and a test calls onEnter itself where it needs a running tree. Expected positions
 * follow from small numbers that can be traced on paper. Refused additions are seen in two ways,
 * by the unchanged tree and by the text logged to stderr.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineNode.h"
#include "engine/EngineScheduler.h"

using namespace engine;

namespace {

// Lists the tags in the order the parent stores its children. The cast is unchecked and relies on
// the array holding nothing but nodes.
std::vector<int> childTags(EngineNode* parent) {
    std::vector<int> tags;
    for (EngineObject* o : *parent->getChildren()) {
        tags.push_back(static_cast<EngineNode*>(o)->getTag());
    }
    return tags;
}

// Rotation and inversion work in floating point, so an exact comparison would fail on tiny
// differences.
void expectPointNear(const EnginePoint& p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-3) << "x of " << p.toString();
    EXPECT_NEAR(p.y, y, 1e-3) << "y of " << p.toString();
}

// Records life-cycle calls so the order of notifications can be checked.
class Recorder : public EngineNode {
  public:
    // The log is borrowed and must outlive the recorder. Each override writes its entry before it
    // calls the base class, which passes the call on to the children, so a parent's entry stands
    // before those of its subtree.
    Recorder(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void onEnter() override {
        log_->push_back("enter " + name_);
        EngineNode::onEnter();
    }
    void onExit() override {
        log_->push_back("exit " + name_);
        EngineNode::onExit();
    }
    void cleanup() override {
        log_->push_back("cleanup " + name_);
        EngineNode::cleanup();
    }

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

}  // namespace

TEST(EngineNodeTest, ChildrenStayInZOrderWithInsertionOrderForTies) {
    EngineNode* parent = EngineNode::node();
    struct Add {
        int z, tag;
    } adds[] = {{0, 1}, {-1, 2}, {0, 3}, {5, 4}, {-1, 5}, {0, 6}};
    for (const Add& a : adds) {
        parent->addChild(EngineNode::node(), a.z, a.tag);
    }
    // Sorted by z this is -1 (2, 5), 0 (1, 3, 6) and 5 (4), with each group in the order it was
    // added.
    EXPECT_EQ(childTags(parent), (std::vector<int>{2, 5, 1, 3, 6, 4}));
    // Reordering puts the child last among its new z order.
    parent->reorderChild(parent->getChildByTag(1), 0);
    // Tag 1 already had z 0, yet reordering it to the same value still moves it behind 3 and 6.
    EXPECT_EQ(childTags(parent), (std::vector<int>{2, 5, 3, 6, 1, 4}));
    parent->reorderChild(parent->getChildByTag(4), -1);
    // Tag 4 comes down from z 5 and lands behind 2 and 5, which had z -1 before it.
    EXPECT_EQ(childTags(parent), (std::vector<int>{2, 5, 4, 3, 6, 1}));
}

TEST(EngineNodeTest, ANodeHasOneParent) {
    EngineNode* a = EngineNode::node();
    EngineNode* b = EngineNode::node();
    EngineNode* child = EngineNode::node();
    a->addChild(child);
    // The refusal is reported only in the log, as addChild returns nothing the test could check,
    // so stderr is captured around the one call that should fail.
    testing::internal::CaptureStderr();
    b->addChild(child);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_NE(log.find("it is still a child of " + std::to_string(a->uniqueId)), std::string::npos)
        << log;
    a->addChild(a);
    // The one child is the node added at the start; the attempt to add the node to itself changed
    // nothing.
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

TEST(EngineNodeTest, ANodeIsNeverAddedUnderItself) {
    // Cycles of one, two and three nodes in a running tree: each is refused with a log line
    // and the tree stays as it was (entering a cycle would recurse without end).
    for (int depth : {0, 1, 2}) {
        SCOPED_TRACE(depth);
        EngineNode* root = EngineNode::node();
        root->onEnter();
        std::vector<EngineNode*> chain{root};
        // Builds a straight line below the root. Depth 0 leaves the root alone, so it is added to
        // itself; depth 2 gives root, child, grandchild, and the root is then added under the
        // grandchild.
        for (int i = 0; i < depth; ++i) {
            chain.push_back(EngineNode::node());
            chain[i]->addChild(chain.back());
        }
        testing::internal::CaptureStderr();
        chain.back()->addChild(root);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(root->getParent(), nullptr);
        EXPECT_EQ(chain.back()->getChildrenCount(), 0u);
        EXPECT_NE(
            log.find("EngineNode: addChild: node " + std::to_string(root->uniqueId) + " refused"),
            std::string::npos)
            << log;
        // The log tells the two kinds of refusal apart: a node added to itself, and a node added
        // somewhere below itself.
        EXPECT_NE(log.find(depth == 0 ? "the node itself" : "an ancestor of the parent"),
                  std::string::npos)
            << log;
        root->onExit();
    }
}

TEST(EngineNodeTest, RemovedChildIsReleasedAndForgetsItsParent) {
    EngineNode* parent = EngineNode::node();
    EngineNode* child = new EngineNode();
    parent->addChild(child, 0, 7);
    // One reference belongs to the test, from new, and one to the parent. Removal gives back the
    // parent's, so the child survives until the release at the end.
    EXPECT_EQ(child->retainCount(), 2u);
    parent->removeChildByTag(7);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->retainCount(), 1u);
    child->release();
}

TEST(EngineNodeTest, EnterExitAndCleanupReachTheWholeSubtree) {
    std::vector<std::string> log;
    auto* root = new Recorder("root", &log);
    auto* mid = new Recorder("mid", &log);
    auto* leaf = new Recorder("leaf", &log);
    root->addChild(mid);
    mid->addChild(leaf);
    root->onEnter();
    EXPECT_TRUE(leaf->isRunning());
    // A child added to a running parent enters at once.
    auto* late = new Recorder("late", &log);
    mid->addChild(late);
    EXPECT_TRUE(late->isRunning());
    root->removeChild(mid, true);
    EXPECT_FALSE(leaf->isRunning());
    // Exits run through the whole subtree before the first cleanup starts, and both go from parent
    // to child, with siblings in child order. The root has no exit entry because only mid was
    // removed.
    EXPECT_EQ(log, (std::vector<std::string>{"enter root", "enter mid", "enter leaf", "enter late",
                                             "exit mid", "exit leaf", "exit late", "cleanup mid",
                                             "cleanup leaf", "cleanup late"}));
    // These nodes were made with new, so the test must give up its own reference to each of them.
    for (EngineNode* n : {leaf, late, mid, root}) {
        n->release();
    }
}

TEST(EngineNodeTest, TransformsComposeAroundTheAnchor) {
    EngineNode* parent = EngineNode::node();
    parent->setPosition(100, 50);
    parent->setScale(2);
    EngineNode* child = EngineNode::node();
    child->setContentSize(EngineSize(20, 10));
    child->setAnchorPoint(EnginePoint(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise
    parent->addChild(child);

    // The anchor sits at the child's position in the parent.
    expectPointNear(child->convertToWorldSpace(EnginePoint(10, 5)), 120, 70);
    // Clockwise: the child's +x axis points down in the parent.
    expectPointNear(child->nodeToParentTransform().apply(EnginePoint(20, 5)), 10, 0);
    expectPointNear(child->convertToWorldSpace(EnginePoint(20, 5)), 120, 50);
    // Round trip through the inverse.
    EnginePoint w(133, 61);
    expectPointNear(child->convertToWorldSpace(child->convertToNodeSpace(w)), 133, 61);
    // This variant measures from the anchor instead of the lower left corner, so the anchor's
    // world position maps to zero.
    expectPointNear(child->convertToNodeSpaceAR(EnginePoint(120, 70)), 0, 0);
    // Bounding box in the parent: rotated 20x10 becomes 10x20.
    EngineRect box = child->boundingBox();
    EXPECT_NEAR(box.size.width, 10, 1e-3);
    EXPECT_NEAR(box.size.height, 20, 1e-3);
}

TEST(EngineNodeTest, SkewAndIgnoredAnchor) {
    EngineNode* n = EngineNode::node();
    n->setContentSize(EngineSize(10, 10));
    n->setSkewX(45);
    // A skew of 45 degrees shifts x by y * tan(45), so a point at height 10 moves 10 to the right.
    expectPointNear(n->nodeToParentTransform().apply(EnginePoint(0, 10)), 10, 10);
    EngineNode* layerLike = EngineNode::node();
    layerLike->setContentSize(EngineSize(100, 100));
    layerLike->setAnchorPoint(EnginePoint(0.5f, 0.5f));
    layerLike->setIgnoreAnchorPointForPosition(true);
    layerLike->setPosition(5, 5);
    // With the anchor ignored, the lower left corner sits at the position itself. If the anchor
    // counted, the corner would be at 5 - 50 = -45 on both axes.
    expectPointNear(layerLike->convertToWorldSpace(EnginePoint(0, 0)), 5, 5);
}

TEST(EngineNodeTest, HitSelfIncludesEdgesAndFollowsTransforms) {
    EngineNode* parent = EngineNode::node();
    parent->setPosition(50, 50);
    EngineNode* n = EngineNode::node();
    n->setContentSize(EngineSize(20, 10));
    n->setScaleX(-1);  // mirrored: covers x in [30, 50] of the world
    parent->addChild(n);
    struct Case {
        float x, y;
        bool hit;
    } cases[] = {{50, 50, true},  {30, 60, true},     {40, 55, true},
                 {51, 55, false}, {29.9f, 55, false}, {40, 60.1f, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(n->isTouchHitSelf(EnginePoint(c.x, c.y)), c.hit) << c.x << "," << c.y;
    }
}

TEST(EngineNodeTest, BoundRectUnitesVisibleChildren) {
    EngineNode* root = EngineNode::node();
    root->setPosition(10, 0);
    EngineNode* a = EngineNode::node();
    a->setContentSize(EngineSize(10, 10));
    a->setPosition(-5, -5);
    EngineNode* b = EngineNode::node();
    b->setContentSize(EngineSize(4, 4));
    b->setPosition(20, 20);
    EngineNode* hidden = EngineNode::node();
    hidden->setContentSize(EngineSize(100, 100));
    hidden->setVisible(false);
    root->addChild(a);
    root->addChild(b);
    root->addChild(hidden);

    // The children span -5 to 5 and 20 to 24 on both axes, so the union starts at -5 and is 29
    // wide and high. The next call gives the same box in the parent's space, moved by the root's x
    // of 10.
    EXPECT_EQ(root->getBoundRectAsSelf(true), EngineRect(-5, -5, 29, 29));
    EXPECT_EQ(root->getBoundRect(true), EngineRect(5, -5, 29, 29));
    EngineRect all;
    root->getBoundRectSelf(all, false);
    // With false the hidden child counts too and stretches the union to 100, which makes it 105
    // wide and high.
    EXPECT_EQ(all, EngineRect(-5, -5, 105, 105));
    // Nothing with a size: the zero rectangle, not the node's position.
    EngineNode* empty = EngineNode::node();
    empty->setPosition(40, 40);
    EXPECT_EQ(empty->getBoundRect(true), EngineRect());
}

TEST(EngineNodeTest, AlphaCascadesAtVisit) {
    EngineNode* parent = EngineNode::node();
    EngineNode* child = EngineNode::node();
    EngineNode* free = EngineNode::node();
    parent->addChild(child);
    child->addChild(free);
    parent->setAlpha(0.5f);
    child->setAlpha(0.5f);
    free->setIgnoreAlpha(true);
    // Updated from the top down, so a parent's value is current before its child's is worked out:
    // 0.5, then 0.5 * 0.5 = 0.25. The last node ignores what it would inherit and stays at 1.
    parent->updateEffectiveAlpha();
    child->updateEffectiveAlpha();
    free->updateEffectiveAlpha();
    EXPECT_FLOAT_EQ(child->getEffectiveAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(free->getEffectiveAlpha(), 1.0f);
    // 0.25 * 255 is 63.75, and the cast drops the fraction.
    EXPECT_EQ(static_cast<int>(child->getEffectiveAlpha() * 255), 63);
}

TEST(EngineNodeTest, DestroyedNodeLeavesNoScheduleOrAction) {
    // Counts through a pointer to a variable outside the node, so the count can still be read
    // after the node is gone.
    struct Ticker : EngineNode {
        int* calls;
        explicit Ticker(int* c) : calls(c) {}
        void update(float) override { ++*calls; }
    };
    int calls = 0;
    auto* t = new Ticker(&calls);
    t->onEnter();
    t->scheduleUpdate();
    EngineScheduler::sharedScheduler()->tick(0.1f);
    EXPECT_EQ(calls, 1);
    t->release();
    // An entry left in the scheduler would call update on a destroyed node here; the unchanged
    // count shows that the node's end removed it.
    EngineScheduler::sharedScheduler()->tick(0.1f);
    EXPECT_EQ(calls, 1);
}
