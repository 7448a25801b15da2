/*
 * Checks textures made from strings by comparing their sizes with the rasterizer's own layout and
 * by drawing them and reading back the box their ink covers. Most tests follow one path: a string
 * initialises a texture, a sprite shows it, a frame is drawn and the pixels are measured. The font
 * scale factor and the director's content scale are shared by the whole process, so the fixture
 * puts both back after each test. Text must also survive a lost GL context without help from the
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/EngineDirector.h"
#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineSprite.h"
#include "engine/EngineTextRasterizer.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureReloader.h"
#include "support/GLTestContext.h"
#include "text_ink_box.h"

using namespace engine;
using zrtest::InkBox;

namespace {

const char* const kSans = "DejaVu Sans";

class TextTextureTest : public zrtest::GLTest {
  protected:
    // Runs even when a fatal assertion has left the test body early, so a changed font factor or
    // content scale can't alter text sizes in later tests.
    void TearDown() override {
        EngineTexture::fontScaleBeforeSendToNativeBitmap = 1.0f;
        EngineDirector::sharedDirector()->setContentScaleFactor(1.0f);
        zrtest::GLTest::TearDown();
    }

    // The texture drawn with its lower left corner at (x, y).
    EngineSprite* show(EngineTexture* texture, float x, float y) {
        EngineSprite* sprite = EngineSprite::createWithTexture(texture);
        sprite->setAnchorPoint(EnginePoint(0, 0));
        sprite->setPosition(x, y);
        add(sprite);
        return sprite;
    }

    static EngineTextRasterizer::Layout layout(const char* text, float size) {
        EngineTextRasterizer::Layout out;
        // ASSERT_TRUE only compiles in functions returning void, so a failed layout is recorded
        // here and the caller carries on with a default layout.
        EXPECT_TRUE(
            EngineTextRasterizer::sharedRasterizer()->layoutText(text, kSans, size, 0, out));
        return out;
    }
};

}  // namespace

TEST_F(TextTextureTest, PlainTextIsAsLargeAsItsLayoutAndComesBackAfterAContextLoss) {
    auto* texture = new EngineTexture();
    ASSERT_TRUE(texture->initWithString("Hello", kSans, 20));
    const EngineTextRasterizer::Layout expected = layout("Hello", 20);
    EXPECT_EQ(texture->getContentSize(),
              EngineSize(static_cast<float>(expected.width), static_cast<float>(expected.height)));
    EXPECT_EQ(texture->getPixelFormat(), EngineTexture::kPixelFormatA8);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    // The font's file gives the same texture as its family name.
    const std::string file = EngineTextRasterizer::sharedRasterizer()->resolveFontPath(kSans);
    ASSERT_FALSE(file.empty());
    auto* byFile = new EngineTexture();
    ASSERT_TRUE(byFile->initWithString("Hello", file, 20));
    EXPECT_EQ(byFile->getContentSize(), texture->getContentSize());
    byFile->release();

    EngineTextureReloader::Kind kind;
    ASSERT_TRUE(EngineTextureReloader::sharedReloader()->getKind(texture, kind));
    // The test registers nothing itself, so initWithString must have left a recipe with the
    // reloader.
    EXPECT_EQ(kind, EngineTextureReloader::kCustom);

    show(texture, 10, 10);
    drawFrame();
    const InkBox before = InkBox::read(0, 0, 120, 60);
    ASSERT_TRUE(before.any);

    ASSERT_TRUE(view()->recreateContext());
    // The new context knows nothing of the old GL state, so the defaults are set again before
    // anything is drawn. The reload returns the number of textures that failed, hence 0.
    EngineDirector::sharedDirector()->setGLDefaultValues();
    EXPECT_EQ(EngineTextureReloader::sharedReloader()->reloadAllTextures(), 0);
    drawFrame();
    const InkBox after = InkBox::read(0, 0, 120, 60);
    EXPECT_TRUE(after.any);
    EXPECT_EQ(after.minX, before.minX);
    EXPECT_EQ(after.maxX, before.maxX);
    EXPECT_EQ(after.minY, before.minY);
    EXPECT_EQ(after.maxY, before.maxY);
    texture->release();
}

TEST_F(TextTextureTest, NineAlignmentCodesPlaceTheTextInTheirCorner) {
    // -1: left / bottom third, 0: middle third, 1: right / top third.
    struct Case {
        int code;
        int horizontal;
        int vertical;
    };
    // The low digit picks the horizontal place (1 left, 2 right, 3 centre) and the high digit the
    // vertical one (1 top, 2 bottom, 3 middle). So 0x12 means right and top, {1, 1}. The last
    // code, 0x05, has neither digit in those ranges and must fall back to the centre both ways.
    const Case cases[] = {
        {0x11, -1, 1}, {0x12, 1, 1},  {0x13, 0, 1}, {0x21, -1, -1}, {0x22, 1, -1},
        {0x23, 0, -1}, {0x31, -1, 0}, {0x32, 1, 0}, {0x33, 0, 0},   {0x05, 0, 0},
    };
    const float w = 150, h = 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto* texture = new EngineTexture();
        ASSERT_TRUE(texture->initWithString("Hi", EngineSize(w, h), c.code, kSans, 16));
        EXPECT_EQ(texture->getContentSize(), EngineSize(w, h));
        EngineSprite* sprite = show(texture, 20, 20);
        // The sprite's own reference keeps the texture alive for the draw below.
        texture->release();
        drawFrame();
        const InkBox ink = InkBox::read(20, 20, static_cast<int>(w), static_cast<int>(h));
        ASSERT_TRUE(ink.any);
        // Sorts a position into thirds of the box. Across, with origin 20 and size 150, the
        // borders lie at 70 and 120: an ink centre of 40 gives 20 / 150 = 0.13 and so -1.
        auto third = [](float at, float origin, float size) {
            float f = (at - origin) / size;
            return f < 1.0f / 3 ? -1 : (f > 2.0f / 3 ? 1 : 0);
        };
        EXPECT_EQ(third(ink.centerX(), 20, w), c.horizontal);
        EXPECT_EQ(third(ink.centerY(), 20, h), c.vertical);
        // Left and right placements sit on the edge, not merely near it.
        if (c.horizontal == -1) {
            EXPECT_LE(ink.minX, 20 + 3);
        } else if (c.horizontal == 1) {
            // Up to a few pixels are allowed for the blank margin beside a glyph; here the bound
            // is 20 + 150 - 4 = 166.
            EXPECT_GE(ink.maxX, 20 + static_cast<int>(w) - 4);
        }
        // Each case draws at the same spot, so old ink left in the scene would spoil the next
        // measurement.
        sprite->removeFromParentAndCleanup(true);
    }
}

TEST_F(TextTextureTest, GivenWidthWrapsAndAZeroHeightComesFromTheText) {
    auto* one = new EngineTexture();
    ASSERT_TRUE(one->initWithString("word", EngineSize(200, 0), 0x11, kSans, 16));
    auto* three = new EngineTexture();
    ASSERT_TRUE(three->initWithString("word word word", EngineSize(60, 0), 0x11, kSans, 16));
    EXPECT_EQ(one->getContentSize().width, 200);
    EXPECT_EQ(three->getContentSize().width, 60);
    const EngineTextRasterizer::Layout line = layout("word", 16);
    EXPECT_EQ(one->getContentSize().height, line.height);
    // At a width of 60 each word takes its own line: two steps from line to line, plus the height
    // of a single line.
    EXPECT_EQ(three->getContentSize().height, 2 * line.lineHeight + line.height);
    one->release();
    three->release();
}

TEST_F(TextTextureTest, FontSizeIsScaledByTheClassFactorAndTheContentScale) {
    // The reference for both halves of the test: size 12 times a factor of 2 must give the pixels
    // of size 24, whichever of the two factors supplies the 2.
    const EngineTextRasterizer::Layout doubled = layout("Ag", 24);
    EngineTexture::fontScaleBeforeSendToNativeBitmap = 2.0f;
    auto* scaled = new EngineTexture();
    ASSERT_TRUE(scaled->initWithString("Ag", kSans, 12));
    EXPECT_EQ(scaled->getContentSizeInPixels(),
              EngineSize(static_cast<float>(doubled.width), static_cast<float>(doubled.height)));
    scaled->release();

    // At a content scale of 2 the text has twice the pixels and the same size in points.
    EngineTexture::fontScaleBeforeSendToNativeBitmap = 1.0f;
    EngineDirector::sharedDirector()->setContentScaleFactor(2.0f);
    auto* retina = new EngineTexture();
    // The box is given in points, so 50 x 20 becomes 100 x 40 pixels, while getContentSize divides
    // by the scale again.
    ASSERT_TRUE(retina->initWithString("Ag", EngineSize(50, 20), 0x33, kSans, 12));
    EXPECT_EQ(retina->getContentSizeInPixels(), EngineSize(100, 40));
    EXPECT_EQ(retina->getContentSize(), EngineSize(50, 20));
    auto* plain = new EngineTexture();
    ASSERT_TRUE(plain->initWithString("Ag", kSans, 12));
    EXPECT_EQ(plain->getContentSizeInPixels().width, doubled.width);
    retina->release();
    plain->release();
}

TEST_F(TextTextureTest, EmptyTextMissingFontsAndBadSizesFail) {
    auto* texture = new EngineTexture();
    EXPECT_FALSE(texture->initWithString("", kSans, 16));
    // A failed init must leave no GL name behind.
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_FALSE(texture->initWithString("x", "fonts/none.ttf", 16));
    EXPECT_FALSE(texture->initWithString("x", kSans, 0));
    EXPECT_FALSE(texture->initWithString("x", kSans, NAN));
    // None of the failures above may leave a reload entry, or a later context loss would try to
    // rebuild a texture that never existed.
    EXPECT_FALSE(EngineTextureReloader::sharedReloader()->isRegistered(texture));
    // With both sides given, an empty text is a blank box of that size.
    ASSERT_TRUE(texture->initWithString("", EngineSize(30, 10), 0x33, kSans, 16));
    EXPECT_EQ(texture->getContentSize(), EngineSize(30, 10));
    show(texture, 0, 0);
    drawFrame();
    EXPECT_FALSE(InkBox::read(0, 0, 40, 20).any);
    texture->release();
}
