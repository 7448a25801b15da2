/*
 * Tests nested clipping with the view's scissor rectangle. A clipping node narrows the scissor
 * while its subtree is visited and puts back the previous state afterwards, sharing the current
 * box with nested clips through static members. The tests then sample pixels inside both boxes,
 * inside one and outside both, including the case where the boxes do not meet. Restoring matters
 * as much as narrowing, since siblings drawn later depend on it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/EngineDirector.h"
#include "engine/EngineGLView.h"
#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineNode.h"
#include "support/GLTestContext.h"

using namespace engine;
using zrtest::rgba;

namespace {

// Clips its subtree to a window-space rectangle; a clip inside a clip draws only the
// intersection, the way the toolkit's clipping containers do.
class ClipNode : public EngineNode {
  public:
    static ClipNode* create(const EngineRect& box) {
        auto* node = new ClipNode();
        node->box_ = box;
        node->autorelease();
        return node;
    }

    // The outermost clip switches the scissor on and off around its subtree; a nested one only
    // narrows the rectangle and restores it. Children are visited between the two steps, so the
    // nesting follows the call stack.
    void visit() override {
        EngineGLView* view = EngineDirector::sharedDirector()->getOpenGLView();
        if (!active_) {
            view->setScissorEnabled(true);
            active_ = true;
            current_ = box_;
            view->setScissorInPoints(box_.origin.x, box_.origin.y, box_.size.width,
                                     box_.size.height);
            EngineNode::visit();
            view->setScissorEnabled(false);
            active_ = false;
            return;
        }
        // Kept on the stack, so each nesting level has its own copy to return to.
        EngineRect saved = current_;
        float left = std::max(saved.getMinX(), box_.getMinX());
        float bottom = std::max(saved.getMinY(), box_.getMinY());
        float right = std::min(saved.getMaxX(), box_.getMaxX());
        float top = std::min(saved.getMaxY(), box_.getMaxY());
        // Boxes that do not overlap, or only touch, give an empty rectangle. Without this case the
        // width or height could be negative: 150 - 200 = -50 in the disjoint test.
        current_ = right > left && top > bottom
                       ? EngineRect(left, bottom, right - left, top - bottom)
                       : EngineRect();
        view->setScissorInPoints(current_.origin.x, current_.origin.y, current_.size.width,
                                 current_.size.height);
        EngineNode::visit();
        // Siblings visited after this node must again be clipped to the enclosing box, not to the
        // intersection.
        current_ = saved;
        view->setScissorInPoints(saved.origin.x, saved.origin.y, saved.size.width,
                                 saved.size.height);
    }

  private:
    EngineRect box_;
    // Static because a nested clip has to see the state of the one around it, which may be any
    // number of levels up.
    static bool active_;
    static EngineRect current_;
};

bool ClipNode::active_ = false;
EngineRect ClipNode::current_;

class RenderScissorTest : public zrtest::GLTest {};

}  // namespace

TEST_F(RenderScissorTest, NestedClipsDrawOnlyTheirIntersection) {
    ClipNode* outer = ClipNode::create(EngineRect(50, 50, 150, 150));
    ClipNode* inner = ClipNode::create(EngineRect(100, 100, 150, 150));
    // Order -1 draws the green fill before the inner clip, so red covers it where both boxes meet.
    // The outer box spans 50 to 200 and the inner 100 to 250, giving 100 to 200 on both axes.
    outer->addChild(EngineLayerColor::create(EngineColor4B{0, 255, 0, 255}), -1);
    outer->addChild(inner);
    inner->addChild(EngineLayerColor::create(EngineColor4B{255, 0, 0, 255}));
    add(outer);
    // Its 10 x 10 pixels at the origin lie outside both boxes, so they appear only if the scissor
    // is off again.
    add(EngineLayerColor::create(EngineColor4B{0, 0, 255, 255}, 10,
                                 10));  // after the clips: not clipped
    drawFrame();

    expectPixelNear(150, 150, rgba(255, 0, 0));  // both boxes
    expectPixelNear(101, 199, rgba(255, 0, 0));
    expectPixelNear(75, 75, rgba(0, 255, 0));  // the outer box only
    expectPixelNear(120, 99, rgba(0, 255, 0));
    expectPixelNear(220, 220, rgba(0, 0, 0));  // the inner box only
    expectPixelNear(120, 210, rgba(0, 0, 0));
    expectPixelNear(20, 20, rgba(0, 0, 0));  // neither
    expectPixelNear(5, 5, rgba(0, 0, 255));
    EXPECT_FALSE(view()->isScissorEnabled());
}

TEST_F(RenderScissorTest, DisjointInnerClipDrawsNothingButKeepsTheOuterClip) {
    ClipNode* outer = ClipNode::create(EngineRect(50, 50, 100, 100));
    ClipNode* inner = ClipNode::create(EngineRect(200, 200, 50, 50));
    inner->addChild(EngineLayerColor::create(EngineColor4B{255, 0, 0, 255}));
    outer->addChild(inner);
    // Green at (100, 100) proves that the outer box was restored after the empty intersection;
    // black at (160, 100) proves that it still clips.
    outer->addChild(EngineLayerColor::create(EngineColor4B{0, 255, 0, 255}),
                    1);  // drawn after the inner clip
    add(outer);
    drawFrame();
    expectPixelNear(220, 220, rgba(0, 0, 0));
    expectPixelNear(100, 100, rgba(0, 255, 0));
    expectPixelNear(160, 100, rgba(0, 0, 0));
}
