#include <gtest/gtest.h>

#include <string>

#include "engine/EngineTMXLayer.h"
#include "engine/EngineTMXMapInfo.h"
#include "engine/EngineTMXTiledMap.h"
#include "support/GLTestContext.h"

using namespace engine;
using zrtest::rgba;

namespace {

class TmxTiledMapTest : public zrtest::GLTest {};

// tmx_tiles.png holds four 8x8 tiles: 1 red, 2 green, 3 blue, 4 yellow.
const EngineColor4B kTile[] = {rgba(0, 0, 0), rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255),
                               rgba(255, 255, 0)};

}  // namespace

TEST_F(TmxTiledMapTest, OrthogonalCsvMapDrawsItsRowsFromTheTop) {
    EngineTMXTiledMap* map = EngineTMXTiledMap::create(dataPath("tmx_ortho_csv.tmx"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapOrientation(), EngineTMXMapInfo::kOrientationOrthogonal);
    EXPECT_EQ(map->getContentSize(), EngineSize(32, 24));
    EXPECT_EQ(map->getChildrenCount(), 2u);
    EXPECT_EQ(map->getProperties().at("title"), "csv map");
    EngineTMXLayer* ground = map->layerNamed("ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getTileCount(), 10u);
    EXPECT_EQ(ground->getLayerSize(), EngineSize(4, 3));
    EXPECT_EQ(ground->tileGIDAt(3, 0), 4u);
    EngineTMXLayer* deco = map->layerNamed("deco");
    ASSERT_NE(deco, nullptr);
    EXPECT_FALSE(deco->isVisible());
    EXPECT_EQ(map->layerNamed("spawns"), nullptr);  // an object group, not a tile layer

    map->setPosition(40, 40);
    add(map);
    drawFrame();
    const int gids[3][4] = {{1, 2, 3, 4}, {0, 1, 0, 2}, {4, 3, 2, 1}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
            // Cell centres; row 0 is the top row.
            const int x = 40 + col * 8 + 4, y = 40 + (2 - row) * 8 + 4;
            expectPixelNear(x, y, kTile[gids[row][col]]);
            expectPixelNear(x - 4, y - 4, kTile[gids[row][col]]);  // tile edges are exact
            expectPixelNear(x + 3, y + 3, kTile[gids[row][col]]);
        }
    }
    expectPixelNear(39, 44, rgba(0, 0, 0));
    expectPixelNear(72, 44, rgba(0, 0, 0));

    // Shown, the deco layer adds its half-transparent horizontally flipped tile 6, which lies
    // outside the four-tile image and is left out, and tile 5 likewise.
    deco->setVisible(true);
    EXPECT_EQ(deco->getTileCount(), 0u);
    drawFrame();
    expectPixelNear(40 + 8 + 4, 40 + 8 + 4, kTile[1]);
}

TEST_F(TmxTiledMapTest, IsometricZlibMapPlacesDiamondsAndUsesBothTilesets) {
    EngineTMXTiledMap* map = EngineTMXTiledMap::create(dataPath("tmx_iso_zlib.tmx"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapOrientation(), EngineTMXMapInfo::kOrientationIsometric);
    EXPECT_EQ(map->getContentSize(), EngineSize(64, 24));
    EngineTMXLayer* ground = map->layerNamed("ground");
    EngineTMXLayer* deco = map->layerNamed("deco");
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(deco, nullptr);
    // The top corner of cell (0, 0) is the top centre of the map.
    EXPECT_EQ(ground->positionAt(0, 0), EnginePoint(24, 16));
    EXPECT_EQ(ground->positionAt(1, 0), EnginePoint(32, 12));
    EXPECT_EQ(ground->positionAt(0, 1), EnginePoint(16, 12));
    EXPECT_EQ(deco->getTileCount(), 2u);

    map->setPosition(100, 100);
    add(map);
    drawFrame();
    // Ground tiles are 8x8 at their cell's lower left: (0, 0) red, (1, 0) green, (2, 0) blue.
    expectPixelNear(100 + 28, 100 + 20, kTile[1]);
    expectPixelNear(100 + 36, 100 + 16, kTile[2]);
    expectPixelNear(100 + 44, 100 + 12, kTile[3]);
    // Deco (1, 1) is the extra tileset's tile 1 (green), shifted by its offset (1, 2): it
    // covers x 25..32, y 6..13 over the red ground tile of that cell.
    expectPixelNear(100 + 25, 100 + 10, kTile[2]);
    expectPixelNear(100 + 24, 100 + 10, kTile[1]);
    expectPixelNear(100 + 28, 100 + 15, kTile[1]);
}

TEST_F(TmxTiledMapTest, FlipFlagsTurnTheTile) {
    // tmx_flip.png is one 8x8 tile with quarters red (top left), green (top right), blue
    // (bottom left) and white (bottom right).
    struct Case {
        uint32_t flags;
        EngineColor4B topLeft, topRight, bottomLeft;
    };
    const EngineColor4B red = rgba(255, 0, 0), green = rgba(0, 255, 0), blue = rgba(0, 0, 255),
                        white = rgba(255, 255, 255);
    const Case cases[] = {
        {0, red, green, blue},
        {EngineTMXMapInfo::kFlippedHorizontally, green, red, white},
        {EngineTMXMapInfo::kFlippedVertically, blue, white, red},
        {EngineTMXMapInfo::kFlippedDiagonally, red, blue, green},
        {EngineTMXMapInfo::kFlippedDiagonally | EngineTMXMapInfo::kFlippedHorizontally, blue, red,
         white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const std::string xml =
            "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" "
            "tileheight=\"8\"><tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\">"
            "<image source=\"tmx_flip.png\" width=\"8\" height=\"8\"/></tileset>"
            "<layer name=\"l\" width=\"1\" height=\"1\"><data encoding=\"csv\">" +
            std::to_string(1u | c.flags) + "</data></layer></map>";
        EngineTMXMapInfo* info =
            EngineTMXMapInfo::createWithXML(xml, std::string(ZR_TEST_SOURCE_DIR) + "/engine/data/");
        ASSERT_NE(info, nullptr);
        auto* map = new EngineTMXTiledMap();
        ASSERT_TRUE(map->initWithMapInfo(info));
        map->setPosition(10, 10);
        add(map);
        map->release();
        drawFrame();
        expectPixelNear(11, 16, c.topLeft);
        expectPixelNear(16, 16, c.topRight);
        expectPixelNear(11, 11, c.bottomLeft);
        map->removeFromParentAndCleanup(true);
    }
}

TEST_F(TmxTiledMapTest, MissingFilesAndTilesetImagesGiveNoMap) {
    EXPECT_EQ(EngineTMXTiledMap::create(dataPath("tmx_missing.tmx")), nullptr);
    EngineTMXMapInfo* info = EngineTMXMapInfo::createWithXML(
        "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" "
        "tileheight=\"8\"><tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\">"
        "<image source=\"tmx_none.png\"/></tileset><layer name=\"l\" width=\"1\" height=\"1\">"
        "<data encoding=\"csv\">1</data></layer></map>",
        dataPath(""));
    ASSERT_NE(info, nullptr);
    auto* map = new EngineTMXTiledMap();
    EXPECT_FALSE(map->initWithMapInfo(info));
    EXPECT_EQ(map->getChildrenCount(), 0u);
    map->release();
}
