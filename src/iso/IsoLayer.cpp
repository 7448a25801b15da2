/*
 * Keeps isometric objects as bare pointers in a list while their display nodes hang under the
 * layer as children. Adding and removing change both together, and an object's destructor calls
 * back into removeIsoObject, so the list holds no dead pointer. One background node at a time is
 * held by a reference of the layer's own. While the grid is on, draw turns the stored rectangles
 * into screen lines through IsoMath.
 */
#include "iso/IsoLayer.h"

#include <algorithm>

#include "engine/EngineDrawingPrimitives.h"
#include "engine/EngineLog.h"
#include "engine/EngineSaturatingInt_private.h"
#include "iso/IsoMath.h"
#include "iso/IsoObject.h"

using engine::EngineDrawingPrimitives;
using engine::EngineNode;
using engine::EngineRect;

IsoLayer* IsoLayer::create() {
    auto* layer = new IsoLayer();
    return engine::autoreleasedOrNull(layer, layer->init());
}

IsoLayer::~IsoLayer() {
    // The display nodes lose their parent with the node's own teardown, so objects that
    // outlive the layer no longer reach it.
    if (backgroundMap != nullptr) {
        backgroundMap->release();
    }
}

bool IsoLayer::init() {
    if (!EngineLayer::init()) {
        return false;
    }
    isoObjects.clear();
    return true;
}

void IsoLayer::addIsoObject(IsoObject* object, bool flag) {
    (void)flag;
    if (object == nullptr || object->sprite->getParent() != nullptr) {
        return;
    }
    addChild(object->sprite, object->getIsoZOrder());
    // The object is listed before it is positioned, because setIsoPosition may call the stage's
    // updateDepth, which can then already find it here.
    isoObjects.push_back(object);
    const IsoPoint& origin = object->isoRect.origin;
    object->setIsoPosition(origin.x, origin.y, 0);
}

void IsoLayer::removeIsoObject(IsoObject* object) {
    // The pointer is only compared until it is found, so null or an object of another layer is
    // never dereferenced.
    auto it = std::find(isoObjects.begin(), isoObjects.end(), object);
    if (it == isoObjects.end()) {
        return;
    }
    isoObjects.erase(it);
    if (object->sprite->getParent() == this) {
        removeChild(object->sprite, true);
    }
}

IsoObject* IsoLayer::getIsoObjectById(int id) const {
    for (IsoObject* object : isoObjects) {
        if (object->objectId == id) {
            return object;
        }
    }
    return nullptr;
}

void IsoLayer::showBackGround(EngineNode* map) {
    // Showing the current map again must stop here: the steps below would release it first and
    // then go on using the pointer.
    if (map == backgroundMap) {
        return;
    }
    if (backgroundMap != nullptr) {
        if (backgroundMap->getParent() == this) {
            removeChild(backgroundMap, true);
        }
        backgroundMap->release();
        backgroundMap = nullptr;
    }
    // The old background is already gone at this point, so a map that has another parent leaves
    // the layer with none.
    if (map == nullptr || map->getParent() != nullptr) {
        return;
    }
    map->retain();
    backgroundMap = map;
    addChild(map, 0, kBackgroundTag);
    const engine::EngineSize& size = map->getContentSize();
    // Centres the map on x and hangs it below the origin: a 640 by 320 map goes to (-320, -320).
    map->setPosition(-size.width * 0.5f, -size.height);
}

void IsoLayer::startShowGrid(const EngineRect& rect, int step) {
    if (step < 1) {
        engine::engineLog("IsoLayer: grid step %d: must be at least 1", step);
        return;
    }
    // One step serves all rectangles, so the latest call also respaces those given earlier.
    gridStep = step;
    gridRects.push_back(rect);
    isShowGrid = true;
}

void IsoLayer::stopShowGrid() {
    isShowGrid = false;
    gridRects.clear();
}

void IsoLayer::draw() {
    EngineLayer::draw();
    if (!isShowGrid || gridRects.empty()) {
        return;
    }
    const float savedWidth = EngineDrawingPrimitives::getLineWidth();
    EngineDrawingPrimitives::setDrawColor4F(0.1f, 0.8f, 0.2f, 0.8f);
    EngineDrawingPrimitives::setLineWidth(2);
    for (const EngineRect& r : gridRects) {
        const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
        // Counted steps: adding the step to a large float may not move it.
        const double firstE = engine::saturatingInt(x), firstF = engine::saturatingInt(y);
        // Lines of constant x start at the integer part of the left edge: x 2.5, width 4 and step
        // 2 give lines at 2, 4 and 6, the last within 6.5.
        for (long k = 0; firstE + static_cast<double>(k) * gridStep <= x + w; ++k) {
            const float e = static_cast<float>(firstE + static_cast<double>(k) * gridStep);
            EngineDrawingPrimitives::drawLine(IsoMath::isoToScreenPoint(e, y, 0),
                                              IsoMath::isoToScreenPoint(e, y + h, 0));
        }
        for (long k = 0; firstF + static_cast<double>(k) * gridStep <= y + h; ++k) {
            const float f = static_cast<float>(firstF + static_cast<double>(k) * gridStep);
            EngineDrawingPrimitives::drawLine(IsoMath::isoToScreenPoint(x, f, 0),
                                              IsoMath::isoToScreenPoint(x + w, f, 0));
        }
    }
    EngineDrawingPrimitives::setLineWidth(savedWidth);
    EngineDrawingPrimitives::setDrawColor4B(255, 255, 255, 255);
}
