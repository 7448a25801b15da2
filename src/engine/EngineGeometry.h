#pragma once

#include <string>

namespace engine {

/// A point or vector in points (two floats).
struct EnginePoint {
    float x = 0;
    float y = 0;
    EnginePoint() = default;
    EnginePoint(float px, float py) : x(px), y(py) {}

    EnginePoint operator+(const EnginePoint& o) const { return {x + o.x, y + o.y}; }
    EnginePoint operator-(const EnginePoint& o) const { return {x - o.x, y - o.y}; }
    EnginePoint operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const EnginePoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const EnginePoint& o) const { return !(*this == o); }

    /// "{x,y}"
    std::string toString() const;
    /// Parses "{x,y}"; false (and a zero point) when the text is not of that form.
    static bool fromString(const std::string& text, EnginePoint& out);
};

/// Width and height in points.
struct EngineSize {
    float width = 0;
    float height = 0;
    EngineSize() = default;
    EngineSize(float w, float h) : width(w), height(h) {}
    bool operator==(const EngineSize& o) const { return width == o.width && height == o.height; }
    bool operator!=(const EngineSize& o) const { return !(*this == o); }

    /// "{w,h}"
    std::string toString() const;
    static bool fromString(const std::string& text, EngineSize& out);
};

/// Origin plus size; the origin is the minimum corner.
struct EngineRect {
    EnginePoint origin;
    EngineSize size;
    EngineRect() = default;
    EngineRect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    EngineRect(const EnginePoint& o, const EngineSize& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMinY() const { return origin.y; }
    float getMaxX() const { return origin.x + size.width; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMidY() const { return origin.y + size.height / 2; }
    /// Edges count as inside.
    bool containsPoint(const EnginePoint& p) const;
    bool intersectsRect(const EngineRect& o) const;
    /// Smallest rectangle holding both.
    EngineRect unionWith(const EngineRect& o) const;
    bool operator==(const EngineRect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const EngineRect& o) const { return !(*this == o); }

    /// "{{x,y},{w,h}}"
    std::string toString() const;
    static bool fromString(const std::string& text, EngineRect& out);
};

}  // namespace engine
