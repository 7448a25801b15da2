/*
 * Draws a line by setting colour and width in the state shared by the drawing primitives, then
 * resetting both.
 */
#include "SampleLineNode.h"

#include "engine/EngineDrawingPrimitives.h"

using namespace engine;

SampleLineNode* SampleLineNode::create(const EnginePoint& from, const EnginePoint& to,
                                       const EngineColor4B& color, float width) {
    auto* node = new SampleLineNode();
    node->from_ = from;
    node->to_ = to;
    node->color_ = color;
    node->width_ = width;
    // The caller holds no reference of its own: adding the node to a parent or retaining it keeps
    // it alive.
    node->autorelease();
    return node;
}

void SampleLineNode::draw() {
    EngineDrawingPrimitives::setDrawColor4B(color_.r, color_.g, color_.b, color_.a);
    EngineDrawingPrimitives::setLineWidth(width_);
    EngineDrawingPrimitives::drawLine(from_, to_);
    // Later drawers expect the primitives' defaults.
    EngineDrawingPrimitives::setDrawColor4B(255, 255, 255, 255);
    EngineDrawingPrimitives::setLineWidth(1);
}
