#pragma once

#include "iso/IsoPoint.h"
#include "iso/IsoSize.h"

namespace engine {
struct EngineRect;
}

/// The ground box of an isometric object: its corner on the grid and its extent.
struct IsoRect {
    IsoPoint origin;
    IsoSize size;

    IsoRect() = default;
    /// Origin (x, y, 0) and the given extent.
    IsoRect(float x, float y, int width, int length, int height)
        : origin(x, y, 0), size(width, length, height) {}
    /// A copy standing on the ground: the origin's z becomes 0.
    IsoRect(const IsoRect& other) : origin(other.origin.x, other.origin.y, 0), size(other.size) {}
    IsoRect& operator=(const IsoRect&) = default;
    /// Origin (x, y, 0); width and length are the rectangle's width and height cut to integers,
    /// height 0.
    explicit IsoRect(const engine::EngineRect& rect);

    /// True when this box's ground centre lies lower on screen than the other's: the sum
    /// x + y + width / 2 + length / 2 is strictly greater. Height and z do not count.
    bool isFrontOf(const IsoRect& other) const;
    /// True when the two boxes overlap on the ground with positive area; touching edges do not.
    bool isIntersects(const IsoRect& other) const;
    /// Not decided by the ground box alone: always false.
    bool isCovers(const IsoRect& other) const;
    /// Not decided by the ground box alone: always false.
    bool isPointBehide(const IsoPoint& point) const;

    /// The number isFrontOf compares.
    float depthSum() const { return origin.x + origin.y + size.width * 0.5f + size.length * 0.5f; }
};
