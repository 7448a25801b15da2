/*
 * Builds the sprite of a bitmap element through the installed creator function, falls back to a
 * placeholder frame, then places it from the element's info.
 */
#include "ui/ZrMovieClipBitmapElement.h"

#include "engine/EngineLog.h"
#include "engine/EngineSprite.h"
#include "movieclip/ZrMovieClipElementInfo.h"

namespace velk {

ZrMovieClipBitmapElement::CreateBitmapFunc ZrMovieClipBitmapElement::createBitmapFunc = nullptr;

void ZrMovieClipBitmapElement::setPInfo(ZrMovieClipElementInfo* value) {
    ZrMovieClipElement::setPInfo(value);
    // The cast is unchecked: the info must really be a bitmap's.
    bitmapInfo = static_cast<ZrMovieClipBitmapElementInfo*>(value);
}

void ZrMovieClipBitmapElement::createSelf() {
    if (bitmapInfo == nullptr) {
        return;
    }
    if (createBitmapFunc == nullptr) {
        engine::engineLog("movieclip: bitmap %s: no bitmap creator (the factory is not ready)",
                          bitmapInfo->sourceName.c_str());
        return;
    }
    sprite = createBitmapFunc(bitmapInfo->sourceName.c_str());
    if (sprite == nullptr) {
        engine::engineLog("file not found: %s", bitmapInfo->sourceName.c_str());
        sprite = createBitmapFunc(kMissingFrameName);
    }
    if (sprite == nullptr) {
        // Even the placeholder may be missing; the element then stays without a node.
        return;
    }
    // Must precede updateByInfo, which does nothing while the node is null.
    setNode(sprite);
    sprite->setAnchorPoint(engine::EnginePoint(0.5f, 0.5f));
    updateByInfo();
}

}  // namespace velk
