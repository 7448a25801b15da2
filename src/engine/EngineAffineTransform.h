#pragma once

#include "engine/EngineGeometry.h"

namespace engine {

/// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct EngineAffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static EngineAffineTransform identity() { return {}; }
    static EngineAffineTransform make(float a, float b, float c, float d, float tx, float ty);

    EnginePoint apply(const EnginePoint& p) const;
    EngineSize applyToSize(const EngineSize& s) const;
    /// Axis-aligned bounding box of the transformed rectangle.
    EngineRect applyToRect(const EngineRect& r) const;

    EngineAffineTransform translate(float x, float y) const;
    EngineAffineTransform scale(float sx, float sy) const;
    /// Counter-clockwise by `radians`, as the math convention has it.
    EngineAffineTransform rotate(float radians) const;
    /// This transform applied after `first`: result(p) = this(first(p)).
    EngineAffineTransform concat(const EngineAffineTransform& first) const;
    EngineAffineTransform invert() const;
    bool operator==(const EngineAffineTransform& o) const;

    /// Column-major 4x4 matrix for glMultMatrixf.
    void toGLMatrix(float m[16]) const;
};

}  // namespace engine
