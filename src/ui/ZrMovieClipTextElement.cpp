/*
 * Creates a text node with the described size, alignment and font, and carries placement and
 * colour over from key frames and tweens. It relies on setPInfo() having run before createSelf().
 */
#include "ui/ZrMovieClipTextElement.h"

#include "movieclip/ZrMovieClipElementInfo.h"
#include "ui/ZrMovieClipTextColour_private.h"
#include "ui/ZrTextNode.h"

namespace velk {

// The cast is unchecked, so a text description is required. The base pointer and the typed one
// must stay on the same object.
void ZrMovieClipTextElement::setPInfo(ZrMovieClipElementInfo* value) {
    ZrMovieClipElement::setPInfo(value);
    textInfo = static_cast<ZrMovieClipTextElementInfo*>(value);
}

void ZrMovieClipTextElement::createSelf() {
    if (textInfo == nullptr) {
        return;
    }
    textNode = ZrTextNode::node("", textInfo->rect.size, textInfo->alignmentType,
                                textInfo->fontName, textInfo->fontSize);
    if (textNode == nullptr) {
        return;
    }
    // The base needs the node before updateByInfo() can place it. A failed creation returns
    // earlier and leaves the base without a node.
    setNode(textNode);
    textNode->setAnchorPoint(engine::EnginePoint(0, 0));
    textNode->isTouchEnable = false;
    textNode->isTouchChildren = false;
    updateByInfo();
}

void ZrMovieClipTextElement::updateByInfo() {
    ZrMovieClipElement::updateByInfo();
    // Passing false means (1, 1, 1) is applied like any other colour, unlike in the number text.
    ZrMovieClipTextColour::apply(textNode, info, false);
}

void ZrMovieClipTextElement::updateByMotionInfo(ZrMovieClipElementInfo* start,
                                                ZrMovieClipElementInfo* end, int framesSinceStart,
                                                int tweenFrames) {
    ZrMovieClipElement::updateByMotionInfo(start, end, framesSinceStart, tweenFrames);
    ZrMovieClipTextColour::tween(textNode, start, end, framesSinceStart, tweenFrames);
}

}  // namespace velk
