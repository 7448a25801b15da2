/*
 * Limits drawing to a box by setting the GL scissor around the visit of the subtree. The box in
 * force lives in file-level state, so a clip visited inside another can narrow it and put it back
 * afterwards. The outermost clip alone switches the scissor test on and off.
 */
#include "SampleClipNode.h"

#include <algorithm>

#include "engine/EngineDirector.h"
#include "engine/EngineGLView.h"

using namespace engine;

namespace {
// The box in force while a clip draws its subtree (clips do not nest across frames or threads).
bool gClipActive = false;
EngineRect gClipBox;

void applyScissor(const EngineRect& box) {
    EngineDirector::sharedDirector()->getOpenGLView()->setScissorInPoints(
        box.origin.x, box.origin.y, box.size.width, box.size.height);
}
}  // namespace

SampleClipNode* SampleClipNode::create(const EngineRect& box) {
    auto* node = new SampleClipNode();
    node->box_ = box;
    node->autorelease();
    return node;
}

void SampleClipNode::visit() {
    EngineGLView* view = EngineDirector::sharedDirector()->getOpenGLView();
    if (view == nullptr || !isVisible()) {
        EngineNode::visit();
        return;
    }
    const bool outermost = !gClipActive;
    const EngineRect saved = gClipBox;
    if (outermost) {
        gClipBox = box_;
        gClipActive = true;
        view->setScissorEnabled(true);
    } else {
        // Boxes from (260, 40) to (440, 180) and from (320, 80) to (500, 220) leave (320, 80) to
        // (440, 180), 120 by 100.
        float left = std::max(saved.getMinX(), box_.getMinX());
        float bottom = std::max(saved.getMinY(), box_.getMinY());
        float right = std::min(saved.getMaxX(), box_.getMaxX());
        float top = std::min(saved.getMaxY(), box_.getMaxY());
        // Boxes that do not overlap would give a negative width or height.
        gClipBox = right > left && top > bottom
                       ? EngineRect(left, bottom, right - left, top - bottom)
                       : EngineRect();
    }
    applyScissor(gClipBox);
    EngineNode::visit();
    gClipBox = saved;
    if (outermost) {
        gClipActive = false;
        view->setScissorEnabled(false);
    } else {
        applyScissor(saved);
    }
}
