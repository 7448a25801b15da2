/*
 * Supplies a bare node that stays as created, because both update methods are overridden to do
 * nothing.
 */
#include "ui/ZrMovieClipShapeElement.h"

#include "engine/EngineNode.h"
#include "movieclip/ZrMovieClipElementInfo.h"

namespace velk {

void ZrMovieClipShapeElement::setPInfo(ZrMovieClipElementInfo* value) {
    ZrMovieClipElement::setPInfo(value);
    shapeInfo = static_cast<ZrMovieClipShapeElementInfo*>(value);
}

void ZrMovieClipShapeElement::createSelf() {
    setNode(engine::EngineNode::node());
}

}  // namespace velk
