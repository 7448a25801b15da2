#pragma once

#include "ui/ZrMovieClipElement.h"

namespace engine {
class EngineParticleSystem;
}

namespace velk {

class ZrMovieClipParticleElementInfo;

/// A particle system from the described particle file; it restarts its emission when it
/// comes back on stage and stops emitting when it leaves.
class ZrMovieClipParticleElement : public ZrMovieClipElement {
  public:
    /// A particle system of a key and a type, or null; installed by the factory.
    typedef engine::EngineParticleSystem* (*CreateParticleFunc)(const char* key, int type);
    static CreateParticleFunc createParticleFunc;

    void createSelf() override;
    void setPInfo(ZrMovieClipElementInfo* info) override;
    void doRest() override;
    void removeFromStage() override;

    engine::EngineParticleSystem* getParticleSystem() const { return particleSystem; }

  protected:
    ZrMovieClipParticleElementInfo* particleInfo = nullptr;
    engine::EngineParticleSystem* particleSystem = nullptr;
};

}  // namespace velk
