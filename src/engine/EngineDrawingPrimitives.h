#pragma once

#include <cstdint>

#include "engine/EngineGeometry.h"

namespace engine {

/// Immediate drawing of points, lines and polygons in the current model-view space (points).
///
/// Everything is drawn in the current draw colour (opaque white at start) and, for lines,
/// the current line width in points. Colours are given with straight alpha; they are blended
/// over what is below like any other engine draw.
class EngineDrawingPrimitives {
  public:
    static void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    static void setDrawColor4F(float r, float g, float b, float a);
    /// Line width in points; 1 at start.
    static void setLineWidth(float width);
    static float getLineWidth();
    /// Point size in points; 1 at start.
    static void setPointSize(float size);

    static void drawPoint(const EnginePoint& point);
    static void drawLine(const EnginePoint& from, const EnginePoint& to);
    /// The outline of the axis-aligned rectangle between two opposite corners.
    static void drawRect(const EnginePoint& origin, const EnginePoint& destination);
    static void drawSolidRect(const EnginePoint& origin, const EnginePoint& destination);
    /// An open or closed polyline through the vertices.
    static void drawPoly(const EnginePoint* vertices, unsigned int count, bool closed);
    /// A filled convex polygon.
    static void drawSolidPoly(const EnginePoint* vertices, unsigned int count);
};

}  // namespace engine
