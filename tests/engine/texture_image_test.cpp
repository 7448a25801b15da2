/*
 * Tests decoding, saving and refusing images on the CPU side. Whatever the source, pixels end up
 * as four bytes each, with colour already multiplied by alpha, and a flag remembers whether the
 * source had alpha at all. Saving and loading again must give back the same pixels, apart from
 * rounding.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineImage.h"
#include "support/GLTestContext.h"

using namespace engine;

namespace {

// Image tests need no context, only the data folder and a scratch folder of the fixture.
class TextureImageTest : public zrtest::GLTest {};

// Rows run from the top without padding: in a picture 3 wide, (0, 1) starts at byte (1 * 3 + 0) *
// 4 = 12. Ints are returned so that a failed comparison prints numbers rather than characters.
std::vector<int> pixel(const EngineImage* image, int x, int y) {
    const uint8_t* p = image->getData() + (static_cast<std::size_t>(y) * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST_F(TextureImageTest, PngFilesDecodeToPremultipliedRgba) {
    EngineImage* image = EngineImage::createWithImageFile(dataPath("render_rgba_2x2.png"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getHeight(), 2);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_TRUE(image->isPremultipliedAlpha());
    EXPECT_EQ(image->getDataLen(), 16u);
    EXPECT_EQ(pixel(image, 0, 0), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(image, 1, 0), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(image, 0, 1), (std::vector<int>{0, 0, 255, 255}));
    // White at half alpha: each colour is stored as 255 * 128 / 255 = 128.
    EXPECT_EQ(pixel(image, 1, 1), (std::vector<int>{128, 128, 128, 128}));

    EngineImage* rgb = EngineImage::createWithImageFile(dataPath("render_rgb_3x2.png"));
    ASSERT_NE(rgb, nullptr);
    EXPECT_FALSE(rgb->hasAlpha());
    EXPECT_EQ(rgb->getWidth(), 3);
    // An opaque file is widened to four bytes per pixel, with alpha filled in as 255.
    EXPECT_EQ(pixel(rgb, 2, 0), (std::vector<int>{70, 80, 90, 255}));
    EXPECT_EQ(pixel(rgb, 0, 1), (std::vector<int>{255, 0, 0, 255}));
}

TEST_F(TextureImageTest, SavedPngsLoadBackWithTheSamePixels) {
    // Straight-alpha pixels, premultiplied by hand: what a render texture reads back.
    const std::vector<uint8_t> raw = {255, 0,  0,  255, 0,   0,   0,   0,   60, 30, 0, 120,
                                      10,  20, 30, 255, 255, 255, 255, 255, 0,  64, 0, 64};
    EngineImage* image = new EngineImage();
    ASSERT_TRUE(image->initWithRawData(raw.data(), raw.size(), 3, 2, 8, true, true));
    std::string path = scratchDir() + "round.png";
    ASSERT_TRUE(image->saveToFile(path));
    EngineImage* loaded = EngineImage::createWithImageFile(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getWidth(), 3);
    EXPECT_EQ(loaded->getHeight(), 2);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // PNG stores straight alpha, so saving divides by alpha and loading multiplies again, each
        // with rounding. A 60 at alpha 120 would be 127.5 in the file, which has to become a whole
        // number; hence the tolerance of 1.
        EXPECT_NEAR(loaded->getData()[i], raw[i], 1) << "byte " << i;
    }
    image->release();

    const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6};
    EngineImage* opaque = new EngineImage();
    ASSERT_TRUE(opaque->initWithRawData(rgb.data(), rgb.size(), 2, 1, 8, false));
    ASSERT_TRUE(opaque->saveToFile(scratchDir() + "rgb.png"));
    EngineImage* opaqueLoaded = EngineImage::createWithImageFile(scratchDir() + "rgb.png");
    ASSERT_NE(opaqueLoaded, nullptr);
    // The file must have been written without an alpha channel, or loading it would report one.
    EXPECT_FALSE(opaqueLoaded->hasAlpha());
    EXPECT_EQ(pixel(opaqueLoaded, 1, 0), (std::vector<int>{4, 5, 6, 255}));
    opaque->release();
}

TEST_F(TextureImageTest, BadInputIsRefused) {
    EXPECT_EQ(EngineImage::createWithImageFile(dataPath("no_such_image.png")), nullptr);
    std::string junk = scratchDir() + "junk.png";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // decoder opens the file.
    std::ofstream(junk) << "this is not a png";
    EXPECT_EQ(EngineImage::createWithImageFile(junk), nullptr);

    // A valid PNG cut short.
    std::ifstream in(dataPath("sheet_test.png"), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that the 40 bytes cut off below can't take the length under zero, and that enough
    // is left to look like a PNG.
    ASSERT_GT(bytes.size(), 60u);
    EngineImage* image = new EngineImage();
    EXPECT_FALSE(image->initWithImageData(bytes.data(), bytes.size() - 40));
    EXPECT_FALSE(image->initWithImageData(nullptr, 10));

    const uint8_t four[4] = {0, 0, 0, 0};
    EXPECT_FALSE(image->initWithRawData(four, 4, 2, 2, 8, true));   // too few bytes
    EXPECT_FALSE(image->initWithRawData(four, 4, 1, 1, 16, true));  // 16-bit components
    EXPECT_FALSE(image->initWithRawData(four, 4, 0, 1, 8, true));
    EXPECT_FALSE(image->saveToFile(scratchDir() + "empty.png"));  // nothing decoded
    // Four bytes do fill a 1 x 1 picture. With real pixels in place, the failure below can only
    // come from the missing folder.
    ASSERT_TRUE(image->initWithRawData(four, 4, 1, 1, 8, true));
    EXPECT_FALSE(image->saveToFile("/no/such/folder/x.png"));
    image->release();
}
