#pragma once

#include "engine/EngineGLView.h"

/// A GL view over the context that the host made and keeps current on the GL thread (the
/// activity's GL surface). The host presents the frames, so swapping does nothing here.
///
/// When the host loses its context and makes a new one, the view follows: makeCurrent() takes
/// a context it has not seen, and adoptNewContext() takes the current one in any case (a new
/// context may reuse the old one's handle), telling the engine that the GL objects of the old
/// one are gone.
class HostContextGLView : public engine::EngineGLView {
  public:
    /// A view over the context current on the calling thread; null when there is none.
    static HostContextGLView* createForCurrentContext();
    /// True when a GL context is current on the calling thread.
    static bool hasCurrentContext();

    bool isOpenGLReady() const override { return hasCurrentContext(); }
    /// The host swaps after the frame returns.
    void swapBuffers() override {}
    /// Adopts the host's current context; false when there is none.
    bool makeCurrent() override;
    /// The host re-created its context: the current one is new, whatever its handle.
    bool adoptNewContext();

  private:
    HostContextGLView() = default;
    void* context_ = nullptr;
};
