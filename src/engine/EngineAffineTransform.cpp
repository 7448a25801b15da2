/*
 * Does the matrix arithmetic for 2D transforms; each operation returns a new value and leaves its
 * operands as they were. translate(), scale() and rotate() give the same result as concat() with
 * that step as its argument, so in a chain the step added last acts on the point first.
 */
#include "engine/EngineAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

EngineAffineTransform EngineAffineTransform::make(float a, float b, float c, float d, float tx,
                                                  float ty) {
    EngineAffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}

EnginePoint EngineAffineTransform::apply(const EnginePoint& p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

// A size has no position, so tx and ty stay out. The result can be negative: a = -1 with b and c
// at 0 turns width 10 into -10.
EngineSize EngineAffineTransform::applyToSize(const EngineSize& s) const {
    return {a * s.width + c * s.height, b * s.width + d * s.height};
}

EngineRect EngineAffineTransform::applyToRect(const EngineRect& r) const {
    // After a rotation any corner can be the outermost, so all four are transformed. A quarter
    // turn takes the rectangle at (0, 0) of size 2 x 1 to x from -1 to 0 and y from 0 to 2.
    EnginePoint p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                        apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const EnginePoint& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return EngineRect(minX, minY, maxX - minX, maxY - minY);
}

EngineAffineTransform EngineAffineTransform::translate(float x, float y) const {
    // The offset goes through the matrix: after scale(2, 2), translate(3, 0) adds 6 to tx.
    return make(a, b, c, d, tx + a * x + c * y, ty + b * x + d * y);
}

EngineAffineTransform EngineAffineTransform::scale(float sx, float sy) const {
    return make(a * sx, b * sx, c * sy, d * sy, tx, ty);
}

EngineAffineTransform EngineAffineTransform::rotate(float radians) const {
    float s = std::sin(radians), co = std::cos(radians);
    return make(a * co + c * s, b * co + d * s, c * co - a * s, d * co - b * s, tx, ty);
}

EngineAffineTransform EngineAffineTransform::concat(const EngineAffineTransform& f) const {
    return make(a * f.a + c * f.b, b * f.a + d * f.b, a * f.c + c * f.d, b * f.c + d * f.d,
                a * f.tx + c * f.ty + tx, b * f.tx + d * f.ty + ty);
}

EngineAffineTransform EngineAffineTransform::invert() const {
    float det = a * d - b * c;
    // A zero determinant means the plane is flattened to a line or a point, which cannot be
    // undone; the identity is returned then. Otherwise a scale of 2 with tx = 6 gives a scale of
    // 0.5 with tx = -3.
    if (det == 0) {
        return identity();
    }
    float inv = 1.0f / det;
    return make(d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv,
                (b * tx - a * ty) * inv);
}

bool EngineAffineTransform::operator==(const EngineAffineTransform& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
}

void EngineAffineTransform::toGLMatrix(float m[16]) const {
    std::fill(m, m + 16, 0.0f);
    m[0] = a;
    m[1] = b;
    m[4] = c;
    m[5] = d;
    m[10] = 1;
    m[12] = tx;
    m[13] = ty;
    m[15] = 1;
}

}  // namespace engine
