/*
 * Fits a design space measured in points into a frame measured in pixels and issues the matching
 * GL viewport and scissor calls. Both size setters end in updateScale, which derives one common
 * scale and the centred viewport rectangle; the conversions in either direction read those two
 * results. Calls that change GL state run flushBatch first and need the context to be current.
 */
#include "engine/EngineGLView.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/EngineDrawState_private.h"
namespace engine {

void EngineGLView::setFrameSize(float width, float height) {
    frameSize_ = EngineSize(width, height);
    updateScale();
}

void EngineGLView::setDesignResolutionSize(float width, float height) {
    designSize_ = EngineSize(width, height);
    updateScale();
}

EngineSize EngineGLView::getDesignResolutionSize() const {
    if (designSize_.width <= 0 || designSize_.height <= 0) {
        return frameSize_;
    }
    return designSize_;
}

void EngineGLView::updateScale() {
    float scale = 1.0f;
    if (designSize_.width != 0 && designSize_.height != 0) {
        // The smaller ratio keeps the whole design visible. A 480x320 design in a 1136x640 frame
        // gives min(2.37, 2) = 2, so it covers 960x640 and is centred with 88 pixels free on the
        // left and right.
        scale =
            std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
    }
    scaleX_ = scaleY_ = scale;
    // Without a design size this is the frame size and the scale is still 1, so the viewport
    // covers the whole frame.
    EngineSize design = getDesignResolutionSize();
    float w = design.width * scaleX_;
    float h = design.height * scaleY_;
    viewPortRect_ = EngineRect((frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h);
}

void EngineGLView::setViewPortInPoints(float x, float y, float w, float h) {
    // Both edges rounded to the nearest pixel: a whole-number design size rarely scales to a
    // whole number of pixels (320x533 at 1.5 is 480x799.5), and truncating the origin and the
    // extent apart leaves the last row or column of the frame undrawn.
    const long left = std::lround(x * scaleX_ + viewPortRect_.origin.x);
    const long bottom = std::lround(y * scaleY_ + viewPortRect_.origin.y);
    const long right = std::lround((x + w) * scaleX_ + viewPortRect_.origin.x);
    const long top = std::lround((y + h) * scaleY_ + viewPortRect_.origin.y);
    // Must come before glViewport, so that anything still batched is drawn with the old viewport.
    detail::flushBatch();
    // GL refuses a negative extent and keeps the old viewport, hence the clamp to zero.
    glViewport(static_cast<GLint>(left), static_cast<GLint>(bottom),
               static_cast<GLsizei>(std::max(0L, right - left)),
               static_cast<GLsizei>(std::max(0L, top - bottom)));
}

void EngineGLView::setScissorInPoints(float x, float y, float w, float h) {
    // Stored as given, before scaling and clamping, so getScissorRect returns the caller's own
    // numbers.
    scissorRect_ = EngineRect(x, y, w, h);
    detail::flushBatch();
    glScissor(static_cast<GLint>(x * scaleX_ + viewPortRect_.origin.x),
              static_cast<GLint>(y * scaleY_ + viewPortRect_.origin.y),
              static_cast<GLsizei>(std::max(0.0f, w * scaleX_)),
              static_cast<GLsizei>(std::max(0.0f, h * scaleY_)));
}

void EngineGLView::setScissorInPixels(float x, float y, float w, float h) {
    float f = contentScaleFactor_;
    setScissorInPoints(x / f, y / f, w / f, h / f);
}

bool EngineGLView::isScissorEnabled() const {
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

void EngineGLView::setScissorEnabled(bool enabled) {
    detail::flushBatch();
    if (enabled) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

EnginePoint EngineGLView::convertViewToGL(const EnginePoint& p) const {
    // The y axis is flipped first, because the viewport origin is measured from the bottom. In the
    // 1136x640 example, view location (88,640) becomes GL pixel (88,0) and then point (0,0).
    float glY = frameSize_.height - p.y;
    return EnginePoint((p.x - viewPortRect_.origin.x) / scaleX_,
                       (glY - viewPortRect_.origin.y) / scaleY_);
}

EnginePoint EngineGLView::convertGLToView(const EnginePoint& p) const {
    float x = p.x * scaleX_ + viewPortRect_.origin.x;
    float y = p.y * scaleY_ + viewPortRect_.origin.y;
    return EnginePoint(x, frameSize_.height - y);
}

}  // namespace engine
