/*
 * Provides an undrawn node whose content size follows the described rect.
 */
#include "ui/ZrMovieClipRectElement.h"

#include "engine/EngineNode.h"
#include "movieclip/ZrMovieClipElementInfo.h"

namespace velk {

void ZrMovieClipRectElement::setPInfo(ZrMovieClipElementInfo* value) {
    ZrMovieClipElement::setPInfo(value);
    rectInfo = static_cast<ZrMovieClipSymbolElementInfo*>(value);
}

void ZrMovieClipRectElement::createSelf() {
    setNode(engine::EngineNode::node());
    updateByInfo();
}

void ZrMovieClipRectElement::updateByInfo() {
    ZrMovieClipElement::updateByInfo();
    // The base update sets a content size of its own, so the full rect size must be written after
    // it to be the one that stays.
    if (node != nullptr && rectInfo != nullptr) {
        node->setContentSize(rectInfo->rect.size);
    }
}

}  // namespace velk
