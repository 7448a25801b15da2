#pragma once

#include <vector>

#include "engine/EngineGeometry.h"
#include "engine/EngineLayer.h"

class IsoObject;

/// An engine layer holding isometric objects, with an optional background map and a debug grid.
///
/// The layer's origin is the grid's origin. Objects are not owned: their display nodes are
/// children of the layer, and an object that is destroyed leaves the layer by itself.
class IsoLayer : public engine::EngineLayer {
  public:
    /// Tag of the background map among the layer's children.
    static constexpr int kBackgroundTag = 1;

    static IsoLayer* create();
    static IsoLayer* node() { return create(); }
    ~IsoLayer() override;

    bool init() override;
    /// A hook for subclasses that order depth themselves; nothing here.
    virtual void updateDepth(bool force) { (void)force; }

    /// Adds the object's display node at the object's depth and stands it on the ground (its z
    /// becomes 0). The flag is not used. Nothing happens for null or for an object whose
    /// display node already has a parent.
    void addIsoObject(IsoObject* object, bool flag);
    /// Forgets the object and removes its display node with cleanup; nothing when the object
    /// is not in this layer.
    void removeIsoObject(IsoObject* object);
    /// The first object with that id, or null.
    IsoObject* getIsoObjectById(int id) const;
    const std::vector<IsoObject*>& getIsoObjects() const { return isoObjects; }

    /// Shows the node (a tiled map) as the background: z order 0, tag 1, placed so that its
    /// top corner lies at the layer's origin. Replaces an earlier background; null removes it.
    void showBackGround(engine::EngineNode* map);
    engine::EngineNode* getBackgroundMap() const { return backgroundMap; }

    /// Shows grid lines every `step` grid units over the rectangle (grid units) from now on,
    /// beside rectangles given before. A step below 1 is refused (nothing changes).
    void startShowGrid(const engine::EngineRect& rect, int step);
    void stopShowGrid();
    bool isGridShown() const { return isShowGrid; }

    /// The layer, then the grid lines when they are shown.
    void draw() override;

  protected:
    IsoLayer() = default;

    std::vector<IsoObject*> isoObjects;
    engine::EngineNode* backgroundMap = nullptr;  // retained
    bool isShowGrid = false;
    int gridStep = 1;
    std::vector<engine::EngineRect> gridRects;
};
