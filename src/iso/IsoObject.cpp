/*
 * Ties a box on the grid to the display node that shows it. A move stores the grid origin,
 * projects the ground centre to the screen and then has the depth refreshed, either through the
 * stage or from the node's own y. The node is created in the constructor and must exist before any
 * positioning or depth call.
 */
#include "iso/IsoObject.h"

#include "engine/EngineNode.h"
#include "engine/EngineSaturatingInt_private.h"
#include "iso/IsoLayer.h"
#include "iso/IsoMath.h"
#include "iso/IsoStage.h"

using engine::EngineNode;
using engine::EnginePoint;

bool IsoObject::updateDepthByStage = true;

IsoObject::IsoObject() : IsoObject(1, 1, 3) {}

IsoObject::IsoObject(int width, int length, int height) {
    isoRect.size = IsoSize(width, length, height);
    initSprite();
}

IsoObject::~IsoObject() {
    // An object that goes away must not stay listed in its layer.
    if (auto* layer = dynamic_cast<IsoLayer*>(sprite->getParent())) {
        layer->removeIsoObject(this);
    }
    sprite->release();
}

void IsoObject::initSprite() {
    if (sprite != nullptr) {
        return;
    }
    sprite = new EngineNode();
    sprite->init();
}

void IsoObject::setSize(int width, int length, int height) {
    // The display node stays put; the new ground centre takes effect at the next setIsoPosition,
    // while isFrontOf uses the new size at once.
    isoRect.size = IsoSize(width, length, height);
}

void IsoObject::setIsoPosition(float x, float y, float z) {
    isoRect.origin = IsoPoint(x, y, z);
    EnginePoint a = IsoMath::isoToScreenPoint(x, y, 0);
    EnginePoint c =
        IsoMath::isoToScreenPoint(isoRect.size.width * 0.5f, isoRect.size.length * 0.5f, 0);
    // The projection is linear, so origin and half extent can be projected apart and added. At
    // scale 1 with no offsets, a 2 by 2 box at (3, 1) gives (64, -64) plus (0, -32), so the node
    // stands at (64, -96) and its z order is 96.
    sprite->setPosition(a.x + c.x + getOffsetX(), a.y + c.y + getOffsetY());
    if (updateDepthByStage) {
        // In this mode an object without a stage keeps its z order.
        if (stage != nullptr) {
            stage->updateDepth(false);
        }
    } else {
        updateIsoZOrder();
    }
}

void IsoObject::setIsoPosition(const IsoPoint& point) {
    setIsoPosition(point.x, point.y, point.z);
}

void IsoObject::getBoundingRect(engine::EngineRect& rect) {
    const EnginePoint& p = sprite->getPosition();
    const float w = static_cast<float>(isoRect.size.width);
    const float l = static_cast<float>(isoRect.size.length);
    const float h = static_cast<float>(isoRect.size.height);
    rect = engine::EngineRect(p.x - l * 16, p.y + (l + h) * 8, (w + l) * 16, w * 32);
}

int IsoObject::getIsoZOrder() {
    return engine::saturatingInt(getOffsetZ() - sprite->getPositionY());
}

void IsoObject::updateIsoZOrder() {
    EngineNode* parent = sprite->getParent();
    const int z = getIsoZOrder();
    if (parent != nullptr && sprite->getZOrder() != z) {
        parent->reorderChild(sprite, z);
    }
}

bool IsoObject::isFrontOf(const IsoObject* other) const {
    return other != nullptr && isoRect.isFrontOf(other->isoRect);
}

bool IsoObject::compareDepthZ(const IsoObject* a, const IsoObject* b) {
    // Equal depths give false in both directions, and so does null on either side.
    return b != nullptr && b->isFrontOf(a);
}
