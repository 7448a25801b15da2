/*
 * Builds grid points from engine points, compares them on the ground and floors them to cells.
 */
#include "iso/IsoPoint.h"

#include <cmath>

#include "engine/EngineGeometry.h"

IsoPoint::IsoPoint(const engine::EnginePoint& point) : x(point.x), y(point.y) {}

IsoPoint::IsoPoint(const engine::EnginePoint* point) {
    if (point != nullptr) {
        x = point->x;
        y = point->y;
    }
}

bool IsoPoint::isSamePoint(const IsoPoint& other) const {
    return std::fabs(x - other.x) < 1e-6f && std::fabs(y - other.y) < 1e-6f;
}

IsoPoint IsoPoint::round() const {
    // Floor keeps negative cells apart: -0.5 becomes -1, where a cut would give 0.
    return IsoPoint(std::floor(x), std::floor(y), std::floor(z));
}
