#pragma once

#include "engine/EngineGLInfo.h"

namespace engine {
namespace detail {

/// The smallest power of two not below v (at most 2^31).
inline unsigned int nextPowerOfTwo(unsigned int v) {
    unsigned int p = 1;
    while (p < v && p < 0x80000000u) {
        p <<= 1;
    }
    return p;
}

/// The pixel size of a texture that holds w x h pixels: the same, or each side padded to a
/// power of two on a GL without support for other sizes.
inline void textureSizeFor(unsigned int w, unsigned int h, unsigned int& pw, unsigned int& ph) {
    pw = w;
    ph = h;
    if (!EngineGLInfo::supportsNPOT()) {
        pw = nextPowerOfTwo(w);
        ph = nextPowerOfTwo(h);
    }
}

}  // namespace detail
}  // namespace engine
