#pragma once

#include <string>
#include <vector>

#include "engine/EngineParticleSystem.h"

namespace engine {

/// A particle system that draws every particle as one GL point of its size: a point sprite
/// showing the texture where the GL has GL_OES_point_sprite, a plain square point otherwise.
/// Point sizes are limited by the GL's point size range.
class EngineParticleSystemPoint : public EngineParticleSystem {
  public:
    /// Autoreleased, or null when the file cannot be read.
    static EngineParticleSystemPoint* create(const std::string& plistFile);
    static EngineParticleSystemPoint* create(const EngineParticleConfig& config);

  protected:
    void drawParticles(float alpha) override;

  private:
    std::vector<float> positions_;
    std::vector<float> sizes_;  // pixels
    std::vector<EngineColor4B> colors_;
};

}  // namespace engine
