/*
 * Connects the particle simulation to the scene graph and supplies what the drawing subclasses
 * share. An init method must succeed first, as it creates simulation_; until then the other calls
 * do nothing or report an idle, finished system. After that update places the emitter and advances
 * the simulation, while draw works out the node's alpha and hands over to the subclass's
 * drawParticles. The position type is read both in update and in particleOrigin, and the two must
 * agree for particles to appear where they were born.
 */
#include "engine/EngineParticleSystem.h"

#include <GLES/gl.h>

#include "engine/EngineDrawState_private.h"
#include "engine/EngineLog.h"
#include "engine/EngineParticleSimulation.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureCache.h"

namespace engine {

EngineParticleSystem::EngineParticleSystem() = default;

EngineParticleSystem::~EngineParticleSystem() {
    if (texture_ != nullptr) {
        texture_->release();
    }
}

bool EngineParticleSystem::initWithFile(const std::string& plistFile) {
    EngineParticleConfig config;
    if (!config.initWithFile(plistFile)) {
        return false;
    }
    return initWithConfig(config);
}

bool EngineParticleSystem::initWithConfig(const EngineParticleConfig& config) {
    // Repeats the basic checks because a config may be built in code without passing through the
    // file reader. They come before any member changes, so a refused config leaves the current
    // system as it was.
    if (config.totalParticles <= 0 || config.totalParticles > EngineParticleConfig::kMaxParticles ||
        !(config.life > 0)) {
        engineLog("EngineParticleSystem: %d particles living %g s: not a valid system",
                  config.totalParticles, static_cast<double>(config.life));
        return false;
    }
    config_ = config;
    simulation_.reset(new EngineParticleSimulation(config_));
    EngineTexture* texture = nullptr;
    if (!config_.texturePath.empty()) {
        texture = EngineTextureCache::sharedTextureCache()->addImage(config_.texturePath);
        if (texture == nullptr) {
            engineLog("EngineParticleSystem: %s: the texture cannot be loaded; drawn untextured",
                      config_.texturePath.c_str());
        }
    }
    // Also called with null, so a second init without a usable image drops the texture of the
    // first.
    setTexture(texture);
    return true;
}

void EngineParticleSystem::setTexture(EngineTexture* texture) {
    assignRetained(texture_, texture);
}

void EngineParticleSystem::resetSystem() {
    if (simulation_) {
        simulation_->reset();
    }
}

void EngineParticleSystem::stopSystem() {
    if (simulation_) {
        simulation_->stop();
    }
}

bool EngineParticleSystem::isActive() const {
    return simulation_ && simulation_->isActive();
}

bool EngineParticleSystem::isDone() const {
    // A system without a simulation counts as done, although isActive is false for it as well.
    return !simulation_ || simulation_->isDone();
}

std::size_t EngineParticleSystem::getParticleCount() const {
    return simulation_ ? simulation_->getParticleCount() : 0;
}

bool EngineParticleSystem::isFull() const {
    return simulation_ && simulation_->isFull();
}

void EngineParticleSystem::onEnter() {
    EngineNode::onEnter();
    scheduleUpdateWithPriority(1);
}

void EngineParticleSystem::update(float dt) {
    if (!simulation_) {
        return;
    }
    // Set before the simulation's update because births happen inside it and take this position.
    // Relative particles are stored in the parent's space, grouped ones around the node's own
    // origin.
    simulation_->setEmitterPosition(positionType_ == kPositionTypeRelative ? position_
                                                                           : EnginePoint());
    simulation_->update(dt);
    if (autoRemoveOnFinish_ && simulation_->isDone() && parent_ != nullptr) {
        // The scheduler is inside this node's update: the node must outlive the call.
        retain();
        // Balances the retain above, but only when the autorelease pool drains, so the removal
        // below cannot destroy the node while this method runs.
        autorelease();
        removeFromParentAndCleanup(true);
    }
}

// Undoes the node's own offset for relative particles: one born at x 100, with the node now at
// 130, is drawn at -30 in node space and so stays at 100 in the parent.
EnginePoint EngineParticleSystem::particleOrigin() const {
    return positionType_ == kPositionTypeRelative ? EnginePoint(-position_.x, -position_.y)
                                                  : EnginePoint();
}

// alpha must lie in 0 to 1, which draw ensures, or the byte casts could overflow. For red 1, alpha
// 0.5 and a node alpha of 0.5, the alpha byte is 64; red is 255 with a straight texture and 64
// with a premultiplied one. Adding 0.5 rounds to the nearest byte.
EngineColor4B EngineParticleSystem::vertexColor(const EngineColor4F& c, float alpha) const {
    auto clamp = [](float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); };
    const float a = clamp(c.a) * alpha;
    const float m = texture_ != nullptr && texture_->hasPremultipliedAlpha() ? a : 1.0f;
    return EngineColor4B{static_cast<uint8_t>(clamp(c.r) * m * 255 + 0.5f),
                         static_cast<uint8_t>(clamp(c.g) * m * 255 + 0.5f),
                         static_cast<uint8_t>(clamp(c.b) * m * 255 + 0.5f),
                         static_cast<uint8_t>(a * 255 + 0.5f)};
}

// Uses the same test as vertexColor and must stay in step with it: colours already multiplied by
// alpha need GL_ONE, or alpha would be applied twice.
unsigned int EngineParticleSystem::blendSource() const {
    return texture_ != nullptr && texture_->hasPremultipliedAlpha() ? GL_ONE : GL_SRC_ALPHA;
}

unsigned int EngineParticleSystem::blendDestination() const {
    return config_.blendAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA;
}

void EngineParticleSystem::draw() {
    // Subclasses use simulation_ without a null check and rely on this test.
    if (!simulation_ || simulation_->getParticleCount() == 0) {
        return;
    }
    float alpha = getEffectiveAlpha();
    alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    drawParticles(alpha);
}

}  // namespace engine
