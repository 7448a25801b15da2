#pragma once

#include <cstdint>

namespace engine {

/// RGB, one byte per component.
struct EngineColor3B {
    uint8_t r = 255, g = 255, b = 255;
    bool operator==(const EngineColor3B& o) const { return r == o.r && g == o.g && b == o.b; }
};

/// RGBA, one byte per component.
struct EngineColor4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const EngineColor4B& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
};

/// RGBA, floats in [0, 1].
struct EngineColor4F {
    float r = 1, g = 1, b = 1, a = 1;
};

/// Source and destination factors of glBlendFunc.
struct EngineBlendFunc {
    unsigned int src;
    unsigned int dst;
};

}  // namespace engine
