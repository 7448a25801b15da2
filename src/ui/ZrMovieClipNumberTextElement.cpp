/*
 * Builds a bitmap font number node from its description, then lets the base class place it and the
 * shared colour helper tint it. The description has to be set before createSelf(), and the node
 * handed to the base before the first update.
 */
#include "ui/ZrMovieClipNumberTextElement.h"

#include <cmath>

#include "movieclip/ZrMovieClipElementInfo.h"
#include "ui/ZrMovieClipTextColour_private.h"
#include "ui/ZrNumberTextNode.h"

namespace velk {

void ZrMovieClipNumberTextElement::setPInfo(ZrMovieClipElementInfo* value) {
    ZrMovieClipElement::setPInfo(value);
    numberInfo = static_cast<ZrMovieClipNumberTextElementInfo*>(value);
}

void ZrMovieClipNumberTextElement::createSelf() {
    if (numberInfo == nullptr) {
        return;
    }
    // The 0 is only a starting value; the preset text replaces it below.
    numberNode =
        ZrNumberTextNode::node(0, numberInfo->rect.size, numberInfo->alignmentType,
                               numberInfo->fntFile, numberInfo->fontSize, numberInfo->fntScale);
    if (numberNode == nullptr) {
        return;
    }
    setNode(numberNode);
    // The preset text as it stands, not formatted as a number.
    numberNode->engine::EngineLabelBMFont::setString(numberInfo->text);
    numberNode->setAnchorPoint(engine::EnginePoint(0, 0));
    numberNode->isTouchEnable = false;
    numberNode->isTouchChildren = false;
    updateByInfo();
    // Has to follow updateByInfo(), which would otherwise put the described scale back. With an
    // fntScale of 0.5 the new node ends at scale 1 whatever scale is described; with 0 the
    // described scale stays.
    if (std::fabs(numberInfo->fntScale) > kEpsilon) {
        numberNode->setScale(1);
    }
}

void ZrMovieClipNumberTextElement::updateByInfo() {
    ZrMovieClipElement::updateByInfo();
    // Passing true lets a described colour of (1, 1, 1) leave the node's colour as it is.
    ZrMovieClipTextColour::apply(numberNode, info, true);
}

void ZrMovieClipNumberTextElement::updateByMotionInfo(ZrMovieClipElementInfo* start,
                                                      ZrMovieClipElementInfo* end,
                                                      int framesSinceStart, int tweenFrames) {
    ZrMovieClipElement::updateByMotionInfo(start, end, framesSinceStart, tweenFrames);
    ZrMovieClipTextColour::tween(numberNode, start, end, framesSinceStart, tweenFrames);
}

}  // namespace velk
