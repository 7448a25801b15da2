#pragma once

#include <memory>
#include <string>

#include "engine/EngineColor.h"
#include "engine/EngineNode.h"
#include "engine/EngineParticleConfig.h"

namespace engine {

class EngineParticleSimulation;
class EngineTexture;

/// A particle system node: an EngineParticleSimulation driven by the scheduler while the node
/// runs, drawn by a subclass (quads or points).
///
/// Created from the engine's particle property-list file (EngineParticleConfig); the texture
/// named there comes through the texture cache, and without one the particles are drawn
/// untextured. The emitter is the node's origin. In the grouped position type (the default)
/// the particles live in the node's space and move with it; in the relative type they are born
/// where the node is in its parent and stay there when the node moves on.
///
/// Particle colours are multiplied by the node's effective alpha (the alpha cascade).
class EngineParticleSystem : public EngineNode {
  public:
    enum PositionType { kPositionTypeGrouped = 0, kPositionTypeRelative = 1 };

    EngineParticleSystem();
    ~EngineParticleSystem() override;

    /// Reads the file; false (after a log line) when it is missing or not valid. A texture
    /// that cannot be loaded leaves the system untextured, with a log line.
    virtual bool initWithFile(const std::string& plistFile);
    virtual bool initWithConfig(const EngineParticleConfig& config);

    /// Starts emitting again from the beginning, without the particles alive now.
    void resetSystem();
    /// Stops emitting; the live particles live out their lives and fade as they go.
    void stopSystem();
    /// Emitting (false after stopSystem or once a finite duration has passed).
    bool isActive() const;
    /// Not emitting and no particle left.
    bool isDone() const;
    std::size_t getParticleCount() const;
    bool isFull() const;
    int getTotalParticles() const { return config_.totalParticles; }
    const EngineParticleConfig& getConfig() const { return config_; }
    const EngineParticleSimulation* getSimulation() const { return simulation_.get(); }

    /// When set, a finished system removes itself from its parent.
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setPositionType(int type) { positionType_ = type; }
    int getPositionType() const { return positionType_; }

    /// Retained; null draws the particles untextured.
    void setTexture(EngineTexture* texture);
    EngineTexture* getTexture() const { return texture_; }
    void setBlendAdditive(bool additive) { config_.blendAdditive = additive; }
    bool isBlendAdditive() const { return config_.blendAdditive; }

    /// Schedules the per-frame update.
    void onEnter() override;
    /// Advances the simulation; the scheduler calls it every frame while the node runs.
    void update(float dt) override;
    void draw() override;

  protected:
    /// Draws the live particles in the node's space with blendSource() and blendDestination();
    /// `alpha` is the factor for every particle colour.
    virtual void drawParticles(float alpha) = 0;
    /// The blend function: by the texture's kind, additive when the system is.
    unsigned int blendSource() const;
    unsigned int blendDestination() const;
    /// Where the particles' coordinates have their origin, in the node's space.
    EnginePoint particleOrigin() const;
    /// Colour of a particle as vertex bytes: clamped, times alpha, premultiplied when the
    /// texture is.
    EngineColor4B vertexColor(const EngineColor4F& color, float alpha) const;

    std::unique_ptr<EngineParticleSimulation> simulation_;

  private:
    EngineParticleConfig config_;
    EngineTexture* texture_ = nullptr;
    bool autoRemoveOnFinish_ = false;
    int positionType_ = kPositionTypeGrouped;
};

}  // namespace engine
