/*
 * Sets or blends the colour of a text node from its descriptions. Both entry points first narrow
 * the descriptions through asText(), and leave the node's colour untouched when the node is null
 * or a description is not a text kind.
 */
#include "ui/ZrMovieClipTextColour_private.h"

#include <cmath>

#include "engine/EngineRGBAProtocol.h"
#include "movieclip/ZrMovieClipElementInfo.h"

namespace velk {

namespace {

// Checks the stored type before casting, so the text fields are read only from descriptions that
// have them.
const ZrMovieClipTextElementInfo* asText(const ZrMovieClipElementInfo* info) {
    if (info == nullptr) {
        return nullptr;
    }
    switch (info->type) {
        case kZrElementText:
        case kZrElementNumberText:
        case kZrElementInputText:
            return static_cast<const ZrMovieClipTextElementInfo*>(info);
        default:
            return nullptr;
    }
}

// Rounds to nearest: from 100 to 200 at t = 0.25 gives 125. The result fits a byte as long as t
// stays within 0 to 1.
uint8_t mix(uint8_t from, uint8_t to, double t) {
    return static_cast<uint8_t>(std::lround(from * (1 - t) + to * t));
}

}  // namespace

void ZrMovieClipTextColour::apply(engine::EngineRGBAProtocol* node, ZrMovieClipElementInfo* info,
                                  bool whiteKeepsFontColours) {
    const ZrMovieClipTextElementInfo* text = asText(info);
    if (node == nullptr || text == nullptr) {
        return;
    }
    const engine::EngineColor3B& c = text->textColor;
    if (whiteKeepsFontColours && c.r == 1 && c.g == 1 && c.b == 1) {
        return;
    }
    node->setColor(c);
}

void ZrMovieClipTextColour::tween(engine::EngineRGBAProtocol* node, ZrMovieClipElementInfo* start,
                                  ZrMovieClipElementInfo* end, int framesSinceStart,
                                  int tweenFrames) {
    const ZrMovieClipTextElementInfo* a = asText(start);
    const ZrMovieClipTextElementInfo* b = asText(end);
    // Both ends must be text kinds, and a tween of zero frames is skipped because the next step
    // divides by its length.
    if (node == nullptr || a == nullptr || b == nullptr || tweenFrames == 0) {
        return;
    }
    // The cast avoids integer division: frame 3 of 12 gives 0.25, where plain ints would give 0
    // until the last frame.
    const double t = static_cast<double>(framesSinceStart) / tweenFrames;
    node->setColor(engine::EngineColor3B{mix(a->textColor.r, b->textColor.r, t),
                                         mix(a->textColor.g, b->textColor.g, t),
                                         mix(a->textColor.b, b->textColor.b, t)});
}

}  // namespace velk
