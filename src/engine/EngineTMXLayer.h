#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineNode.h"
#include "engine/EngineTMXMapInfo.h"

namespace engine {

class EngineTexture;

/// One tile layer of a tiled map, drawn as textured quads, one batch per tileset.
///
/// Its space is the map's (points, origin at the map's lower left): orthogonal cells are laid
/// out in rows from the top, isometric cells as diamonds whose top corner is at the top centre
/// of the map. A tile sits on its cell's lower left corner at its tileset's tile size, moved
/// by the tileset's tile offset; the three flip flags of a GID are honoured. The layer's
/// opacity multiplies the node alpha cascade.
class EngineTMXLayer : public EngineNode {
  public:
    /// The layer `index` of the map; autoreleased, or null (after a log line) when a tileset
    /// image cannot be loaded.
    static EngineTMXLayer* create(EngineTMXMapInfo* mapInfo, std::size_t index);

    EngineTMXLayer() = default;
    ~EngineTMXLayer() override;
    bool initWithMapInfo(EngineTMXMapInfo* mapInfo, std::size_t index);

    const std::string& getLayerName() const { return info_.name; }
    /// In tiles.
    EngineSize getLayerSize() const;
    const EngineTMXProperties& getProperties() const { return info_.properties; }
    uint8_t getOpacity() const { return info_.opacity; }
    void setOpacity(uint8_t opacity) { info_.opacity = opacity; }
    /// The GID at a cell ((0, 0) is the top left), flip flags included; 0 outside the layer.
    uint32_t tileGIDAt(int x, int y) const { return info_.gidAt(x, y); }
    /// Lower left corner of a cell in the layer's space, points.
    EnginePoint positionAt(int x, int y) const;
    /// Tiles drawn: cells with a GID of a tileset whose tile lies inside its image.
    std::size_t getTileCount() const { return tileCount_; }

    void draw() override;

  private:
    struct Batch {
        EngineTexture* texture = nullptr;  // retained
        std::vector<float> vertices;
        std::vector<float> texCoords;
    };

    /// False for a tile that lies outside the tileset's image.
    bool addTile(Batch& batch, const EngineTMXTilesetInfo& tileset, uint32_t gid,
                 const EnginePoint& cellPixels);

    EngineTMXLayerInfo info_;
    int orientation_ = EngineTMXMapInfo::kOrientationOrthogonal;
    EngineSize mapSize_;   // tiles
    EngineSize tileSize_;  // pixels
    std::vector<Batch> batches_;
    std::size_t tileCount_ = 0;
};

}  // namespace engine
