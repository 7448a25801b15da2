#pragma once

#include "engine/EngineGeometry.h"
#include "engine/EngineObject.h"
#include "iso/IsoPoint.h"
#include "iso/IsoRect.h"

namespace engine {
class EngineNode;
}
class IsoStage;

/// A box standing on the isometric grid, shown by a display node.
///
/// Games subclass it: the offsets move the display node off the box's ground centre, and
/// the display node is filled with whatever the object looks like. After a move the drawing
/// depth is updated by the object's stage (updateDepthByStage) or by the object itself.
class IsoObject : public engine::EngineObject {
  public:
    /// Who updates the drawing depth after a move: the stage (true) or each object.
    static bool updateDepthByStage;

    /// Origin (0, 0, 0), width 1, length 1, height 3.
    IsoObject();
    IsoObject(int width, int length, int height);
    ~IsoObject() override;

    virtual int getOffsetX() { return 0; }
    virtual int getOffsetY() { return 0; }
    virtual int getOffsetZ() { return 0; }
    /// Stores the grid position and stands the display node on the ground centre of the box
    /// (the height z does not move it on screen), then updates the depth.
    virtual void setIsoPosition(float x, float y, float z);
    virtual void setIsoPosition(const IsoPoint& point);
    /// The screen rectangle the object takes around its display node's position.
    virtual void getBoundingRect(engine::EngineRect& rect);
    virtual bool isTouchAble() { return false; }

    void setSize(int width, int length, int height);
    /// getOffsetZ() minus the display node's y, cut toward zero: lower on screen, drawn later.
    int getIsoZOrder();
    /// Reorders the display node in its parent when its z order is not getIsoZOrder().
    void updateIsoZOrder();
    bool isFrontOf(const IsoObject* other) const;
    /// True when a lies behind b, that is a is drawn before b.
    static bool compareDepthZ(const IsoObject* a, const IsoObject* b);

    /// Creates the plain display node (the constructors run it).
    void initSprite();

    /// The display node; one reference owned.
    engine::EngineNode* sprite = nullptr;
    /// Set when the object is added through a stage; not owned.
    IsoStage* stage = nullptr;
    /// Looked up by IsoLayer::getIsoObjectById.
    int objectId = 0;
    IsoRect isoRect;
};
