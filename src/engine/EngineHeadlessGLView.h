#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/EngineGLView.h"

namespace engine {

class EngineImage;

/// A GL view without any window system: a GLES 1.1 context on Mesa's surfaceless EGL platform
/// drawing into an off-screen pbuffer of the frame size.
///
/// Used by the tests, the benchmarks and the headless player. Views may be created and
/// destroyed many times in one process: they share one EGL display, initialised once and kept
/// for the life of the process; each view owns its context and drawable.
class EngineHeadlessGLView : public EngineGLView {
  public:
    /// A view with a current context and a drawable of width x height pixels; null (after a
    /// log line) when EGL cannot provide one.
    static EngineHeadlessGLView* create(int width, int height);
    ~EngineHeadlessGLView() override;

    bool isOpenGLReady() const override;
    /// Flushes the frame's commands (nothing to present off screen); the frame stays readable
    /// until the next one is drawn.
    void swapBuffers() override;
    bool makeCurrent() override;
    /// Replaces the drawable when the size changes (the context and its objects stay).
    void setFrameSize(float width, float height) override;

    /// Waits until the GL has finished every command given so far.
    void finish();
    /// RGBA8888 pixels of the frame in GL order (bottom row first), x/y in frame pixels.
    /// False (out emptied) for a rectangle outside the frame or without a context.
    bool readPixels(int x, int y, int width, int height, std::vector<uint8_t>& out);
    /// The whole frame as an image (rows top-down); caller owns the reference. Null on failure.
    EngineImage* newImage();

    /// Drops the context and makes a fresh one, as a device does when it loses its GL
    /// context: every texture and framebuffer name of the old context is gone afterwards.
    bool recreateContext();

  private:
    EngineHeadlessGLView();
    bool createContextAndSurface(int width, int height);
    void destroyContextAndSurface();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
