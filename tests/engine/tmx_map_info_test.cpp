/*
 * Checks how EngineTMXMapInfo turns TMX maps into layers, tilesets and properties, without drawing
 * anything. Two tests load sample maps from the data folder through create and query the result;
 * the other two pass XML text to createWithXML, using mapXML to wrap the layer data under test.
 * kGround is the shared expectation: the CSV, zlib, base64, gzip and tile-element forms must all
 * produce it. Input that is refused must give a null map, not a partly filled one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTMXMapInfo.h"

using namespace engine;

namespace {

// Ends in a slash because file names are appended to it directly, and because it is also passed to
// createWithXML as the base directory.
const std::string kData = std::string(ZR_TEST_SOURCE_DIR) + "/engine/data/";
// Row by row from the top, four cells to a row, with 0 for an empty cell. The cell at column 0,
// row 2 is therefore index 2 * 4 + 0 = 8, which holds 4.
const std::vector<uint32_t> kGround = {1, 2, 3, 4, 0, 1, 0, 2, 4, 3, 2, 1};
// The ground layer as little-endian GIDs in base64, raw and gzip-compressed.
const char* kGroundBase64 = "AQAAAAIAAAADAAAABAAAAAAAAAABAAAAAAAAAAIAAAAEAAAAAwAAAAIAAAABAAAA";
const char* kGroundGzip = "H4sIAAAAAAACA2NkYGBgAmJmIGZhgABGKM0EFWOGskHiAGyyyBswAAAA";

// Wraps layer data in a 4x3 map, so valid data must hold exactly 12 cells. The extra text lands
// inside the map tag straight after the last attribute, so it has to begin with a space.
std::string mapXML(const std::string& layerData, const std::string& extra = "",
                   const std::string& orientation = "orthogonal") {
    return "<map orientation=\"" + orientation +
           "\" width=\"4\" height=\"3\" tilewidth=\"8\" "
           "tileheight=\"8\"" +
           extra +
           ">"
           "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\">"
           "<image source=\"t.png\"/></tileset>"
           "<layer name=\"l\" width=\"4\" height=\"3\">" +
           layerData + "</layer></map>";
}

}  // namespace

TEST(TmxMapInfo, ReadsAnOrthogonalCsvMap) {
    EngineTMXMapInfo* map = EngineTMXMapInfo::create(kData + "tmx_ortho_csv.tmx");
    // ASSERT rather than EXPECT, here and before indexing a list: the lines that follow would
    // otherwise use a null pointer or a missing element.
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getOrientation(), EngineTMXMapInfo::kOrientationOrthogonal);
    EXPECT_EQ(map->getMapSize(), EngineSize(4, 3));
    EXPECT_EQ(map->getTileSize(), EngineSize(8, 8));
    EXPECT_EQ(map->getTMXFile(), kData + "tmx_ortho_csv.tmx");
    EXPECT_EQ(map->getProperties().at("title"), "csv map");
    EXPECT_EQ(map->getProperties().at("note"), "two\nlines");

    ASSERT_EQ(map->getTilesets().size(), 1u);
    const EngineTMXTilesetInfo& set = map->getTilesets()[0];
    EXPECT_EQ(set.name, "tiles");
    // The image path comes back joined to the directory of the map file.
    EXPECT_EQ(set.imageSource, kData + "tmx_tiles.png");
    EXPECT_EQ(set.imageSize, EngineSize(16, 16));
    // Tile properties are keyed by GID, not by the tile's id within its tileset.
    EXPECT_EQ(set.tileProperties.at(3).at("kind"), "water");
    // Rectangles count from the image's top left. The 16-wide image has two columns of 8, so GID
    // 4, index 3, falls in column 1, row 1, at (8, 8).
    EXPECT_EQ(set.rectForGID(1), EngineRect(0, 0, 8, 8));
    EXPECT_EQ(set.rectForGID(2), EngineRect(8, 0, 8, 8));
    EXPECT_EQ(set.rectForGID(4), EngineRect(8, 8, 8, 8));
    // Flip flags share the GID's integer and must be masked off before the index is worked out.
    EXPECT_EQ(set.rectForGID(4 | EngineTMXMapInfo::kFlippedHorizontally), EngineRect(8, 8, 8, 8));

    // Tile layers in document order, those of groups included; object groups skipped.
    ASSERT_EQ(map->getLayers().size(), 2u);
    const EngineTMXLayerInfo& ground = map->getLayers()[0];
    EXPECT_EQ(ground.name, "ground");
    EXPECT_EQ(ground.tiles, kGround);
    EXPECT_EQ(ground.gidAt(3, 0), 4u);
    EXPECT_EQ(ground.gidAt(0, 2), 4u);
    // Cells outside the layer read as 0, the same as an empty cell, on either side of the range.
    EXPECT_EQ(ground.gidAt(4, 0), 0u);
    EXPECT_EQ(ground.gidAt(-1, 0), 0u);
    EXPECT_TRUE(ground.visible);
    EXPECT_EQ(ground.opacity, 255);
    EXPECT_EQ(ground.properties.at("z"), "0");

    const EngineTMXLayerInfo& deco = map->getLayers()[1];
    EXPECT_EQ(deco.name, "deco");
    EXPECT_FALSE(deco.visible);
    EXPECT_EQ(deco.opacity, 128);
    EXPECT_EQ(deco.offset, EnginePoint(2, -1));
    // gidAt leaves the flip flags in its result, so a caller comparing plain GIDs has to mask
    // them.
    EXPECT_EQ(deco.gidAt(1, 1), 6u | EngineTMXMapInfo::kFlippedHorizontally);
    EXPECT_EQ(deco.gidAt(2, 2), 5u | EngineTMXMapInfo::kFlippedVertically);
}

TEST(TmxMapInfo, ReadsAnIsometricZlibMapWithAnExternalTileset) {
    EngineTMXMapInfo* map = EngineTMXMapInfo::create(kData + "tmx_iso_zlib.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getOrientation(), EngineTMXMapInfo::kOrientationIsometric);
    EXPECT_EQ(map->getTileSize(), EngineSize(16, 8));
    ASSERT_EQ(map->getLayers().size(), 2u);
    EXPECT_EQ(map->getLayers()[0].tiles, kGround);
    EXPECT_EQ(map->getLayers()[1].gidAt(1, 1), 6u | EngineTMXMapInfo::kFlippedHorizontally);

    // Tilesets are kept by first GID; the external one took its name, offset and image
    // from the .tsx file.
    ASSERT_EQ(map->getTilesets().size(), 2u);
    EXPECT_EQ(map->getTilesets()[0].firstGid, 1u);
    const EngineTMXTilesetInfo& extra = map->getTilesets()[1];
    EXPECT_EQ(extra.firstGid, 5u);
    EXPECT_EQ(extra.name, "extra");
    EXPECT_EQ(extra.tileOffset, EnginePoint(1, 2));
    EXPECT_EQ(extra.imageSource, kData + "tmx_tiles.png");
    // The index is relative to the tileset's own first GID: 6 - 5 = 1, the second column.
    EXPECT_EQ(extra.rectForGID(6), EngineRect(8, 0, 8, 8));

    // GID 0 means no tile, so it belongs to no tileset. Other GIDs go to the tileset with the
    // highest first GID not above them: 4 stays in the first, 5 starts the second.
    EXPECT_EQ(map->tilesetForGID(0), nullptr);
    EXPECT_EQ(map->tilesetForGID(4)->firstGid, 1u);
    EXPECT_EQ(map->tilesetForGID(5)->firstGid, 5u);
    EXPECT_EQ(map->tilesetForGID(6 | EngineTMXMapInfo::kFlippedDiagonally)->firstGid, 5u);
}

TEST(TmxMapInfo, EveryDataEncodingGivesTheSameTiles) {
    // Also covers whitespace around the base64 text and between CSV numbers, and tile elements
    // without a gid, which count as 0.
    const std::string forms[] = {
        "<data encoding=\"base64\">\n  " + std::string(kGroundBase64) + "\n</data>",
        "<data encoding=\"base64\" compression=\"gzip\">" + std::string(kGroundGzip) + "</data>",
        "<data encoding=\"csv\"> 1, 2,3,4,0,1,0,2,4,3,2,1 </data>",
        "<data><tile gid=\"1\"/><tile gid=\"2\"/><tile gid=\"3\"/><tile gid=\"4\"/><tile/>"
        "<tile gid=\"1\"/><tile/><tile gid=\"2\"/><tile gid=\"4\"/><tile gid=\"3\"/>"
        "<tile gid=\"2\"/><tile gid=\"1\"/></data>",
    };
    for (const std::string& data : forms) {
        EngineTMXMapInfo* map = EngineTMXMapInfo::createWithXML(mapXML(data), "/maps/");
        ASSERT_NE(map, nullptr) << data;
        ASSERT_EQ(map->getLayers().size(), 1u);
        EXPECT_EQ(map->getLayers()[0].tiles, kGround) << data;
        // The base directory is put before the image name; the map is created without that image
        // having to exist.
        EXPECT_EQ(map->getTilesets()[0].imageSource, "/maps/t.png");
    }
}

TEST(TmxMapInfo, RefusesWhatItCannotShow) {
    struct Case {
        const char* why;
        std::string xml;
    };
    // One cell short of the 12 that a 4x3 layer needs; csv13 below has one too many.
    const std::string csv11 = "<data encoding=\"csv\">1,2,3,4,0,1,0,2,4,3,2</data>";
    const std::string csv13 = "<data encoding=\"csv\">1,2,3,4,0,1,0,2,4,3,2,1,1</data>";
    // Among the limits, 4294967296 is 2^32, one more than a 32-bit GID can hold, and the short
    // base64 text gives only 4 of the 48 bytes that 12 cells take.
    const Case cases[] = {
        {"not XML", "<map"},
        {"no map", "<tileset/>"},
        {"hexagonal", mapXML(csv11, "", "hexagonal")},
        {"infinite", mapXML(csv11, " infinite=\"1\"")},
        {"too few CSV cells", mapXML(csv11)},
        {"too many CSV cells", mapXML(csv13)},
        {"CSV word", mapXML("<data encoding=\"csv\">1,2,3,4,0,1,0,2,4,3,2,x</data>")},
        {"CSV out of range",
         mapXML("<data encoding=\"csv\">1,2,3,4,0,1,0,2,4,3,2,4294967296</data>")},
        {"CSV negative", mapXML("<data encoding=\"csv\">1,2,3,4,0,1,0,2,4,3,2,-1</data>")},
        {"bad base64", mapXML("<data encoding=\"base64\">AQAA*AAA</data>")},
        {"short base64", mapXML("<data encoding=\"base64\">AQAAAA==</data>")},
        {"gzip of wrong length", mapXML("<data encoding=\"base64\" compression=\"zlib\">" +
                                        std::string(kGroundGzip).substr(0, 20) + "</data>")},
        {"zstd", mapXML("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>")},
        {"unknown encoding", mapXML("<data encoding=\"hex\">00</data>")},
        {"no data", mapXML("")},
        {"chunks", mapXML("<data encoding=\"csv\"><chunk x=\"0\" y=\"0\"/></data>")},
        {"huge map", "<map width=\"100000\" height=\"100000\" tilewidth=\"8\" tileheight=\"8\"/>"},
        {"zero tile size", "<map width=\"4\" height=\"3\" tilewidth=\"0\" tileheight=\"8\"/>"},
        {"tileset without image",
         "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
         "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"/></map>"},
        {"missing tsx",
         "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
         "<tileset firstgid=\"1\" source=\"tmx_nowhere.tsx\"/></map>"},
    };
    for (const Case& c : cases) {
        // The base directory is the real data folder, so the external tileset is looked up there
        // and is refused because that file is absent.
        EXPECT_EQ(EngineTMXMapInfo::createWithXML(c.xml, kData), nullptr) << c.why;
    }
    EXPECT_EQ(EngineTMXMapInfo::create(kData + "tmx_missing.tmx"), nullptr);
}
