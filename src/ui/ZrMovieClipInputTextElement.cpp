/*
 * Builds an input text node from its description and keeps its placement and colour in step with
 * key frames and tweens. setPInfo() must come before createSelf(), which returns without a node
 * when there is no description.
 */
#include "ui/ZrMovieClipInputTextElement.h"

#include "movieclip/ZrMovieClipElementInfo.h"
#include "ui/ZrInputTextNode.h"
#include "ui/ZrMovieClipTextColour_private.h"

namespace velk {

// The cast is unchecked, so the description must be of the input text kind. Both pointers refer to
// the same description and have to change together.
void ZrMovieClipInputTextElement::setPInfo(ZrMovieClipElementInfo* value) {
    ZrMovieClipElement::setPInfo(value);
    inputInfo = static_cast<ZrMovieClipInputTextElementInfo*>(value);
}

void ZrMovieClipInputTextElement::createSelf() {
    if (inputInfo == nullptr) {
        return;
    }
    inputNode =
        ZrInputTextNode::node(inputInfo->text.c_str(), inputInfo->rect.size,
                              inputInfo->alignmentType, inputInfo->fontName, inputInfo->fontSize);
    if (inputNode == nullptr) {
        return;
    }
    // Must precede updateByInfo(), which works on the node held by the base. That base reference
    // is the owning one; inputNode is just a typed pointer to the same node.
    setNode(inputNode);
    inputNode->setAnchorPoint(engine::EnginePoint(0, 0));
    updateByInfo();
}

void ZrMovieClipInputTextElement::updateByInfo() {
    ZrMovieClipElement::updateByInfo();
    ZrMovieClipTextColour::apply(inputNode, info, false);
}

void ZrMovieClipInputTextElement::updateByMotionInfo(ZrMovieClipElementInfo* start,
                                                     ZrMovieClipElementInfo* end,
                                                     int framesSinceStart, int tweenFrames) {
    ZrMovieClipElement::updateByMotionInfo(start, end, framesSinceStart, tweenFrames);
    ZrMovieClipTextColour::tween(inputNode, start, end, framesSinceStart, tweenFrames);
}

}  // namespace velk
