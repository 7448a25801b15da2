#pragma once

#include "iso/AStarPoint.h"

namespace engine {
struct EnginePoint;
}

/// A position on the isometric grid: x and y along the two ground axes, z the height.
struct IsoPoint {
    float x = 0;
    float y = 0;
    float z = 0;

    IsoPoint() = default;
    IsoPoint(float px, float py, float pz) : x(px), y(py), z(pz) {}
    /// x and y of the point, z 0.
    explicit IsoPoint(const engine::EnginePoint& point);
    /// The same; a null point gives the origin.
    explicit IsoPoint(const engine::EnginePoint* point);
    /// The cell's column and row, z 0.
    explicit IsoPoint(const AStarPoint& cell)
        : x(static_cast<float>(cell.x)), y(static_cast<float>(cell.y)) {}
    IsoPoint(const IsoPoint&) = default;
    IsoPoint& operator=(const IsoPoint&) = default;

    /// True when x and y each differ by less than 1e-6; z is not compared.
    bool isSamePoint(const IsoPoint& other) const;
    /// Every coordinate replaced by its floor (the cell it lies in), not the nearest integer.
    IsoPoint round() const;
};
