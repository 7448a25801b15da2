#include "engine/EngineGLView.h"

#include <GLES/gl.h>

#include <algorithm>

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
        scale =
            std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
    }
    scaleX_ = scaleY_ = scale;
    EngineSize design = getDesignResolutionSize();
    float w = design.width * scaleX_;
    float h = design.height * scaleY_;
    viewPortRect_ = EngineRect((frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h);
}

void EngineGLView::setViewPortInPoints(float x, float y, float w, float h) {
    glViewport(static_cast<GLint>(x * scaleX_ + viewPortRect_.origin.x),
               static_cast<GLint>(y * scaleY_ + viewPortRect_.origin.y),
               static_cast<GLsizei>(w * scaleX_), static_cast<GLsizei>(h * scaleY_));
}

void EngineGLView::setScissorInPoints(float x, float y, float w, float h) {
    scissorRect_ = EngineRect(x, y, w, h);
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
    if (enabled) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

EnginePoint EngineGLView::convertViewToGL(const EnginePoint& p) const {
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
