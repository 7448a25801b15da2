#pragma once

#include "engine/EngineObject.h"

/// Brings the textures back after the GL context was lost, behind the host's loading screen.
///
/// The stepped form (settings flag texture_step_reload) gives the host a second to show the
/// loading screen before the reload and another before it is taken down; the short form does
/// everything at once and switches the flag on, so the next reload is stepped.
class ZrTextureReloader : public engine::EngineObject {
  public:
    static void run();

  private:
    ZrTextureReloader() = default;
    void reloadStep(float dt);
    void finishStep(float dt);
};
