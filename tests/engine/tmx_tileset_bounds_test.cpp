#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/EngineTMXMapInfo.h"

using namespace engine;

namespace {

// A map whose only tileset names the given image width.
std::string mapWithImageWidth(const std::string& width) {
    return "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" "
           "tileheight=\"8\"><tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\">"
           "<image source=\"t.png\" width=\"" +
           width +
           "\" height=\"16\"/></tileset><layer name=\"l\" width=\"1\" height=\"1\">"
           "<data encoding=\"csv\">1</data></layer></map>";
}

}  // namespace

// Image widths beyond any integer (found by fuzzing: the column count overflowed int) lay every
// tile out in one row; widths that give less than one column, NaN included, in one column.
TEST(TmxTilesetBounds, ImageWidthsOutsideTheIntegersStayDefined) {
    struct Case {
        const char* width;
        EngineRect sixth;
    } cases[] = {
        {"1e39", EngineRect(40, 0, 8, 8)},  // reads as infinity
        {"1e30", EngineRect(40, 0, 8, 8)}, {"3e9", EngineRect(40, 0, 8, 8)},
        {"16", EngineRect(8, 16, 8, 8)},   {"-5", EngineRect(0, 40, 8, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EngineTMXMapInfo* map = EngineTMXMapInfo::createWithXML(mapWithImageWidth(c.width), "");
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->getTilesets().size(), 1u);
        EXPECT_EQ(map->getTilesets()[0].rectForGID(6), c.sixth);
    }
    EngineTMXTilesetInfo set;
    set.tileSize = EngineSize(8, 8);
    EXPECT_EQ(set.rectForGID(6, std::numeric_limits<float>::quiet_NaN()), EngineRect(0, 40, 8, 8));
    EXPECT_EQ(set.rectForGID(6, -std::numeric_limits<float>::infinity()), EngineRect(0, 40, 8, 8));
    EXPECT_EQ(set.rectForGID(6, std::numeric_limits<float>::max()), EngineRect(40, 0, 8, 8));
}

// Tile ids past any integer (found by fuzzing: the id plus the first GID overflowed) and ids
// past the last GID keep no properties; the last GID itself does.
TEST(TmxTilesetBounds, TileIdsBeyondTheLastGidAreDropped) {
    auto tileset = [](const std::string& id) {
        return "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" "
               "tileheight=\"8\"><tileset firstgid=\"3\" tilewidth=\"8\" tileheight=\"8\">"
               "<image source=\"t.png\"/><tile id=\"" +
               id +
               "\"><properties><property name=\"k\" value=\"v\"/></properties></tile>"
               "</tileset><layer name=\"l\" width=\"1\" height=\"1\">"
               "<data encoding=\"csv\">0</data></layer></map>";
    };
    const uint32_t last = EngineTMXMapInfo::kGIDMask;
    struct Case {
        std::string id;
        size_t kept;
    } cases[] = {
        {"99999999999999999999999999", 0},
        {"9223372036854775807", 0},
        {std::to_string(last - 2), 0},
        {std::to_string(last - 3), 1},
        {"0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EngineTMXMapInfo* map = EngineTMXMapInfo::createWithXML(tileset(c.id), "");
        ASSERT_NE(map, nullptr);
        const auto& props = map->getTilesets()[0].tileProperties;
        ASSERT_EQ(props.size(), c.kept);
        if (c.kept == 1) {
            EXPECT_EQ(props.begin()->first, 3 + static_cast<uint32_t>(std::stoull(c.id)));
        }
    }
}
