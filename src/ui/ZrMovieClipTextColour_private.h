#pragma once

#include "engine/EngineColor.h"

namespace engine {
class EngineRGBAProtocol;
}

namespace velk {

class ZrMovieClipElementInfo;

/// The text colour of the text kinds (text, number text, input text), shared by their
/// elements: a key frame may change it, and a motion tween carries it along.
class ZrMovieClipTextColour {
  public:
    /// The description's colour; nothing for a description of another kind. (1, 1, 1) keeps
    /// a bitmap font's own colours when asked.
    static void apply(engine::EngineRGBAProtocol* node, ZrMovieClipElementInfo* info,
                      bool whiteKeepsFontColours);
    /// The colour between two descriptions at frames since start / frames of the tween.
    static void tween(engine::EngineRGBAProtocol* node, ZrMovieClipElementInfo* start,
                      ZrMovieClipElementInfo* end, int framesSinceStart, int tweenFrames);
};

}  // namespace velk
