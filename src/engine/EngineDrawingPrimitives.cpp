/*
 * Draws points, lines and polygons from plain vertex arrays, using a colour, line width and point
 * size held in one process-wide state. The setters store values without touching GL; a draw reads
 * them when it runs, so a setter affects later draws. Lines and rectangles become short vertex
 * lists for drawPoly or drawSolidPoly, and these, like drawPoint, end in the local drawArrays,
 * which sets up the untextured colour before issuing the vertices.
 */
#include "engine/EngineDrawingPrimitives.h"

#include <GLES/gl.h>

#include "engine/EngineDirector.h"
#include "engine/EngineDrawState_private.h"
#include "engine/EngineGLView.h"

namespace engine {

namespace {

struct State {
    float r = 1, g = 1, b = 1, a = 1;
    float lineWidth = 1;
    float pointSize = 1;
};

State& state() {
    static State s;
    return s;
}

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Framebuffer pixels per point, for the widths GL takes in pixels.
float pixelsPerPoint() {
    EngineGLView* view = EngineDirector::sharedDirector()->getOpenGLView();
    return view != nullptr ? view->getScaleX() : 1.0f;
}

// The director blends with ONE, ONE_MINUS_SRC_ALPHA: hand GL the premultiplied colour.
void prepare() {
    const State& s = state();
    detail::useUntexturedDraw();
    // Straight (1, 0.5, 0, 0.5) is sent as (0.5, 0.25, 0, 0.5). This sets the GL colour directly,
    // so the shared draw state must then forget the colour it had noted, or a later draw could
    // take a stale one for current.
    glColor4f(s.r * s.a, s.g * s.a, s.b * s.a, s.a);
    detail::EngineDrawState::shared().forgetColor();
}

void drawArrays(GLenum mode, const EnginePoint* vertices, unsigned int count) {
    prepare();
    // GL keeps the pointer, not a copy, so the vertices must stay alive until the draw call below
    // returns.
    glVertexPointer(2, GL_FLOAT, sizeof(EnginePoint), &vertices[0].x);
    detail::drawArrays(mode, 0, static_cast<GLsizei>(count));
}

}  // namespace

void EngineDrawingPrimitives::setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    setDrawColor4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void EngineDrawingPrimitives::setDrawColor4F(float r, float g, float b, float a) {
    State& s = state();
    s.r = clamp01(r), s.g = clamp01(g), s.b = clamp01(b), s.a = clamp01(a);
}

void EngineDrawingPrimitives::setLineWidth(float width) {
    // Zero, negative and NaN widths all fail the test and become 1.
    state().lineWidth = width > 0 ? width : 1;
}

float EngineDrawingPrimitives::getLineWidth() {
    return state().lineWidth;
}

void EngineDrawingPrimitives::setPointSize(float size) {
    state().pointSize = size > 0 ? size : 1;
}

void EngineDrawingPrimitives::drawPoint(const EnginePoint& point) {
    // Draws still waiting in the batch go out before the GL point size changes.
    detail::flushBatch();
    glPointSize(state().pointSize * pixelsPerPoint());
    drawArrays(GL_POINTS, &point, 1);
}

void EngineDrawingPrimitives::drawLine(const EnginePoint& from, const EnginePoint& to) {
    const EnginePoint vertices[] = {from, to};
    drawPoly(vertices, 2, false);
}

void EngineDrawingPrimitives::drawRect(const EnginePoint& origin, const EnginePoint& destination) {
    // Corners run round the perimeter: (0,0) and (10,5) give (0,0), (10,0), (10,5), (0,5). Another
    // order would make the outline cross itself.
    const EnginePoint vertices[] = {origin, EnginePoint(destination.x, origin.y), destination,
                                    EnginePoint(origin.x, destination.y)};
    drawPoly(vertices, 4, true);
}

void EngineDrawingPrimitives::drawSolidRect(const EnginePoint& origin,
                                            const EnginePoint& destination) {
    const EnginePoint vertices[] = {origin, EnginePoint(destination.x, origin.y), destination,
                                    EnginePoint(origin.x, destination.y)};
    drawSolidPoly(vertices, 4);
}

void EngineDrawingPrimitives::drawPoly(const EnginePoint* vertices, unsigned int count,
                                       bool closed) {
    if (vertices == nullptr || count < 2) {
        return;
    }
    detail::flushBatch();
    glLineWidth(state().lineWidth * pixelsPerPoint());
    // A loop adds the edge from the last vertex back to the first; a strip leaves it out.
    drawArrays(closed ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, count);
}

void EngineDrawingPrimitives::drawSolidPoly(const EnginePoint* vertices, unsigned int count) {
    if (vertices == nullptr || count < 3) {
        return;
    }
    // The fan shares vertices[0]: four vertices give triangles 0-1-2 and 0-2-3, which is why the
    // outline must be convex.
    drawArrays(GL_TRIANGLE_FAN, vertices, count);
}

}  // namespace engine
