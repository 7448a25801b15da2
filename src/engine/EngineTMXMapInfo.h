#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/EngineGeometry.h"
#include "engine/EngineObject.h"

namespace engine {

typedef std::map<std::string, std::string> EngineTMXProperties;

/// A tileset of a tiled map: one image cut into equal tiles. Sizes in pixels.
struct EngineTMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    EngineSize tileSize;
    int spacing = 0;
    int margin = 0;
    /// Drawing offset of every tile of the set (pixels, y down as in the file).
    EnginePoint tileOffset;
    /// Full path of the image.
    std::string imageSource;
    /// As the file gives it; (0, 0) when it does not.
    EngineSize imageSize;
    /// Properties of single tiles by their GID.
    std::map<uint32_t, EngineTMXProperties> tileProperties;

    /// The tile's rectangle in an image of the given width (pixels, y down from its top),
    /// counting tiles row by row from the top left. The GID's flip flags are ignored.
    EngineRect rectForGID(uint32_t gid, float imageWidth) const;
    /// The same with the image width the file gives.
    EngineRect rectForGID(uint32_t gid) const { return rectForGID(gid, imageSize.width); }
};

/// A tile layer: one GID per cell, rows from the top, flip flags in the top bits.
struct EngineTMXLayerInfo {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> tiles;
    bool visible = true;
    /// 0 to 255.
    uint8_t opacity = 255;
    /// Pixels, y down as in the file.
    EnginePoint offset;
    EngineTMXProperties properties;

    /// The GID at a cell ((0, 0) is the top left), flags included; 0 outside the layer.
    uint32_t gidAt(int x, int y) const;
};

/// A tiled map read from a TMX file.
///
/// Orthogonal and isometric maps; tile layers with data as CSV, as base64 (raw, zlib or gzip
/// compressed) or as <tile> elements; tilesets inline or in a .tsx file, each with an image
/// (named relative to the file that names it). Object groups and image layers are skipped,
/// the tile layers of groups are read in document order. Failures (after a log line): an
/// unknown orientation, an infinite map, a tileset without an image, layer data that does
/// not decode to exactly one GID per cell, sizes that are not positive or too large.
class EngineTMXMapInfo : public EngineObject {
  public:
    enum Orientation { kOrientationOrthogonal = 0, kOrientationIsometric = 1 };

    static constexpr uint32_t kFlippedHorizontally = 0x80000000u;
    static constexpr uint32_t kFlippedVertically = 0x40000000u;
    static constexpr uint32_t kFlippedDiagonally = 0x20000000u;
    static constexpr uint32_t kGIDMask = 0x1FFFFFFFu;
    /// Maps and layers with more cells than this are refused.
    static constexpr long kMaxCells = 1L << 24;

    /// Autoreleased, or null after a log line.
    static EngineTMXMapInfo* create(const std::string& tmxFile);
    static EngineTMXMapInfo* createWithXML(const std::string& xml, const std::string& folder);

    bool initWithTMXFile(const std::string& tmxFile);
    /// `folder` (ending in "/" or empty) prefixes the relative file names inside.
    bool initWithXML(const std::string& xml, const std::string& folder,
                     const std::string& sourceName);

    int getOrientation() const { return orientation_; }
    /// In tiles.
    const EngineSize& getMapSize() const { return mapSize_; }
    /// In pixels.
    const EngineSize& getTileSize() const { return tileSize_; }
    const std::vector<EngineTMXTilesetInfo>& getTilesets() const { return tilesets_; }
    const std::vector<EngineTMXLayerInfo>& getLayers() const { return layers_; }
    const EngineTMXProperties& getProperties() const { return properties_; }
    const std::string& getTMXFile() const { return tmxFile_; }
    /// The tileset a GID belongs to (the one with the largest first GID not above it), or null
    /// for GID 0 and GIDs below every tileset.
    const EngineTMXTilesetInfo* tilesetForGID(uint32_t gid) const;

  private:
    int orientation_ = kOrientationOrthogonal;
    EngineSize mapSize_;
    EngineSize tileSize_;
    std::vector<EngineTMXTilesetInfo> tilesets_;
    std::vector<EngineTMXLayerInfo> layers_;
    EngineTMXProperties properties_;
    std::string tmxFile_;
};

}  // namespace engine
