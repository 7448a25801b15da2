#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/EngineColor.h"
#include "engine/EngineGeometry.h"
#include "engine/EngineParticleConfig.h"

namespace engine {

/// One live particle, in the space of its system (points).
struct EngineParticle {
    EnginePoint position;
    EnginePoint velocity;
    EngineColor4F color;
    EngineColor4F deltaColor;  // per second
    float size = 0;
    float deltaSize = 0;  // per second
    float timeToLive = 0;
};

/// Emission, ageing and motion of a particle system, on the CPU and deterministic for a seed.
///
/// Each update first ages and moves the live particles (gravity on the velocity, velocity on
/// the position, colour and size towards their end values, which they reach at death) and
/// removes the dead, then emits the particles due in the step: emissionRate per second,
/// counted exactly across steps, never more than totalParticles alive (emission that does
/// not fit is dropped, not saved up), and, for a finite duration, only within it. New
/// particles start at the emitter position in their birth state.
class EngineParticleSimulation {
  public:
    explicit EngineParticleSimulation(const EngineParticleConfig& config, uint32_t seed = 1);

    const EngineParticleConfig& getConfig() const { return config_; }
    /// Restarts the random sequence.
    void setSeed(uint32_t seed) { random_.seed(seed); }

    /// Where new particles are born, in the system's space.
    void setEmitterPosition(const EnginePoint& position) { emitter_ = position; }
    const EnginePoint& getEmitterPosition() const { return emitter_; }

    /// Advances by dt seconds; negative or non-finite steps count as 0.
    void update(float dt);
    /// Drops every particle and starts emitting again from the beginning of the duration.
    void reset();
    /// Stops emitting; the live particles live out their lives.
    void stop();
    /// Emitting (false after stop() or once the duration has passed).
    bool isActive() const { return active_; }
    /// Not emitting and no particle left.
    bool isDone() const { return !active_ && particles_.empty(); }

    const std::vector<EngineParticle>& getParticles() const { return particles_; }
    std::size_t getParticleCount() const { return particles_.size(); }
    bool isFull() const {
        return particles_.size() >= static_cast<std::size_t>(config_.totalParticles);
    }
    /// Seconds of emission since the last reset.
    float getElapsed() const { return elapsed_; }
    /// Particles born since the last reset.
    unsigned long getEmittedCount() const { return emitted_; }

  private:
    void emitOne();
    /// Uniform in [-1, 1].
    float spread();

    EngineParticleConfig config_;
    std::mt19937 random_;
    std::vector<EngineParticle> particles_;
    EnginePoint emitter_;
    bool active_ = true;
    float elapsed_ = 0;
    double credit_ = 0;  // particles due but not yet born
    unsigned long emitted_ = 0;
};

}  // namespace engine
