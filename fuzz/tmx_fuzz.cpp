// Tiled maps (TMX) from outside: parse (external tilesets resolve among the seeds), then read
// every cell of every layer and the tile rectangles of every GID in use.
#include <cstdint>
#include <string>

#include "FuzzSupport_private.h"
#include "engine/EngineTMXMapInfo.h"

namespace {

// The seed folder holds a .tsx file that seeds name, so external tilesets are exercised.
std::string seedFolder() {
    std::string self = __FILE__;
    return self.substr(0, self.rfind('/') + 1) + "seeds/tmx/";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = seedFolder();
    std::string xml(reinterpret_cast<const char*>(data), size);
    auto* map = new engine::EngineTMXMapInfo();
    if (map->initWithXML(xml, folder, "<fuzz>")) {
        for (const engine::EngineTMXLayerInfo& layer : map->getLayers()) {
            zrfuzz::check(layer.width > 0 && layer.height > 0, "layers have cells");
            zrfuzz::check(layer.tiles.size() ==
                              static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height),
                          "one GID per cell");
            (void)layer.gidAt(-1, 0);
            (void)layer.gidAt(layer.width, layer.height - 1);
            long cells = 0;
            for (int y = 0; y < layer.height && cells < 4096; ++y) {
                for (int x = 0; x < layer.width && cells < 4096; ++x, ++cells) {
                    uint32_t gid = layer.gidAt(x, y);
                    uint32_t bare = gid & engine::EngineTMXMapInfo::kGIDMask;
                    if (const engine::EngineTMXTilesetInfo* set = map->tilesetForGID(bare)) {
                        zrfuzz::check(set->firstGid <= bare, "a GID's tileset starts below it");
                        (void)set->rectForGID(gid);
                        (void)set->rectForGID(gid, 1.0f);
                        (void)set->rectForGID(gid, 0.0f);
                    }
                }
            }
        }
        for (const engine::EngineTMXTilesetInfo& set : map->getTilesets()) {
            (void)set.rectForGID(set.firstGid);
            (void)set.rectForGID(0xFFFFFFFFu);
        }
    }
    map->release();
    zrfuzz::endOfInput();
    return 0;
}
