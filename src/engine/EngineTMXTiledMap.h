#pragma once

#include <string>

#include "engine/EngineNode.h"
#include "engine/EngineTMXMapInfo.h"

namespace engine {

class EngineTMXLayer;

/// A tiled map read from a TMX file (EngineTMXMapInfo): one EngineTMXLayer child per tile
/// layer, in the file's order (z order and tag = the layer's index). Its content size is the
/// map size in tiles times the tile size, in points.
class EngineTMXTiledMap : public EngineNode {
  public:
    /// Autoreleased, or null (after a log line) when the file cannot be read or a tileset
    /// image cannot be loaded.
    static EngineTMXTiledMap* create(const std::string& tmxFile);

    EngineTMXTiledMap() = default;
    ~EngineTMXTiledMap() override;
    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithMapInfo(EngineTMXMapInfo* mapInfo);

    int getMapOrientation() const;
    /// In tiles.
    EngineSize getMapSize() const;
    /// In pixels.
    EngineSize getTileSize() const;
    const EngineTMXProperties& getProperties() const;
    EngineTMXMapInfo* getMapInfo() const { return mapInfo_; }
    /// The first layer of that name, or null.
    EngineTMXLayer* layerNamed(const std::string& name) const;

  private:
    EngineTMXMapInfo* mapInfo_ = nullptr;  // retained
};

}  // namespace engine
