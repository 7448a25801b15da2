/*
 * Compares ground boxes by depth and by overlap.
 */
#include "iso/IsoRect.h"

#include "engine/EngineGeometry.h"
#include "engine/EngineSaturatingInt_private.h"

IsoRect::IsoRect(const engine::EngineRect& rect)
    : origin(rect.origin.x, rect.origin.y, 0),
      size(engine::saturatingInt(rect.size.width), engine::saturatingInt(rect.size.height), 0) {}

bool IsoRect::isFrontOf(const IsoRect& other) const {
    // A 2 by 2 box at (3, 1) sums to 6 and is in front of a 1 by 1 box at (3, 1), which sums to 5.
    return depthSum() > other.depthSum();
}

bool IsoRect::isIntersects(const IsoRect& other) const {
    // Any gap on one axis separates the boxes; x spans 0 to 2 and 2 to 4 only touch.
    if (origin.x >= other.origin.x + other.size.width || other.origin.x >= origin.x + size.width ||
        other.origin.y >= origin.y + size.length ||
        origin.y >= other.origin.y + other.size.length) {
        return false;
    }
    return true;
}

bool IsoRect::isCovers(const IsoRect& other) const {
    (void)other;
    return false;
}

bool IsoRect::isPointBehide(const IsoPoint& point) const {
    (void)point;
    return false;
}
