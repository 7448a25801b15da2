/*
 * Frees a symbol's tree from the top down, each destructor releasing the children it owns, and
 * finds the key frame in force at a given frame.
 */
#include "movieclip/ZrMovieClipSymbolInfo.h"

namespace velk {

ZrMovieClipKeyFrameInfo::~ZrMovieClipKeyFrameInfo() {
    for (ZrMovieClipElementInfo* element : elements) {
        ZrBaseInfo::release(element);
    }
}

ZrMovieClipLayerInfo::~ZrMovieClipLayerInfo() {
    for (ZrMovieClipKeyFrameInfo* keyFrame : keyFrames) {
        ZrBaseInfo::release(keyFrame);
    }
}

ZrMovieClipKeyFrameInfo* ZrMovieClipLayerInfo::getKeyFrameInfoByFrameIndex(int frameIndex) const {
    if (frameIndex >= frameCount) {
        return nullptr;
    }
    // Searching from the end makes the first match the latest start: with starts 0, 5 and 9, frame
    // 7 passes over 9 and yields 5.
    for (auto it = keyFrames.rbegin(); it != keyFrames.rend(); ++it) {
        if ((*it)->startFrame <= frameIndex) {
            return *it;
        }
    }
    return nullptr;
}

ZrMovieClipSymbolInfo::~ZrMovieClipSymbolInfo() {
    for (ZrMovieClipLayerInfo* layer : layers) {
        ZrBaseInfo::release(layer);
    }
}

}  // namespace velk
