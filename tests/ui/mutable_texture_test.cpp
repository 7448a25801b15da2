// Pixel textures: reads and writes in every pixel format with their exact rounding, the same
// pixels drawn through GL after apply() and after a reload of every texture, padding of images
// to powers of two, grey conversion, fills and copies, and the inputs that must be refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineGLInfo.h"
#include "engine/EngineImage.h"
#include "engine/EngineScene.h"
#include "engine/EngineSprite.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureReloader.h"
#include "support/GLTestContext.h"
#include "ui/MutableTexture.h"

using engine::EngineColor4B;
using engine::EngineImage;
using engine::EnginePoint;
using engine::EngineSize;
using engine::EngineTexture;
using velk::MutableTexture;
using zrtest::rgba;

namespace {

// Reads refused outside the content give this same value, so tests that must tell a refusal from a
// blank pixel fill the texture with another colour first.
const EngineColor4B kClear = rgba(0, 0, 0, 0);

// One row drives both format tests: the colour handed to setPixelAt() and the colour pixelAt()
// must give back once the format has dropped the bits it cannot hold.
struct FormatCase {
    const char* name;
    int format;
    int bytesPerPixel;
    EngineColor4B written;
    EngineColor4B read;
    EngineColor4B untouched;  // what a pixel never written reads
};

// gtest finds this by argument-dependent lookup; without it a failing case would be printed as the
// raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

// Reads keep the high bits of a 5- or 6-bit component and leave the low ones zero: in RGB565 red
// 0x17 becomes 0x10 and green 0x37 becomes 0x34. RGBA4444 repeats the nibble instead, so 0x12
// gives 0x11 and 0xF0 gives 0xFF. Formats without alpha read 255 for it, A8 reads white with the
// stored alpha, and RGB5A1 turns alpha 1 into 255.
const FormatCase kFormats[] = {
    {"RGBA8888", EngineTexture::kPixelFormatRGBA8888, 4, rgba(0x12, 0x34, 0x56, 0x78),
     rgba(0x12, 0x34, 0x56, 0x78), kClear},
    {"RGB888", EngineTexture::kPixelFormatRGB888, 3, rgba(0x12, 0x34, 0x56, 0x78),
     rgba(0x12, 0x34, 0x56, 255), rgba(0, 0, 0, 255)},
    {"RGB565", EngineTexture::kPixelFormatRGB565, 2, rgba(255, 255, 255, 0),
     rgba(248, 252, 248, 255), rgba(0, 0, 0, 255)},
    {"RGB565_low_bits", EngineTexture::kPixelFormatRGB565, 2, rgba(0x17, 0x37, 0x57, 9),
     rgba(0x10, 0x34, 0x50, 255), rgba(0, 0, 0, 255)},
    {"A8", EngineTexture::kPixelFormatA8, 1, rgba(1, 2, 3, 0x78), rgba(255, 255, 255, 0x78),
     rgba(255, 255, 255, 0)},
    {"RGBA4444", EngineTexture::kPixelFormatRGBA4444, 2, rgba(0x12, 0x34, 0x56, 0x78),
     rgba(0x11, 0x33, 0x55, 0x77), kClear},
    {"RGBA4444_full", EngineTexture::kPixelFormatRGBA4444, 2, rgba(255, 0xF0, 0x0F, 255),
     rgba(255, 0xFF, 0, 255), kClear},
    {"RGB5A1_alpha_1", EngineTexture::kPixelFormatRGB5A1, 2, rgba(0x12, 0x34, 0x56, 1),
     rgba(0x10, 0x30, 0x50, 255), kClear},
    {"RGB5A1_alpha_0", EngineTexture::kPixelFormatRGB5A1, 2, rgba(255, 255, 255, 0),
     rgba(248, 248, 248, 0), kClear},
};

/// A texture of the format with every pixel clear, autoreleased.
MutableTexture* blank(int format, unsigned int w, unsigned int h, float contentW, float contentH) {
    // Null data asks for a zeroed buffer. w and h size that buffer, while contentW and contentH
    // bound what pixelAt() and setPixelAt() reach, so a test can make the two differ.
    auto* texture = new MutableTexture();
    bool ok = texture->initWithData(nullptr, format, w, h, EngineSize(contentW, contentH));
    return engine::autoreleasedOrNull(texture, ok);
}

/// An image of one colour (straight alpha), with or without alpha; the caller releases it.
EngineImage* imageOf(int w, int h, const EngineColor4B& c, bool hasAlpha) {
    // Rows are packed without padding, at 4 bytes a pixel with alpha and 3 without; in the second
    // case c.a is dropped.
    std::vector<uint8_t> pixels;
    for (int i = 0; i < w * h; ++i) {
        pixels.insert(pixels.end(), {c.r, c.g, c.b});
        if (hasAlpha) {
            pixels.push_back(c.a);
        }
    }
    auto* image = new EngineImage();
    // An ASSERT macro would not compile here, because it returns without a value and this function
    // returns a pointer.
    EXPECT_TRUE(image->initWithRawData(pixels.data(), pixels.size(), w, h, 8, hasAlpha));
    return image;
}

// Gives null when the image is refused, which the size and format test relies on. The image stays
// the caller's; tests release it before they read the texture, so the texture must hold its own
// pixels.
MutableTexture* fromImage(EngineImage* image) {
    auto* texture = new MutableTexture();
    bool ok = texture->initWithImage(image);
    return engine::autoreleasedOrNull(texture, ok);
}

// Colours are compared as text, so a failed expectation prints the components of both sides.
std::string str(const EngineColor4B& c) {
    return zrtest::toString(c);
}

/// What GL shows of a pixel read as c: it widens 5- and 6-bit components by repeating their
/// high bits, where reads shift them up.
EngineColor4B widenedByGL(int format, const EngineColor4B& c) {
    // For 248 the five bits are 31, giving 248 | 7 = 255; for 0x50 they are 10, giving 80 | 2 =
    // 82. The six-bit version turns 252 into 252 | 3 = 255.
    auto five = [](int v) { return (v >> 3) << 3 | (v >> 3) >> 2; };
    auto six = [](int v) { return (v >> 2) << 2 | (v >> 2) >> 4; };
    if (format == EngineTexture::kPixelFormatRGB565) {
        return rgba(five(c.r), six(c.g), five(c.b), c.a);
    }
    if (format == EngineTexture::kPixelFormatRGB5A1) {
        return rgba(five(c.r), five(c.g), five(c.b), c.a);
    }
    // RGBA4444 reads already carry the repeated nibble and 8-bit components need no widening, so
    // these colours pass unchanged.
    return c;
}

class MutableTextureTest : public zrtest::GLTest {
  protected:
    /// The texture drawn 8 times enlarged with its top-left corner at (0, 80), without
    /// filtering, over black; the frame's colour of texture pixel (x, y) follows.
    void show(EngineTexture* texture) {
        // With linear filtering, neighbouring texels would bleed into each other at this scale,
        // and a sample would no longer belong to one texture pixel.
        texture->setAliasTexParameters();
        // Tests call show() several times; a sprite left from the call before would stay visible
        // through transparent pixels of the new one.
        scene()->removeAllChildrenWithCleanup(true);
        engine::EngineSprite* sprite = engine::EngineSprite::createWithTexture(texture);
        // A failure here leaves show() but not the calling test, which goes on to its own checks.
        ASSERT_NE(sprite, nullptr);
        // Scene y grows upwards while texture rows count downwards, so the sprite hangs from its
        // top-left corner and row 0 lies just under y = 80.
        sprite->setAnchorPoint(EnginePoint(0, 1));
        sprite->setPosition(0, 80);
        sprite->setScale(8);
        add(sprite);
        drawFrame();
    }
    ::testing::AssertionResult shown(int x, int y, const EngineColor4B& expected) const {
        // Samples the middle of the 8 x 8 block, away from its edges: texture pixel (2, 1) is
        // looked up at (20, 68).
        return rgbNear(x * 8 + 4, 80 - y * 8 - 4, expected);
    }
};

class MutableTextureFormatTest : public MutableTextureTest,
                                 public ::testing::WithParamInterface<FormatCase> {};

// Checks the client-side buffer alone, without drawing: the rounding of one write, the cutting of
// coordinates, the dirty flag and the bytes around the pixel.
TEST_P(MutableTextureFormatTest, WriteReadsBackRoundedAndLeavesOtherPixels) {
    const FormatCase& c = GetParam();
    MutableTexture* texture = blank(c.format, 4, 4, 4, 4);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getBytesPerPixel(), c.bytesPerPixel);
    EXPECT_FALSE(texture->isDirty());

    EXPECT_TRUE(texture->setPixelAt(EnginePoint(1, 2), c.written));
    EXPECT_TRUE(texture->isDirty());
    EXPECT_EQ(str(texture->pixelAt(EnginePoint(1, 2))), str(c.read));
    // Coordinates are cut to whole pixels.
    EXPECT_EQ(str(texture->pixelAt(EnginePoint(1.9f, 2.5f))), str(c.read));
    EXPECT_EQ(str(texture->pixelAt(EnginePoint(2, 2))), str(c.untouched));
    EXPECT_EQ(str(texture->pixelAt(EnginePoint(1, 1))), str(c.untouched));
    // Element x + y x width of the buffer, nothing else written.
    auto* bytes = static_cast<const uint8_t*>(texture->getTexData());
    // Goes through the raw bytes because a read can hide a stray write, as alpha does in RGB565.
    // Pixel (1, 2) is element 9, so with 2 bytes a pixel bytes 18 and 19 are skipped and the other
    // 30 must still be zero.
    for (int i = 0; i < 16 * c.bytesPerPixel; ++i) {
        if (i / c.bytesPerPixel != 1 + 2 * 4) {
            EXPECT_EQ(bytes[i], 0) << "byte " << i;
        }
    }
    texture->apply();
    EXPECT_FALSE(texture->isDirty());
}

TEST_P(MutableTextureFormatTest, WriteSurvivesUploadAndReloadThroughGL) {
    const FormatCase& c = GetParam();
    MutableTexture* texture = blank(c.format, 4, 4, 4, 4);
    ASSERT_NE(texture, nullptr);
    // Alpha is forced to 255 because some rows write alpha 0, and such a pixel would vanish when
    // blended over black.
    const EngineColor4B opaque = rgba(c.written.r, c.written.g, c.written.b, 255);
    ASSERT_TRUE(texture->setPixelAt(EnginePoint(2, 1), opaque));
    // Taken from a fresh read instead of c.read, since the alpha written here differs from the
    // row's.
    EngineColor4B expected = widenedByGL(c.format, texture->pixelAt(EnginePoint(2, 1)));
    // Blended over black by its own alpha.
    auto over = [](const EngineColor4B& p) {
        // The colours have straight alpha, so an untouched A8 pixel, white with alpha 0, comes out
        // black like the background.
        return rgba(p.r * p.a / 255, p.g * p.a / 255, p.b * p.a / 255);
    };
    show(texture);
    // setPixelAt() changes the buffer in memory; the GL texture keeps the blank pixels of its
    // first upload until apply() sends the new ones.
    EXPECT_TRUE(shown(2, 1, over(c.untouched)));  // written, but not applied yet

    texture->apply();
    show(texture);
    EXPECT_TRUE(shown(2, 1, over(expected)));
    EXPECT_TRUE(shown(1, 1, over(c.untouched)));

    // Re-created as it is now, not as it was first uploaded.
    ASSERT_TRUE(texture->setPixelAt(EnginePoint(0, 3), opaque));
    texture->apply();
    // No apply() follows the reload, so both pixels can show up again only if the reload itself
    // uploads the current buffer.
    EXPECT_EQ(engine::EngineTextureReloader::sharedReloader()->reloadAllTextures(), 0);
    show(texture);
    EXPECT_TRUE(shown(2, 1, over(expected)));
    EXPECT_TRUE(shown(0, 3, over(expected)));
}

INSTANTIATE_TEST_SUITE_P(Formats, MutableTextureFormatTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             // This becomes part of the test name, so each name in the table must
                             // be unique and made of letters, digits and underscores; that is why
                             // a format listed twice carries a suffix.
                             return std::string(info.param.name);
                         });

TEST_F(MutableTextureTest, OutsideTheContentReadsClearAndRefusesWrites) {
    // Content 3x2 in a 4x4 buffer: the bounds are the content's, not the buffer's.
    MutableTexture* texture = blank(EngineTexture::kPixelFormatRGBA8888, 4, 4, 3, 2);
    ASSERT_NE(texture, nullptr);
    // The fill differs from clear, so a clear result in the loop proves that the read was refused.
    texture->fill(rgba(9, 9, 9, 9));
    // fill() leaves the texture dirty; applying it here lets the isDirty() check after the loop
    // show that no refused write set the flag again.
    texture->apply();
    // The y of -0.5 would be cut to 0, a valid row, so the range must be tested before the cut.
    // NaN compares false with any bound, so a test that merely looks for values too small or too
    // large would let it through.
    const EnginePoint outside[] = {{-1, 0},   {0, -0.5f}, {3, 0},   {0, 2},
                                   {2.9f, 2}, {1e9f, 0},  {NAN, 0}, {0, INFINITY}};
    for (const EnginePoint& p : outside) {
        EXPECT_EQ(str(texture->pixelAt(p)), str(kClear)) << p.x << ", " << p.y;
        EXPECT_FALSE(texture->setPixelAt(p, rgba(1, 1, 1))) << p.x << ", " << p.y;
    }
    EXPECT_FALSE(texture->isDirty());
    // Cut to (2, 1), the last pixel inside the 3 x 2 content.
    EXPECT_EQ(str(texture->pixelAt(EnginePoint(2.9f, 1.9f))), str(rgba(9, 9, 9, 9)));
    // The buffer beyond the content was never filled.
    auto* bytes = static_cast<const uint8_t*>(texture->getTexData());
    // Byte 12 is pixel (3, 0), just right of the content, and byte 32 below is pixel (0, 2), just
    // under it. They are read raw because pixelAt() answers clear there whatever the buffer holds.
    EXPECT_EQ(bytes[3 * 4], 0);
    EXPECT_EQ(bytes[(2 * 4) * 4], 0);

    // A content size larger than the buffer cannot reach past it.
    MutableTexture* wide = blank(EngineTexture::kPixelFormatRGBA8888, 2, 2, 50, 50);
    ASSERT_NE(wide, nullptr);
    // The limit is the smaller of content and buffer: x = 2 lies within the content width of 50
    // but past the 2-pixel row. fill() has to stop at the same limit.
    EXPECT_FALSE(wide->setPixelAt(EnginePoint(2, 0), rgba(1, 1, 1)));
    EXPECT_FALSE(wide->setPixelAt(EnginePoint(0, 2), rgba(1, 1, 1)));
    wide->fill(rgba(1, 2, 3));
    EXPECT_EQ(str(wide->pixelAt(EnginePoint(1, 1))), str(rgba(1, 2, 3)));
}

TEST_F(MutableTextureTest, FormatsWithoutPixelAccessAreHeldButNotReadOrWritten) {
    for (int format : {EngineTexture::kPixelFormatI8, EngineTexture::kPixelFormatAI88}) {
        // Eight bytes cover the larger case: 2 x 2 pixels take 4 bytes in I8 and 8 in AI88.
        const uint8_t bytes[8] = {200, 200, 200, 200, 200, 200, 200, 200};
        auto* texture = new MutableTexture();
        ASSERT_TRUE(texture->initWithData(bytes, format, 2, 2, EngineSize(2, 2))) << format;
        EXPECT_EQ(str(texture->pixelAt(EnginePoint(0, 0))), str(kClear));
        EXPECT_FALSE(texture->setPixelAt(EnginePoint(0, 0), rgba(1, 1, 1)));
        // Neither call may alter the bytes: grey conversion needs pixel access, which these
        // formats lack, and apply() sends the buffer as it is.
        texture->greyScale();
        texture->apply();
        EXPECT_EQ(static_cast<const uint8_t*>(texture->getTexData())[0], 200);
        texture->release();
    }
}

TEST_F(MutableTextureTest, BadSizesAndFormatsAreRefusedWithALogLine) {
    struct Bad {
        int format;
        unsigned int w, h;
        const char* logged;
    };
    // Two sides of 2^30 at 4 bytes a pixel make 2^62 bytes, which is 0 in 32-bit arithmetic, so
    // the sides must be checked before a size is computed from them. The A8 row needs just 4 MiB
    // and is refused for its height, not its memory.
    const Bad bad[] = {
        {EngineTexture::kPixelFormatRGBA8888, 0, 4, "positive size"},
        {EngineTexture::kPixelFormatRGBA8888, 4, 0, "positive size"},
        {EngineTexture::kPixelFormatRGBA8888, 1u << 30, 1u << 30, "maximum texture size"},
        {EngineTexture::kPixelFormatA8, 4, 1u << 20, "maximum texture size"},
        {99, 4, 4, "99: not a pixel format"},
        {0, 4, 4, "0: not a pixel format"},
    };
    for (const Bad& b : bad) {
        ::testing::internal::CaptureStderr();
        // A refused init leaves the object alive without a buffer. The calls that follow must each
        // cope with that, and the caller still releases the object.
        auto* texture = new MutableTexture();
        EXPECT_FALSE(texture->initWithData(nullptr, b.format, b.w, b.h, EngineSize(4, 4)));
        EXPECT_EQ(texture->getTexData(), nullptr);
        EXPECT_EQ(str(texture->pixelAt(EnginePoint(0, 0))), str(kClear));
        EXPECT_FALSE(texture->setPixelAt(EnginePoint(0, 0), rgba(1, 1, 1)));
        texture->apply();
        texture->greyScale();
        EXPECT_EQ(texture->copy(), nullptr);
        texture->release();
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("MutableTexture"), std::string::npos) << err;
        EXPECT_NE(err.find(b.logged), std::string::npos) << err;
    }

    ::testing::internal::CaptureStderr();
    auto* none = new MutableTexture();
    EXPECT_FALSE(none->initWithImage(nullptr));
    none->release();
    // An image that would fit unpadded, but not once padded to powers of two.
    engine::EngineGLInfo::setMaxTextureSizeOverride(64);
    EngineImage* image = imageOf(65, 10, rgba(1, 2, 3), true);
    EXPECT_EQ(fromImage(image), nullptr);
    image->release();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no image"), std::string::npos) << err;
    EXPECT_NE(err.find("image 65x10: padded to 128x16"), std::string::npos) << err;
}

TEST_F(MutableTextureTest, ImagesArePaddedToPowersOfTwoAndClearBeyondTheContent) {
    // Each side is rounded up to the next power of two on its own: 100 to 128 and 60 to 64.
    EngineImage* image = imageOf(100, 60, rgba(10, 20, 30, 255), true);
    MutableTexture* texture = fromImage(image);
    image->release();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 128u);
    EXPECT_EQ(texture->getPixelsHigh(), 64u);
    EXPECT_EQ(texture->getContentSizeInPixels().width, 100);
    EXPECT_EQ(texture->getContentSizeInPixels().height, 60);
    EXPECT_EQ(texture->getPixelFormat(), EngineTexture::kPixelFormatRGBA8888);
    EXPECT_EQ(str(texture->pixelAt(EnginePoint(99, 59))), str(rgba(10, 20, 30, 255)));
    EXPECT_EQ(str(texture->pixelAt(EnginePoint(100, 0))), str(kClear));
    EXPECT_EQ(str(texture->pixelAt(EnginePoint(0, 60))), str(kClear));
    // One 32-bit value is one RGBA8888 pixel, at index x + y x 128. Index 100 is the first padding
    // pixel of row 0, 128 * 60 starts the first padding row and 128 * 64 - 1 ends the buffer;
    // pixelAt() cannot show these, as it reads clear outside the content.
    auto* pixels = static_cast<const uint32_t*>(texture->getTexData());
    EXPECT_NE(pixels[99], 0u);
    EXPECT_EQ(pixels[100], 0u);
    EXPECT_EQ(pixels[127], 0u);
    EXPECT_NE(pixels[128 * 59], 0u);
    EXPECT_EQ(pixels[128 * 60], 0u);
    EXPECT_EQ(pixels[128 * 64 - 1], 0u);

    // Without alpha: three bytes a pixel.
    EngineImage* opaque = imageOf(3, 5, rgba(7, 8, 9), false);
    MutableTexture* rgb = fromImage(opaque);
    opaque->release();
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->getPixelFormat(), EngineTexture::kPixelFormatRGB888);
    EXPECT_EQ(rgb->getPixelsWide(), 4u);
    EXPECT_EQ(rgb->getPixelsHigh(), 8u);
    EXPECT_EQ(str(rgb->pixelAt(EnginePoint(2, 4))), str(rgba(7, 8, 9)));
    // Byte 9 is the first component of pixel (3, 0), the padding column beside the 3-pixel
    // content.
    EXPECT_EQ(static_cast<const uint8_t*>(rgb->getTexData())[3 * 3], 0);
}

TEST_F(MutableTextureTest, ImagesWithAlphaAreKeptInTheDefaultAlphaFormat) {
    struct Case {
        int defaultFormat;
        int kept;
        EngineColor4B read;
    };
    // The default is followed even where it loses alpha, as RGB565 does. A8 would lose the colour,
    // so the image is kept as RGBA8888 instead. Green 0x34 tells the 16-bit formats apart: six
    // bits keep 0x34, five give 0x30 and four give 0x33.
    const Case cases[] = {
        {EngineTexture::kPixelFormatRGBA4444, EngineTexture::kPixelFormatRGBA4444,
         rgba(0x11, 0x33, 0x55, 0x77)},
        {EngineTexture::kPixelFormatRGB5A1, EngineTexture::kPixelFormatRGB5A1,
         rgba(0x10, 0x30, 0x50, 255)},
        {EngineTexture::kPixelFormatRGB565, EngineTexture::kPixelFormatRGB565,
         rgba(0x10, 0x34, 0x50, 255)},
        {EngineTexture::kPixelFormatA8, EngineTexture::kPixelFormatRGBA8888,
         rgba(0x12, 0x34, 0x56, 0x78)},
    };
    // The default is a static setting shared with other tests, so it is put back after the loop.
    const int saved = EngineTexture::getDefaultAlphaPixelFormat();
    for (const Case& c : cases) {
        // Has to come before fromImage(), because the format is chosen while the texture is
        // initialised from the image.
        EngineTexture::setDefaultAlphaPixelFormat(c.defaultFormat);
        EngineImage* image = imageOf(3, 3, rgba(0x12, 0x34, 0x56, 0x78), true);
        MutableTexture* texture = fromImage(image);
        image->release();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelFormat(), c.kept) << c.defaultFormat;
        EXPECT_EQ(str(texture->pixelAt(EnginePoint(2, 2))), str(c.read)) << c.defaultFormat;
    }
    EngineTexture::setDefaultAlphaPixelFormat(saved);
}

TEST_F(MutableTextureTest, GreyScaleTruncatesTheLuminanceAndKeepsAlpha) {
    struct Case {
        EngineColor4B in, out;
    };
    // The results fit weights of 0.30, 0.59 and 0.11, cut and not rounded: red gives 76.5 and so
    // 76, green 150.45 and so 150, blue 28.05 and so 28. The blue row also shows that colour is
    // converted under alpha 0.
    const Case cases[] = {
        {rgba(255, 0, 0, 255), rgba(76, 76, 76, 255)},
        {rgba(0, 255, 0, 200), rgba(150, 150, 150, 200)},
        {rgba(0, 0, 255, 0), rgba(28, 28, 28, 0)},
        {rgba(128, 128, 128, 255), rgba(127, 127, 127, 255)},  // 127.99999..., cut
        {rgba(255, 255, 255, 255), rgba(255, 255, 255, 255)},
    };
    MutableTexture* texture = blank(EngineTexture::kPixelFormatRGBA8888, 8, 8, 5, 1);
    ASSERT_NE(texture, nullptr);
    for (int i = 0; i < 5; ++i) {
        texture->setPixelAt(EnginePoint(i, 0), cases[i].in);
    }
    texture->greyScale();
    EXPECT_FALSE(texture->isDirty());  // applied
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(str(texture->pixelAt(EnginePoint(i, 0))), str(cases[i].out)) << i;
    }
    // No apply() is needed first, since greyScale() has already uploaded its result.
    show(texture);
    EXPECT_TRUE(shown(0, 0, rgba(76, 76, 76)));
}

TEST_F(MutableTextureTest, CopyPlacesTheSourceAtTheOffsetClippedByBothTextures) {
    MutableTexture* source = blank(EngineTexture::kPixelFormatRGBA8888, 4, 4, 3, 3);
    ASSERT_NE(source, nullptr);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Each pixel carries its own coordinates in red and green, so a value read from the
            // target tells which source pixel landed there.
            source->setPixelAt(EnginePoint(x, y), rgba(x, y, 100, 255));
        }
    }
    MutableTexture* target = blank(EngineTexture::kPixelFormatRGBA8888, 4, 4, 4, 4);
    ASSERT_NE(target, nullptr);
    // Marks the target, so that pixels the copy must leave alone can be told from those it writes.
    target->fill(rgba(9, 9, 9, 9));
    target->copy(source, EnginePoint(2, 1));
    // Source (x, y) lands at (x + 2, y + 1); only source pixels within the target's content
    // are taken, and the source beyond its own content reads clear.
    EXPECT_EQ(str(target->pixelAt({2, 1})), str(rgba(0, 0, 100, 255)));
    EXPECT_EQ(str(target->pixelAt({3, 3})), str(rgba(1, 2, 100, 255)));
    EXPECT_EQ(str(target->pixelAt({1, 1})), str(rgba(9, 9, 9, 9)));
    EXPECT_EQ(str(target->pixelAt({2, 0})), str(rgba(9, 9, 9, 9)));

    MutableTexture* clearing = blank(EngineTexture::kPixelFormatRGBA8888, 4, 4, 4, 4);
    clearing->fill(rgba(9, 9, 9, 9));
    // Clear pixels are written too, not skipped: (3, 0) lies beyond the source's 3 x 3 content,
    // reads clear, and replaces the fill.
    clearing->copy(source, EnginePoint(0, 0));
    EXPECT_EQ(str(clearing->pixelAt({3, 0})), str(kClear));

    ::testing::internal::CaptureStderr();
    // A null source is logged and leaves the target as it was.
    target->copy(nullptr, EnginePoint(0, 0));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("copy from no texture"),
              std::string::npos);
    EXPECT_EQ(str(target->pixelAt({0, 0})), str(rgba(9, 9, 9, 9)));
}

TEST_F(MutableTextureTest, CopiesOwnTheirPixels) {
    MutableTexture* texture = blank(EngineTexture::kPixelFormatRGBA4444, 4, 2, 3, 2);
    ASSERT_NE(texture, nullptr);
    // Never applied, so the red pixel exists just in memory; both copies below must therefore take
    // the buffer and not what GL holds.
    texture->setPixelAt({1, 1}, rgba(0xFF, 0, 0, 0xFF));
    MutableTexture* copy = texture->copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getTexData(), texture->getTexData());
    EXPECT_EQ(copy->getPixelFormat(), EngineTexture::kPixelFormatRGBA4444);
    EXPECT_EQ(copy->getPixelsWide(), 4u);
    EXPECT_EQ(copy->getContentSizeInPixels().width, 3);
    EXPECT_EQ(str(copy->pixelAt({1, 1})), str(rgba(0xFF, 0, 0, 0xFF)));
    copy->setPixelAt({1, 1}, rgba(0, 0, 0, 0));
    EXPECT_EQ(str(texture->pixelAt({1, 1})), str(rgba(0xFF, 0, 0, 0xFF)));

    // With false the result is a plain texture without pixel access, already uploaded, so it can
    // be drawn at once.
    EngineTexture* plain = texture->copyMutable(false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<MutableTexture*>(plain), nullptr);
    EXPECT_EQ(plain->getPixelFormat(), EngineTexture::kPixelFormatRGBA4444);
    show(plain);
    EXPECT_TRUE(shown(1, 1, rgba(255, 0, 0)));

    // A buffer handed over replaces the old one, which is freed.
    auto* buffer = static_cast<uint8_t*>(std::calloc(4 * 2, 2));
    texture->setTexData(buffer);
    EXPECT_EQ(texture->getTexData(), buffer);
    EXPECT_EQ(str(texture->pixelAt({1, 1})), str(kClear));
    // Four bytes take in the terminating zero, which the string comparison needs. The block
    // returned belongs to the caller, who frees it.
    void* kept = MutableTexture::keepData("abc", 4);
    EXPECT_STREQ(static_cast<const char*>(kept), "abc");
    std::free(kept);
}

}  // namespace
