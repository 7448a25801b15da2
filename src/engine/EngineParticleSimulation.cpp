/*
 * Moves a particle system forward in time. update ages, moves and removes the particles in
 * particles_, then turns the step into births and calls emitOne for each. emitOne fixes a
 * particle's course at birth by storing rates of change, so later steps only add rate times dt.
 * Fractions of a birth are carried from step to step in credit_, which both stop and reset clear.
 */
#include "engine/EngineParticleSimulation.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

float clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

EngineColor4F varied(const EngineColor4F& base, const EngineColor4F& variance, float r, float g,
                     float b, float a) {
    return EngineColor4F{clamp01(base.r + variance.r * r), clamp01(base.g + variance.g * g),
                         clamp01(base.b + variance.b * b), clamp01(base.a + variance.a * a)};
}

}  // namespace

EngineParticleSimulation::EngineParticleSimulation(const EngineParticleConfig& config,
                                                   uint32_t seed)
    : config_(config), random_(seed) {
    // Limits the private copy of the config. As update never emits beyond this count, the reserved
    // storage is enough and push_back does not reallocate.
    config_.totalParticles =
        std::max(0, std::min(config_.totalParticles, EngineParticleConfig::kMaxParticles));
    particles_.reserve(static_cast<std::size_t>(config_.totalParticles));
}

float EngineParticleSimulation::spread() {
    // The generator yields 0 to 4294967295, mapped to -1 and 1 at the ends. The division is done
    // in double because a float cannot hold 32 significant bits.
    return static_cast<float>(static_cast<double>(random_()) / 4294967295.0 * 2.0 - 1.0);
}

void EngineParticleSimulation::reset() {
    // The random sequence and the emitter position carry on as they were; an identical replay also
    // needs setSeed.
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    credit_ = 0;
    emitted_ = 0;
}

void EngineParticleSimulation::stop() {
    active_ = false;
    credit_ = 0;
}

void EngineParticleSimulation::update(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) {
        dt = 0;
    }
    for (EngineParticle& p : particles_) {
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            continue;
        }
        // Velocity changes first and the position uses the new value: from rest with gravity -10
        // and dt 0.5, velocity becomes -5 and the position moves by -2.5.
        p.velocity = p.velocity + config_.gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const EngineParticle& p) { return p.timeToLive <= 0; }),
                     particles_.end());

    if (!active_) {
        return;
    }
    float emitTime = dt;
    if (config_.duration >= 0) {
        // Cuts the step at the end of the duration: with duration 1, elapsed 0.75 and dt 0.5, only
        // 0.25 s emit.
        emitTime = std::max(0.0f, std::min(dt, config_.duration - elapsed_));
    }
    elapsed_ += dt;
    // At 50 per second and dt 0.03 each step adds about 1.5, so one particle is born, then two, as
    // the half is carried over.
    credit_ += static_cast<double>(emitTime) * config_.emissionRate;
    // The small slack keeps steps that add up to a whole particle from losing it to rounding.
    auto due = static_cast<long>(std::floor(credit_ + 1e-6));
    if (due > 0) {
        // The slack may have rounded up, leaving the remainder a hair below zero, hence the max.
        credit_ = std::max(0.0, credit_ - static_cast<double>(due));
        const long room = config_.totalParticles - static_cast<long>(particles_.size());
        // With a limit of 100, 97 alive and 5 due, 3 are born and 2 are dropped along with any
        // fraction.
        if (due > room) {
            due = std::max(0L, room);
            credit_ = 0;
        }
        for (long i = 0; i < due; ++i) {
            emitOne();
        }
    }
    if (config_.duration >= 0 && elapsed_ >= config_.duration) {
        stop();
    }
}

void EngineParticleSimulation::emitOne() {
    EngineParticle p;
    p.timeToLive = std::max(0.0f, config_.life + config_.lifeVariance * spread());
    // Always draw the same count of numbers, so that a particle's fate does not shift the
    // random sequence of the ones after it.
    const float px = spread(), py = spread();
    const float angle = (config_.angle + config_.angleVariance * spread()) * kPi / 180.0f;
    const float speed = config_.speed + config_.speedVariance * spread();
    const float startSize =
        std::max(0.0f, config_.startSize + config_.startSizeVariance * spread());
    // Drawn even when the end size follows the start size, to keep the count of draws fixed.
    const float endSizeSpread = spread();
    const float s0 = spread(), s1 = spread(), s2 = spread(), s3 = spread();
    const float e0 = spread(), e1 = spread(), e2 = spread(), e3 = spread();
    ++emitted_;
    // Life 1 with variance 2 and a spread of -0.75 gives -0.5, raised to 0. Such a particle is
    // counted but not stored, and returning here keeps t below above zero.
    if (p.timeToLive <= 0) {
        return;
    }
    p.position = EnginePoint(emitter_.x + config_.sourceVariance.x * px,
                             emitter_.y + config_.sourceVariance.y * py);
    p.velocity = EnginePoint(std::cos(angle) * speed, std::sin(angle) * speed);
    p.color = varied(config_.startColor, config_.startColorVariance, s0, s1, s2, s3);
    const EngineColor4F end = varied(config_.endColor, config_.endColorVariance, e0, e1, e2, e3);
    const float t = p.timeToLive;
    // Alpha going from 1 to 0 over a 2 s life gives -0.5 per second.
    p.deltaColor = EngineColor4F{(end.r - p.color.r) / t, (end.g - p.color.g) / t,
                                 (end.b - p.color.b) / t, (end.a - p.color.a) / t};
    p.size = startSize;
    // When the size is to stay, the already varied startSize is reused, so the rate is 0 and
    // endSizeVariance has no effect.
    const float endSize =
        config_.endSize == EngineParticleConfig::kSizeEqualToStart
            ? startSize
            : std::max(0.0f, config_.endSize + config_.endSizeVariance * endSizeSpread);
    p.deltaSize = (endSize - startSize) / t;
    particles_.push_back(p);
}

}  // namespace engine
