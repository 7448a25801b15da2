#pragma once

#include "zrclip/ClipDescription.h"

namespace clip {

/// Turns the tweens the player cannot interpolate into one key frame per frame.
///
/// The player moves an element linearly from one key frame to the next (position, scale,
/// rotation, skew, alpha). An eased tween, or one whose text colour changes, is written instead
/// as still key frames holding the values of each frame; a linear tween stays a tween.
class TweenBaker {
  public:
    /// The eased fraction of the way at t (0..1): quadratic in, out, or both.
    static double ease(Ease curve, double t);
    /// The element at fraction t between from and to, as the player interpolates (rotation
    /// and skew the shorter way round).
    static ElementDesc between(const ElementDesc& from, const ElementDesc& to, double t);
    /// Whether a tween from this key frame is written as still key frames.
    static bool needsBaking(const KeyFrameDesc& from, const KeyFrameDesc& to);
    /// Bakes every such tween of the symbol, in place.
    static void bake(SymbolDesc& symbol);
};

}  // namespace clip
