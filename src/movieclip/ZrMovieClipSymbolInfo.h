#pragma once

#include <vector>

#include "movieclip/ZrMovieClipElementInfo.h"

namespace velk {

/// One key frame: where it starts, the tween it begins, and its elements (owned).
class ZrMovieClipKeyFrameInfo : public ZrBaseInfo {
  public:
    ~ZrMovieClipKeyFrameInfo() override;

    int startFrame = 0;
    /// A frame inside the next key frame of a motion tween starting here; -1 for none.
    int motionEndFrameIndex = -1;
    std::vector<ZrMovieClipElementInfo*> elements;
};

/// One layer of a symbol's timeline; key frames (owned) in ascending start frame.
class ZrMovieClipLayerInfo : public ZrBaseInfo {
  public:
    ~ZrMovieClipLayerInfo() override;

    /// The key frame in force at the frame: the last one starting at or before it; null at
    /// or past the layer's frame count, or before its first key frame.
    ZrMovieClipKeyFrameInfo* getKeyFrameInfoByFrameIndex(int frameIndex) const;

    int frameCount = 0;
    std::vector<ZrMovieClipKeyFrameInfo*> keyFrames;
};

/// One symbol: its timeline length and rate, its size and its layers (owned), layer "0"
/// first.
class ZrMovieClipSymbolInfo : public ZrBaseInfo {
  public:
    ~ZrMovieClipSymbolInfo() override;

    int frameCount = 0;
    int frameRate = 0;
    std::vector<ZrMovieClipLayerInfo*> layers;
    float width = 0;
    float height = 0;
};

}  // namespace velk
