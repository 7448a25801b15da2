#pragma once

#include <vector>

#include "engine/EngineGeometry.h"
#include "engine/EngineLayer.h"
#include "iso/AStar.h"

class IsoLayer;
class IsoObject;

/// The isometric world: layers that move together, the objects on them and the path finder
/// sized to the map.
///
/// Setting the stage's position moves its layers, not the stage node. initStage and
/// updateDepth are hooks for games to fill in.
class IsoStage : public engine::EngineLayer {
  public:
    /// A stage of width x height grid cells, autoreleased; null when it cannot be made.
    static IsoStage* create(int width, int height);
    ~IsoStage() override;

    using engine::EngineLayer::init;
    /// Sizes the map and the path finder and runs initStage(); false for a size the path
    /// finder cannot take.
    virtual bool init(int width, int height);
    virtual void initStage() {}
    /// Adds the layer as a child at the stage position; a z order of -1 stands for the number
    /// of layers held after adding (1 for the first). Nothing for null or a layer with a parent.
    virtual void addIsoLayer(IsoLayer* layer, int tag, int zOrder);
    /// The layer child with that tag, or null.
    virtual IsoLayer* getIsoLayerByTag(int tag);
    /// Puts the object on the layer with that tag and takes over the caller's reference.
    /// False, with the reference left to the caller, when there is no such layer or the
    /// object cannot be added.
    virtual bool addIsoObject(IsoObject* object, int layerTag);
    /// Takes the object off that layer and drops the reference taken over when adding; nothing
    /// when the object is not on that layer through this stage.
    virtual void removeIsoObject(IsoObject* object, int layerTag);
    /// A hook for ordering depth after objects move; nothing here.
    virtual void updateDepth(bool force) { (void)force; }

    /// Moves every layer to the position and records it; the stage node stays where it is.
    void setPosition(const engine::EnginePoint& position) override;
    using engine::EngineNode::setPosition;
    const engine::EnginePoint& getStagePosition() const { return stagePosition; }

    AStar& getAstarMap() { return astarMap; }
    const engine::EngineSize& getMapSize() const { return mapSize; }
    const std::vector<IsoLayer*>& getIsoLayers() const { return isoLayers; }

  protected:
    IsoStage() = default;

    engine::EnginePoint stagePosition;
    AStar astarMap;
    std::vector<IsoLayer*> isoLayers;  // children of the stage
    engine::EngineSize mapSize;
};
