/*
 * Turns a parsed TMX map into a node with one child per tile layer. Both init paths end in
 * initWithMapInfo, which keeps the map info, sizes the node and creates the layers from it. The
 * getters read that retained info and fall back to defaults while there is none.
 */
#include "engine/EngineTMXTiledMap.h"

#include "engine/EngineDirector.h"
#include "engine/EngineTMXLayer.h"

namespace engine {

namespace {

// Static because getProperties returns a reference, which must stay valid after the call even when
// there is no map info.
const EngineTMXProperties& noProperties() {
    static const EngineTMXProperties none;
    return none;
}

}  // namespace

EngineTMXTiledMap* EngineTMXTiledMap::create(const std::string& tmxFile) {
    auto* map = new EngineTMXTiledMap();
    return autoreleasedOrNull(map, map->initWithTMXFile(tmxFile));
}

EngineTMXTiledMap::~EngineTMXTiledMap() {
    if (mapInfo_ != nullptr) {
        mapInfo_->release();
    }
}

bool EngineTMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    EngineTMXMapInfo* info = EngineTMXMapInfo::create(tmxFile);
    return info != nullptr && initWithMapInfo(info);
}

bool EngineTMXTiledMap::initWithMapInfo(EngineTMXMapInfo* mapInfo) {
    if (mapInfo == nullptr) {
        return false;
    }
    // Clears earlier children first, so a repeated init does not mix the layers of two maps.
    removeAllChildrenWithCleanup(true);
    assignRetained(mapInfo_, mapInfo);
    const float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    const EngineSize& tiles = mapInfo->getMapSize();
    const EngineSize& tile = mapInfo->getTileSize();
    // Pixels become points through the scale factor: 20 by 10 tiles of 32 pixels at factor 2 give
    // 320 by 160 points.
    setContentSize(EngineSize(tiles.width * tile.width / f, tiles.height * tile.height / f));
    for (std::size_t i = 0; i < mapInfo->getLayers().size(); ++i) {
        EngineTMXLayer* layer = EngineTMXLayer::create(mapInfo, i);
        if (layer == nullptr) {
            // One failed layer fails the whole init, and the layers added before it are removed
            // too.
            removeAllChildrenWithCleanup(true);
            return false;
        }
        addChild(layer, static_cast<int>(i), static_cast<int>(i));
    }
    return true;
}

int EngineTMXTiledMap::getMapOrientation() const {
    return mapInfo_ != nullptr ? mapInfo_->getOrientation()
                               : EngineTMXMapInfo::kOrientationOrthogonal;
}

EngineSize EngineTMXTiledMap::getMapSize() const {
    return mapInfo_ != nullptr ? mapInfo_->getMapSize() : EngineSize();
}

EngineSize EngineTMXTiledMap::getTileSize() const {
    return mapInfo_ != nullptr ? mapInfo_->getTileSize() : EngineSize();
}

const EngineTMXProperties& EngineTMXTiledMap::getProperties() const {
    return mapInfo_ != nullptr ? mapInfo_->getProperties() : noProperties();
}

EngineTMXLayer* EngineTMXTiledMap::layerNamed(const std::string& name) const {
    for (EngineObject* child : *children_) {
        // Children of other types may have been added to the map; the cast yields null for them
        // and they are passed over.
        auto* layer = dynamic_cast<EngineTMXLayer*>(child);
        if (layer != nullptr && layer->getLayerName() == name) {
            return layer;
        }
    }
    return nullptr;
}

}  // namespace engine
