#pragma once

#include "engine/EngineGeometry.h"

namespace engine {

/// The surface the director draws on: a GLES 1.1 context plus the design-size fitting.
///
/// Backends (headless EGL, a desktop window) supply the context and the frame size; this base
/// keeps the design size, the scale and the viewport, and turns points into GL pixels for the
/// viewport and scissor calls.
class EngineGLView {
  public:
    virtual ~EngineGLView() = default;

    /// True once the context is current and drawable.
    virtual bool isOpenGLReady() const = 0;
    virtual void swapBuffers() = 0;
    /// Makes the view's context current on the calling thread.
    virtual bool makeCurrent() = 0;
    /// Windowed backends deliver input here; headless ones have nothing to do.
    virtual void pollEvents() {}
    virtual bool windowShouldClose() const { return false; }
    /// Opens or closes the host's text input (on-screen keyboard, desktop text input).
    virtual void setIMEKeyboardState(bool open) { (void)open; }

    /// Size of the drawable surface in pixels.
    const EngineSize& getFrameSize() const { return frameSize_; }
    virtual void setFrameSize(float width, float height);

    /// Fits the design size into the frame: the scale is the smaller of frame width / design
    /// width and frame height / design height (1.0 when a design dimension is 0), and the
    /// viewport is the scaled design size centred in the frame.
    void setDesignResolutionSize(float width, float height);
    /// The design size, or the frame size while none (or one with a zero side) is set.
    EngineSize getDesignResolutionSize() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Viewport in frame pixels.
    const EngineRect& getViewPortRect() const { return viewPortRect_; }

    /// Content pixels per point (the director's content scale factor, kept here for the
    /// pixel-based scissor call).
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor > 0 ? factor : 1.0f; }
    float getContentScaleFactor() const { return contentScaleFactor_; }

    /// glViewport for a rectangle in points of the design space.
    void setViewPortInPoints(float x, float y, float w, float h);
    /// glScissor for a rectangle in points of the design space.
    void setScissorInPoints(float x, float y, float w, float h);
    /// glScissor for a rectangle in content pixels (points x content scale factor).
    void setScissorInPixels(float x, float y, float w, float h);
    /// The scissor box in force, in points, as last set through this view.
    const EngineRect& getScissorRect() const { return scissorRect_; }
    bool isScissorEnabled() const;
    /// Turns the GL scissor test on or off (clipping nodes, and code that cannot call GL itself).
    void setScissorEnabled(bool enabled);

    /// A location in the view (frame pixels, y down from the top) as GL points (y up).
    EnginePoint convertViewToGL(const EnginePoint& viewPoint) const;
    EnginePoint convertGLToView(const EnginePoint& glPoint) const;

  private:
    void updateScale();

    EngineSize frameSize_;
    EngineSize designSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float contentScaleFactor_ = 1.0f;
    EngineRect viewPortRect_;
    EngineRect scissorRect_;
};

}  // namespace engine
