/*
 * Draws into off-screen textures and checks the result, mostly by reading the pixels back as an
 * image and in places by drawing to the screen. A picture is made between beginWithClear() and
 * end(), with nodes visited directly instead of being added to the scene; newImage() or
 * saveToFile() then takes the finished content. Drawing coordinates grow upwards from the
 * lower-left corner, whereas image rows run from the top down, so drawn height y is found in row
 * height - 1 - y.
 */
#include <gtest/gtest.h>

#include "engine/EngineDirector.h"
#include "engine/EngineGLInfo.h"
#include "engine/EngineImage.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineRenderTexture.h"
#include "engine/EngineSprite.h"
#include "engine/EngineTexture.h"
#include "support/GLTestContext.h"

using namespace engine;
using zrtest::rgba;

namespace {

class RenderTextureTest : public zrtest::GLTest {};

// Component-wise comparison of an image pixel (x, y from the top-left).
::testing::AssertionResult imagePixelIs(EngineImage* image, int x, int y,
                                        const EngineColor4B& expected, int tolerance = 1) {
    // Expects four bytes per pixel, rows without padding and (x, y) inside the image, as nothing
    // checks the range. In a 64 wide image, pixel (4, 28) starts at byte (28 x 64 + 4) x 4 = 7184.
    const uint8_t* p = image->getData() + (static_cast<std::size_t>(y) * image->getWidth() + x) * 4;
    EngineColor4B got{p[0], p[1], p[2], p[3]};
    for (int i = 0; i < 4; ++i) {
        // Widened to int so that the differences below can go negative; the tolerance then works
        // in both directions.
        int a = (&got.r)[i], b = (&expected.r)[i];
        if (a - b > tolerance || b - a > tolerance) {
            return ::testing::AssertionFailure()
                   << "image pixel (" << x << ", " << y << ") is " << zrtest::toString(got)
                   << ", expected " << zrtest::toString(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

// Makes a layer whose lower-left corner is at (x, y). Position and size are in points, so the
// content scale factor applies to both.
EngineLayerColor* square(const EngineColor4B& color, float x, float y, float size) {
    EngineLayerColor* layer = EngineLayerColor::create(color, size, size);
    layer->setPosition(x, y);
    return layer;
}

}  // namespace

TEST_F(RenderTextureTest, DrawnNodesAreReadBackTopDown) {
    EngineRenderTexture* rt = EngineRenderTexture::create(64, 32);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0, 0, 1, 1);
    EngineLayerColor* red = square(EngineColor4B{255, 0, 0, 255}, 0, 0, 16);  // lower-left corner
    red->visit();
    EngineLayerColor* half =
        square(EngineColor4B{0, 255, 0, 128}, 48, 16, 16);  // upper-right corner
    // The half-covering green gives 255 x 128/255 = 128 and leaves 127 of the blue behind it.
    half->visit();
    rt->end();

    EngineImage* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 64);
    EXPECT_EQ(image->getHeight(), 32);
    EXPECT_TRUE(image->isPremultipliedAlpha());
    EXPECT_TRUE(
        imagePixelIs(image, 4, 28, rgba(255, 0, 0)));  // rows top-down: y 28 is near the bottom
    EXPECT_TRUE(imagePixelIs(image, 32, 16, rgba(0, 0, 255)));
    EXPECT_TRUE(imagePixelIs(image, 60, 4, rgba(0, 128, 127)));  // green at half over blue
    // newImage() gives the caller a reference of its own, which has to be released.
    image->release();

    // Works outside a begin/end pair. The image is fetched anew because the one read before the
    // clear has already been released.
    rt->clear(0, 0, 0, 0);
    image = rt->newImage();
    EXPECT_TRUE(imagePixelIs(image, 4, 28, rgba(0, 0, 0, 0)));
    image->release();
}

TEST_F(RenderTextureTest, EndRestoresTheScreenAndNestedTexturesRestoreEachOther) {
    EngineRenderTexture* outer = EngineRenderTexture::create(32, 32);
    EngineRenderTexture* inner = EngineRenderTexture::create(16, 16);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    outer->beginWithClear(1, 0, 0, 1);
    // Begun while the outer texture is still open. The pairs must close in reverse order, as each
    // end() goes back to the target that was current at its begin.
    inner->beginWithClear(0, 1, 0, 1);
    square(EngineColor4B{0, 0, 255, 255}, 8, 8, 8)->visit();
    inner->end();
    // Back in the outer texture with its own projection: this square lands at (24, 24).
    square(EngineColor4B{255, 255, 255, 255}, 24, 24, 8)->visit();
    outer->end();

    EngineImage* a = outer->newImage();
    EngineImage* b = inner->newImage();
    // The outer texture is 32 high, so row 27 is height 4 and row 4 is height 27, inside the white
    // square at 24..31. In the inner one, 16 high, row 4 is height 11, inside the blue square at
    // 8..15.
    EXPECT_TRUE(imagePixelIs(a, 4, 27, rgba(255, 0, 0)));
    EXPECT_TRUE(imagePixelIs(a, 28, 4, rgba(255, 255, 255)));
    EXPECT_TRUE(imagePixelIs(b, 4, 12, rgba(0, 255, 0)));
    EXPECT_TRUE(imagePixelIs(b, 12, 4, rgba(0, 0, 255)));
    a->release();
    b->release();

    // The screen's framebuffer, viewport and projection are back.
    EngineSprite* sprite =
        EngineSprite::createWithTexture(zrtest::solidTexture(10, 10, rgba(255, 255, 0)));
    sprite->setPosition(200, 300);
    add(sprite);
    drawFrame();
    expectPixelNear(200, 300, rgba(255, 255, 0));
    expectPixelNear(210, 300, rgba(0, 0, 0));
}

TEST_F(RenderTextureTest, ItsSpriteShowsThePictureUpright) {
    EngineRenderTexture* rt = EngineRenderTexture::create(40, 40);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0, 0, 0, 0);
    EngineLayerColor::create(EngineColor4B{255, 0, 0, 255}, 40, 20)->visit();  // the lower half
    rt->end();
    rt->setPosition(100, 100);  // the sprite is centred on the node: 80..120
    add(rt);
    drawFrame();
    expectPixelNear(100, 90, rgba(255, 0, 0));
    // This point lies within the sprite, but the upper half was cleared to transparent, so the
    // black screen shows through. An upside-down picture would swap this result with the one at y
    // 90.
    expectPixelNear(100, 110, rgba(0, 0, 0));
    expectPixelNear(100, 125, rgba(0, 0, 0));
}

TEST_F(RenderTextureTest, SavesAPngThatLoadsBack) {
    EngineRenderTexture* rt = EngineRenderTexture::create(8, 4);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0, 0, 0, 0);
    square(EngineColor4B{255, 0, 0, 255}, 0, 0, 4)->visit();
    // Half-transparent white is held as 128 in all four channels once premultiplied. The tolerance
    // of 2 below allows for rounding on the way through the file.
    square(EngineColor4B{255, 255, 255, 128}, 4, 0, 4)->visit();
    rt->end();
    std::string path = scratchDir() + "rt.png";
    ASSERT_TRUE(rt->saveToFile(path));
    EngineImage* loaded = EngineImage::createWithImageFile(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getWidth(), 8);
    EXPECT_EQ(loaded->getHeight(), 4);
    EXPECT_TRUE(imagePixelIs(loaded, 1, 1, rgba(255, 0, 0)));
    EXPECT_TRUE(
        imagePixelIs(loaded, 5, 1, rgba(128, 128, 128, 128), 2));  // premultiplied again on load
}

TEST_F(RenderTextureTest, RefusesWhatCannotBeDrawnInto) {
    EXPECT_EQ(EngineRenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(EngineRenderTexture::create(16, 16, EngineTexture::kPixelFormatA8), nullptr);
    // Lowers the limit to 64 so that the border can be tried with small textures: 65 is refused,
    // exactly 64 is accepted.
    EngineGLInfo::setMaxTextureSizeOverride(64);
    EXPECT_EQ(EngineRenderTexture::create(65, 16), nullptr);
    EXPECT_NE(EngineRenderTexture::create(64, 64), nullptr);

    EngineRenderTexture* rgb565 =
        EngineRenderTexture::create(16, 16, EngineTexture::kPixelFormatRGB565);
    ASSERT_NE(rgb565, nullptr);
    rgb565->beginWithClear(1, 0, 0, 1);
    rgb565->end();
    EngineImage* image = rgb565->newImage();
    ASSERT_NE(image, nullptr);
    // The 16-bit texture is still read back with four bytes per pixel and with full alpha. Pure
    // red has all bits of its channel set, so the reduced depth does not change it.
    EXPECT_TRUE(imagePixelIs(image, 8, 8, rgba(255, 0, 0)));
    image->release();
}

TEST_F(RenderTextureTest, ContentScaleFactorMultipliesThePixels) {
    // Has to come before create(), which fixes the pixel size: 10 x 5 points become 20 x 10
    // pixels, while the sprite keeps its size in points.
    EngineDirector::sharedDirector()->setContentScaleFactor(2);
    EngineRenderTexture* rt = EngineRenderTexture::create(10, 5);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getTexture()->getPixelsWide(), 20u);
    EXPECT_EQ(rt->getTexture()->getPixelsHigh(), 10u);
    EXPECT_EQ(rt->getSprite()->getContentSize(), EngineSize(10, 5));
    rt->beginWithClear(0, 0, 0, 1);
    // Points 5..9 become pixels 10..19 across and the full 10 pixels in height, so pixel 15 is
    // green and pixel 5 keeps the clear colour.
    square(EngineColor4B{0, 255, 0, 255}, 5, 0, 5)->visit();  // points: the right half
    rt->end();
    EngineImage* image = rt->newImage();
    EXPECT_TRUE(imagePixelIs(image, 15, 5, rgba(0, 255, 0)));
    EXPECT_TRUE(imagePixelIs(image, 5, 5, rgba(0, 0, 0)));
    image->release();
}
