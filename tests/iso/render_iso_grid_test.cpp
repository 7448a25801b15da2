#include <gtest/gtest.h>

#include "engine/EngineGeometry.h"
#include "engine/EngineTMXTiledMap.h"
#include "iso/IsoLayer.h"
#include "iso/IsoMath.h"
#include "support/GLTestContext.h"

using engine::EngineColor4B;
using engine::EnginePoint;
using engine::EngineRect;

namespace {

// The grid colour (0.1, 0.8, 0.2) at alpha 0.8 over black.
const EngineColor4B kGridOnBlack = zrtest::rgba(20, 163, 41);

class IsoGridRenderTest : public zrtest::GLTest {
  protected:
    // True when a pixel of the grid's colour lies within a pixel of (x, y).
    bool gridNear(int x, int y) const {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (rgbNear(x + dx, y + dy, kGridOnBlack, 6)) {
                    return true;
                }
            }
        }
        return false;
    }
    // The screen point of grid (x, y) on a layer at `origin`.
    static EnginePoint at(const EnginePoint& origin, float x, float y) {
        return origin + IsoMath::isoToScreenPoint(x, y, 0);
    }
    bool gridNear(const EnginePoint& p) const {
        return gridNear(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

}  // namespace

TEST_F(IsoGridRenderTest, DrawsTheLinesOfEachRectangleInItsColour) {
    const EnginePoint origin(160, 440);
    IsoLayer* layer = IsoLayer::create();
    layer->setPosition(origin);
    layer->startShowGrid(EngineRect(0, 0, 4, 4), 2);  // lines at 0, 2, 4 both ways
    layer->startShowGrid(EngineRect(4, 4, 2, 2), 2);
    add(layer);
    drawFrame();

    // Midpoints of lines of the first rectangle.
    EXPECT_TRUE(gridNear(at(origin, 0, 3)));
    EXPECT_TRUE(gridNear(at(origin, 2, 1)));
    EXPECT_TRUE(gridNear(at(origin, 4, 3)));
    EXPECT_TRUE(gridNear(at(origin, 1, 0)));
    EXPECT_TRUE(gridNear(at(origin, 3, 2)));
    EXPECT_TRUE(gridNear(at(origin, 3, 4)));
    // Between lines: no line at 1 with a step of 2.
    EXPECT_TRUE(rgbNear(static_cast<int>(at(origin, 1, 1.5f).x),
                        static_cast<int>(at(origin, 1, 1.5f).y), zrtest::rgba(0, 0, 0)));
    // The second rectangle.
    EXPECT_TRUE(gridNear(at(origin, 4, 5)));
    EXPECT_TRUE(gridNear(at(origin, 5, 6)));
    // Beyond the rectangles nothing is drawn.
    EXPECT_TRUE(rgbNear(static_cast<int>(at(origin, 6, 3).x), static_cast<int>(at(origin, 6, 3).y),
                        zrtest::rgba(0, 0, 0)));

    // One step serves every rectangle: the last one given.
    layer->startShowGrid(EngineRect(0, 0, 1, 1), 1);
    drawFrame();
    EXPECT_TRUE(gridNear(at(origin, 1, 1.5f)));
}

TEST_F(IsoGridRenderTest, StoppedGridDrawsNothing) {
    IsoLayer* layer = IsoLayer::create();
    layer->setPosition(160, 440);
    layer->startShowGrid(EngineRect(0, 0, 4, 4), 1);
    layer->stopShowGrid();
    add(layer);
    drawFrame();
    EXPECT_FALSE(gridNear(at(EnginePoint(160, 440), 0, 2)));
    EXPECT_FALSE(gridNear(at(EnginePoint(160, 440), 2, 1)));
}

TEST_F(IsoGridRenderTest, TiledMapBackgroundHangsFromTheLayerOrigin) {
    engine::EngineTMXTiledMap* map =
        engine::EngineTMXTiledMap::create(dataPath("tmx_iso_zlib.tmx"));
    ASSERT_NE(map, nullptr);
    IsoLayer* layer = IsoLayer::create();
    layer->setPosition(160, 400);
    layer->showBackGround(map);
    add(layer);
    const engine::EngineSize size = map->getContentSize();
    ASSERT_GT(size.width, 0);
    EXPECT_FLOAT_EQ(map->getPositionX(), -size.width / 2);
    EXPECT_FLOAT_EQ(map->getPositionY(), -size.height);
    EXPECT_EQ(layer->getChildByTag(IsoLayer::kBackgroundTag), map);
    // The map's top edge meets the layer's origin.
    EngineRect box = map->boundingBox();
    EXPECT_FLOAT_EQ(box.getMaxY(), 0);
    EXPECT_FLOAT_EQ(box.getMidX(), 0);
    drawFrame();
}
