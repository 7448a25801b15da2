/*
 * Replaces tweens that plain linear motion cannot show with runs of still key frames, working on a
 * symbol's layers in place. bake asks needsBaking about each pair of neighbouring key frames,
 * turns a frame's offset into an eased fraction with ease, and has between mix the two elements at
 * that fraction. Key frames that need no baking pass through unchanged, and no state is kept
 * between calls.
 */
#include "zrclip/TweenBaker.h"

#include <cmath>

namespace clip {

namespace {

float lerp(float a, float b, double t) {
    return static_cast<float>(a * (1 - t) + b * t);
}

// The player's rule: the end angle moves by a turn when that makes the way shorter.
float lerpAngle(float a, float b, double t) {
    // From 350 to 10 the difference is 340, so b becomes 370 and the halfway angle is 360, not
    // 180. A difference of exactly 180 is left as it is.
    if (a - b > 180) {
        b += 360;
    } else if (a - b < -180) {
        b -= 360;
    }
    return lerp(a, b, t);
}

uint8_t lerpByte(uint8_t a, uint8_t b, double t) {
    // Rounds, since the cast alone would cut off the fraction: halfway from 0 to 255 is 127.5 and
    // gives 128.
    return static_cast<uint8_t>(std::lround(a * (1 - t) + b * t));
}

}  // namespace

double TweenBaker::ease(Ease curve, double t) {
    switch (curve) {
        case Ease::In:
            return t * t;
        case Ease::Out:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOut:
            // Both halves meet at 0.5; t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        default:
            return t;
    }
}

ElementDesc TweenBaker::between(const ElementDesc& from, const ElementDesc& to, double t) {
    // Whatever is not mixed below keeps the value of the starting key frame.
    ElementDesc e = from;
    e.position = engine::EnginePoint(lerp(from.position.x, to.position.x, t),
                                     lerp(from.position.y, to.position.y, t));
    e.scaleX = lerp(from.scaleX, to.scaleX, t);
    e.scaleY = lerp(from.scaleY, to.scaleY, t);
    e.rotation = lerpAngle(from.rotation, to.rotation, t);
    e.skewX = lerpAngle(from.skewX, to.skewX, t);
    e.skewY = lerpAngle(from.skewY, to.skewY, t);
    e.alpha = lerp(from.alpha, to.alpha, t);
    e.color = engine::EngineColor3B{lerpByte(from.color.r, to.color.r, t),
                                    lerpByte(from.color.g, to.color.g, t),
                                    lerpByte(from.color.b, to.color.b, t)};
    return e;
}

bool TweenBaker::needsBaking(const KeyFrameDesc& from, const KeyFrameDesc& to) {
    if (from.tween == Ease::None) {
        return false;
    }
    if (from.tween != Ease::Linear) {
        return true;
    }
    // Only the first elements are compared, so both key frames of a linear tween must hold at
    // least one.
    const engine::EngineColor3B& a = from.elements[0].color;
    const engine::EngineColor3B& b = to.elements[0].color;
    return a.r != b.r || a.g != b.g || a.b != b.b;
}

void TweenBaker::bake(SymbolDesc& symbol) {
    for (LayerDesc& layer : symbol.layers) {
        std::vector<KeyFrameDesc> out;
        for (size_t k = 0; k < layer.keyFrames.size(); ++k) {
            const KeyFrameDesc& from = layer.keyFrames[k];
            if (k + 1 == layer.keyFrames.size() || !needsBaking(from, layer.keyFrames[k + 1])) {
                out.push_back(from);
                continue;
            }
            const KeyFrameDesc& to = layer.keyFrames[k + 1];
            int span = to.start - from.start;
            // Stops short of to.start, because the next round of the outer loop writes that key
            // frame. From 10 to 14 with Ease::In, frames 10 to 13 get the fractions 0, 0.0625,
            // 0.25 and 0.5625.
            for (int n = 0; n < span; ++n) {
                KeyFrameDesc still;
                still.start = from.start + n;
                still.place = from.place;
                double t = ease(from.tween, static_cast<double>(n) / span);
                still.elements.push_back(between(from.elements[0], to.elements[0], t));
                out.push_back(std::move(still));
            }
        }
        // Swapped only after the loop, as from and to refer into the old list.
        layer.keyFrames.swap(out);
    }
}

}  // namespace clip
