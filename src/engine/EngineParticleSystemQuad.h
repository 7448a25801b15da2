#pragma once

#include <string>
#include <vector>

#include "engine/EngineParticleSystem.h"

namespace engine {

/// A particle system that draws every particle as a square of its size, textured with the
/// whole texture (or plain without one), in the particle's colour.
class EngineParticleSystemQuad : public EngineParticleSystem {
  public:
    /// Autoreleased, or null when the file cannot be read.
    static EngineParticleSystemQuad* create(const std::string& plistFile);
    static EngineParticleSystemQuad* create(const EngineParticleConfig& config);

  protected:
    void drawParticles(float alpha) override;

  private:
    // Reused between frames: two triangles per particle.
    std::vector<float> vertices_;
    std::vector<float> texCoords_;
    std::vector<EngineColor4B> colors_;
};

}  // namespace engine
