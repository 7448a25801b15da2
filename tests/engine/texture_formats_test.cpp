/*
 * Covers how pixel data becomes a texture: the supported formats, the size limits, the format
 * chosen for an image and the packing into 16 bits. Raw data is uploaded in its stated format and
 * checked by drawing it, while images pick a format by whether they have alpha. The default alpha
 * format, the maximum size override and the content scale are shared settings, so tests that
 * change them set them again before they end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/EngineDirector.h"
#include "engine/EngineGLInfo.h"
#include "engine/EngineImage.h"
#include "engine/EngineSprite.h"
#include "engine/EngineTexture.h"
#include "support/GLTestContext.h"

using namespace engine;
using zrtest::rgba;

namespace {

class TextureFormatsTest : public zrtest::GLTest {};

// Bytes of one pixel repeated over a width x height texture.
std::vector<uint8_t> repeat(const std::vector<uint8_t>& pixel, int count) {
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i) {
        out.insert(out.end(), pixel.begin(), pixel.end());
    }
    return out;
}

// Copies the value in the machine's own byte order, which is how GL reads packed 16-bit pixels.
std::vector<uint8_t> word(uint16_t v) {
    std::vector<uint8_t> out(2);
    std::memcpy(out.data(), &v, 2);
    return out;
}

}  // namespace

TEST_F(TextureFormatsTest, DataTexturesOfEveryFormatDrawTheirColour) {
    // The expected colour is the pixel's colour times its alpha, since the background is black. A8
    // draws white with the given alpha, so 128 gives grey 128; AI88 {255, 64} gives 255 * 64 / 255
    // = 64. In RGBA4444, 0x0F0F has green and alpha full. The two RGB5A1 words differ only in the
    // lowest bit, the alpha, which turns red into nothing.
    struct Case {
        const char* name;
        int format;
        int bits;
        std::vector<uint8_t> pixel;
        EngineColor4B drawn;  // over black, straight alpha blending
    } cases[] = {
        {"RGBA8888", EngineTexture::kPixelFormatRGBA8888, 32, {255, 0, 0, 255}, rgba(255, 0, 0)},
        {"RGB888", EngineTexture::kPixelFormatRGB888, 24, {0, 255, 0}, rgba(0, 255, 0)},
        {"RGB565", EngineTexture::kPixelFormatRGB565, 16, word(0x001F), rgba(0, 0, 255)},
        {"A8", EngineTexture::kPixelFormatA8, 8, {128}, rgba(128, 128, 128)},
        {"I8", EngineTexture::kPixelFormatI8, 8, {200}, rgba(200, 200, 200)},
        {"AI88", EngineTexture::kPixelFormatAI88, 16, {255, 64}, rgba(64, 64, 64)},
        {"RGBA4444", EngineTexture::kPixelFormatRGBA4444, 16, word(0x0F0F), rgba(0, 255, 0)},
        {"RGB5A1", EngineTexture::kPixelFormatRGB5A1, 16, word(0xF801), rgba(255, 0, 0)},
        {"RGB5A1 transparent", EngineTexture::kPixelFormatRGB5A1, 16, word(0xF800), rgba(0, 0, 0)},
    };
    // Odd sizes: rows of 16- and 8-bit formats are not 4-byte aligned.
    const int w = 5, h = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineTexture::bitsPerPixelForFormat(c.format), c.bits);
        // Exactly 15 pixels without row padding. If A8 rows of 5 bytes were taken as padded to 8,
        // the upload would read 8 + 8 + 5 = 21 bytes from a buffer of 15.
        std::vector<uint8_t> data = repeat(c.pixel, w * h);
        auto* texture = new EngineTexture();
        ASSERT_TRUE(texture->initWithData(data.data(), c.format, w, h, EngineSize(w, h)));
        EXPECT_NE(texture->getName(), 0u);
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        // The size must not be rounded up to a power of two.
        EXPECT_EQ(texture->getPixelsWide(), 5u);
        EXPECT_EQ(texture->getPixelsHigh(), 3u);
        EXPECT_FALSE(texture->hasPremultipliedAlpha());
        EngineSprite* sprite = EngineSprite::createWithTexture(texture);
        texture->release();
        // Makes the sprite 20 x 12 pixels, so the sample at its centre lies well away from the
        // blended edges.
        sprite->setScale(4);
        sprite->setPosition(50, 50);
        add(sprite);
        drawFrame();
        EXPECT_TRUE(rgbNear(50, 50, c.drawn));
        sprite->removeFromParentAndCleanup(true);
    }
}

TEST_F(TextureFormatsTest, ContentSizeIsInPointsAndTheDeviceMaximumIsEnforced) {
    auto* texture = new EngineTexture();
    std::vector<uint8_t> data(64 * 32 * 4, 255);
    // The content fills only 50 x 30 of the 64 x 32 pixels, as with a picture padded to a larger
    // texture.
    ASSERT_TRUE(texture->initWithData(data.data(), EngineTexture::kPixelFormatRGBA8888, 64, 32,
                                      EngineSize(50, 30)));
    EXPECT_EQ(texture->getContentSizeInPixels(), EngineSize(50, 30));
    EXPECT_EQ(texture->getContentSize(), EngineSize(50, 30));
    // The share of the texture that holds content: 50 / 64 = 0.78125 across and 30 / 32 = 0.9375
    // down.
    EXPECT_FLOAT_EQ(texture->getMaxS(), 50.0f / 64);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 30.0f / 32);
    EngineDirector::sharedDirector()->setContentScaleFactor(2);
    // The texture wasn't made again, so points are worked out from pixels and the current scale at
    // each call.
    EXPECT_EQ(texture->getContentSize(), EngineSize(25, 15));
    EngineDirector::sharedDirector()->setContentScaleFactor(1);

    EXPECT_GE(EngineGLInfo::getMaxTextureSize(), 1024);
    // A small limit makes the check testable on any device. A width of 64 is refused, while 32 x
    // 32 passes because the limit itself is allowed.
    EngineGLInfo::setMaxTextureSizeOverride(32);
    EXPECT_EQ(EngineGLInfo::getMaxTextureSize(), 32);
    EXPECT_FALSE(texture->initWithData(data.data(), EngineTexture::kPixelFormatRGBA8888, 64, 32,
                                       EngineSize(64, 32)));
    EXPECT_TRUE(texture->initWithData(data.data(), EngineTexture::kPixelFormatRGBA8888, 32, 32,
                                      EngineSize(32, 32)));
    EngineImage* image = new EngineImage();
    // At 33 pixels wide this is one over the limit, showing that images go through the same check
    // as raw data.
    ASSERT_TRUE(image->initWithRawData(data.data(), 33 * 8 * 4, 33, 8, 8, true));
    EXPECT_FALSE(texture->initWithImage(image));
    image->release();
    // Zero lifts the override, and the device's own maximum applies again.
    EngineGLInfo::setMaxTextureSizeOverride(0);
    EXPECT_GE(EngineGLInfo::getMaxTextureSize(), 1024);

    EXPECT_FALSE(texture->initWithData(data.data(), 99, 4, 4, EngineSize(4, 4)));
    EXPECT_FALSE(texture->initWithData(data.data(), EngineTexture::kPixelFormatRGBA8888, 0, 4,
                                       EngineSize(0, 4)));
    texture->release();
}

TEST_F(TextureFormatsTest, ImagesChooseTheirFormatAndKeepNonPowerOfTwoSizes) {
    // Without this support the 5 x 3 size expected below would not hold.
    ASSERT_TRUE(EngineGLInfo::supportsNPOT());
    std::vector<uint8_t> rgb(3 * 5 * 3, 0);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i + 2] = 255;  // blue
    }
    EngineImage* opaque = new EngineImage();
    ASSERT_TRUE(opaque->initWithRawData(rgb.data(), rgb.size(), 5, 3, 8, false));
    EXPECT_FALSE(opaque->hasAlpha());
    auto* texture = new EngineTexture();
    ASSERT_TRUE(texture->initWithImage(opaque));
    EXPECT_EQ(texture->getPixelFormat(), EngineTexture::kPixelFormatRGB888);
    EXPECT_EQ(texture->getPixelsWide(), 5u);
    EXPECT_EQ(texture->getPixelsHigh(), 3u);

    std::vector<uint8_t> rgba4(4 * 4 * 4, 255);
    EngineImage* alpha = new EngineImage();
    ASSERT_TRUE(alpha->initWithRawData(rgba4.data(), rgba4.size(), 4, 4, 8, true, true));
    // Applies to images with alpha that are loaded from now on; the opaque one above went to
    // RGB888 without consulting it.
    EngineTexture::setDefaultAlphaPixelFormat(EngineTexture::kPixelFormatRGBA4444);
    ASSERT_TRUE(texture->initWithImage(alpha));
    EXPECT_EQ(texture->getPixelFormat(), EngineTexture::kPixelFormatRGBA4444);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EngineTexture::setDefaultAlphaPixelFormat(42);  // not a format: ignored
    EXPECT_EQ(EngineTexture::getDefaultAlphaPixelFormat(), EngineTexture::kPixelFormatRGBA4444);
    // The default is shared by the whole class, so later tests need it back at full depth.
    EngineTexture::setDefaultAlphaPixelFormat(EngineTexture::kPixelFormatRGBA8888);

    EngineSprite* sprite = EngineSprite::createWithTexture(texture);
    sprite->setPosition(30, 30);
    add(sprite);
    drawFrame();
    expectPixelNear(30, 30, rgba(255, 255, 255));
    texture->release();
    opaque->release();
    alpha->release();
}

TEST_F(TextureFormatsTest, ConversionPacksSixteenBitFormats) {
    const uint8_t pixel[4] = {0x12, 0x34, 0x56, 0x78};
    uint16_t out = 0;
    ASSERT_TRUE(EngineTexture::convertRGBA8888(pixel, 1, EngineTexture::kPixelFormatRGBA4444,
                                               reinterpret_cast<uint8_t*>(&out)));
    // Each component keeps its upper four bits: 0x12, 0x34, 0x56 and 0x78 become 1, 3, 5 and 7,
    // with red on top.
    EXPECT_EQ(out, 0x1357);
    ASSERT_TRUE(EngineTexture::convertRGBA8888(pixel, 1, EngineTexture::kPixelFormatRGB565,
                                               reinterpret_cast<uint8_t*>(&out)));
    // The components shrink to 2, 13 and 10, which pack to 0x11AA. Green keeps six bits and the
    // others five.
    EXPECT_EQ(out, (0x12 >> 3) << 11 | (0x34 >> 2) << 5 | (0x56 >> 3));
    ASSERT_TRUE(EngineTexture::convertRGBA8888(pixel, 1, EngineTexture::kPixelFormatRGB5A1,
                                               reinterpret_cast<uint8_t*>(&out)));
    // The colours become 2, 6 and 10, and the word is 0x1195. An alpha of 0x78 is below one half
    // but still sets the single alpha bit.
    EXPECT_EQ(out, (0x12 >> 3) << 11 | (0x34 >> 3) << 6 | (0x56 >> 3) << 1 | 1);
    EXPECT_FALSE(EngineTexture::convertRGBA8888(pixel, 1, 0, reinterpret_cast<uint8_t*>(&out)));
}
