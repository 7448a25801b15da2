/*
 * Nests another symbol inside a key frame: the described type picks which class of node is made,
 * and the library id picks the symbol. The result is kept as the common ZrSimpleSprite base, so
 * code that needs a movie clip must check the type first, as doRest() does.
 */
#include "ui/ZrMovieClipSymbolElement.h"

#include "engine/EngineLog.h"
#include "movieclip/ZrMovieClipElementInfo.h"
#include "ui/ZrMovieClip.h"

namespace velk {

namespace {

// init() is run by node(); a symbol that cannot be found leaves the element without a node.
ZrSimpleSprite* createSymbolNode(int type, int symbolId) {
    switch (type) {
        case kZrElementSimpleSprite:
            return ZrSimpleSprite::node(symbolId);
        case kZrElementButton:
            return ZrMovieClipSymbolElement::createButtonNode(symbolId);
        // Takes both movie clip kinds, and any type not listed above as well.
        default:
            return ZrMovieClip::node(symbolId);
    }
}

}  // namespace

void ZrMovieClipSymbolElement::setPInfo(ZrMovieClipElementInfo* value) {
    ZrMovieClipElement::setPInfo(value);
    symbolInfo = static_cast<ZrMovieClipSymbolElementInfo*>(value);
}

void ZrMovieClipSymbolElement::createSelf() {
    if (symbolInfo == nullptr) {
        return;
    }
    sprite = createSymbolNode(symbolInfo->type, symbolInfo->libNameId);
    if (sprite == nullptr) {
        engine::engineLog("movieclip: nested symbol %d: not shown", symbolInfo->libNameId);
        return;
    }
    setNode(sprite);
    updateByInfo();
}

void ZrMovieClipSymbolElement::doRest() {
    // This check makes the cast below valid: for the simple sprite and button kinds, sprite does
    // not point to a movie clip.
    if (symbolInfo == nullptr ||
        (symbolInfo->type != kZrElementMovieClip && symbolInfo->type != kZrElementMovieClipAlt)) {
        return;
    }
    auto* clip = static_cast<ZrMovieClip*>(sprite);
    if (clip == nullptr) {
        return;
    }
    // A clip of zero or one frame has nothing to play, so it is just put on frame 0; from two
    // frames up it plays.
    if (clip->getFrameLength() < 2) {
        clip->gotoAndStop(0);
    } else {
        clip->gotoAndPlay(0);
    }
}

}  // namespace velk
