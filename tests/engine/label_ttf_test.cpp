/*
 * Checks labels that render their text into a texture of their own: the texture's ownership and
 * size, its renewal when the text changes, placement inside a fixed box, and the inputs for which
 * create returns null. Exact glyph shapes depend on the font in use, so the drawing tests compare
 * ink bounds and relative widths instead of fixed pixels.
 */
#include <gtest/gtest.h>

#include "engine/EngineLabelTTF.h"
#include "engine/EngineTexture.h"
#include "support/GLTestContext.h"
#include "text_ink_box.h"

using namespace engine;
using zrtest::InkBox;
using zrtest::rgba;

namespace {

const char* const kSans = "DejaVu Sans";

class LabelTTFTest : public zrtest::GLTest {};

}  // namespace

TEST_F(LabelTTFTest, ShowsItsOwnTextureWholeInItsColour) {
    EngineLabelTTF* label = EngineLabelTTF::create("Label", kSans, 24);
    ASSERT_NE(label, nullptr);
    EngineTexture* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->retainCount(), 1u);  // the label's own reference
    // The rectangle starts at the origin and has the texture's full size, so no part of the
    // texture is cut off.
    EXPECT_EQ(label->getTextureRect(), EngineRect(EnginePoint(), texture->getContentSize()));
    EXPECT_EQ(label->getContentSize(), texture->getContentSize());
    EXPECT_EQ(label->getString(), "Label");
    EXPECT_EQ(label->getFontName(), kSans);
    EXPECT_EQ(label->getFontSize(), 24);

    label->setColor(EngineColor3B{255, 0, 0});
    label->setAnchorPoint(EnginePoint(0, 0));
    label->setPosition(10, 10);
    add(label);
    drawFrame();
    const InkBox ink = InkBox::read(0, 0, 200, 80);
    ASSERT_TRUE(ink.any);
    EXPECT_GE(ink.minX, 10);
    EXPECT_LE(ink.maxX, 10 + static_cast<int>(label->getContentSize().width));
    // Full coverage inside a stroke of the "L": pure red.
    bool sawRed = false;
    // Walks up the column one pixel in from the left edge of the ink, since the outermost column
    // may be only partly covered by the smoothed outline. One nearly pure red pixel is enough and
    // ends the search.
    for (int y = ink.minY; y <= ink.maxY && !sawRed; ++y) {
        sawRed = rgbNear(ink.minX + 1, y, rgba(255, 0, 0), 8);
    }
    EXPECT_TRUE(sawRed);
}

TEST_F(LabelTTFTest, EmptyTextHasNoTextureAndNewTextRendersAgain) {
    EngineLabelTTF* label = EngineLabelTTF::create("", kSans, 16);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTexture(), nullptr);
    // Going without a texture also means a zero rectangle and a zero size, both for a label
    // created empty and for one emptied later.
    EXPECT_EQ(label->getTextureRect(), EngineRect());
    EXPECT_EQ(label->getContentSize(), EngineSize());

    label->setString("abc");
    ASSERT_NE(label->getTexture(), nullptr);
    const float narrow = label->getContentSize().width;
    label->setString("abcabc");
    // Compared with the shorter text instead of a number, so the check holds whatever the font's
    // metrics are.
    EXPECT_GT(label->getContentSize().width, narrow);
    label->setString("");
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getTextureRect(), EngineRect());
    EXPECT_EQ(label->getString(), "");
    add(label);
    drawFrame();  // draws nothing, and does not fail
}

TEST_F(LabelTTFTest, DimensionsFixTheSizeAndTheAlignmentPlacesTheText) {
    // The box is far larger than one "x" at size 16, so the position of the ink shows the
    // alignment: the lower bounds of 100 and 20 rule out text that starts at the left or at the
    // bottom.
    EngineLabelTTF* label = EngineLabelTTF::create("x", EngineSize(120, 40), 0x12, kSans, 16);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), EngineSize(120, 40));
    EXPECT_EQ(label->getDimensions(), EngineSize(120, 40));
    EXPECT_EQ(label->getAlignment(), 0x12);
    label->setAnchorPoint(EnginePoint(0, 0));
    label->setPosition(0, 0);
    add(label);
    drawFrame();
    const InkBox ink = InkBox::read(0, 0, 120, 40);
    ASSERT_TRUE(ink.any);
    EXPECT_GT(ink.minX, 100);  // top right
    EXPECT_GT(ink.minY, 20);
}

TEST_F(LabelTTFTest, MissingFontFilesAndBadSizesGiveNoLabel) {
    EXPECT_EQ(EngineLabelTTF::create("a", "fonts/none.ttf", 16), nullptr);
    // The font file is needed even when there is no text to render, so an empty string does not
    // hide a missing font.
    EXPECT_EQ(EngineLabelTTF::create("", "fonts/none.ttf", 16), nullptr);
    EXPECT_EQ(EngineLabelTTF::create("a", kSans, 0), nullptr);
    EXPECT_EQ(EngineLabelTTF::create("a", kSans, -4), nullptr);
    // A family fontconfig does not know falls back to its best match.
    EXPECT_NE(EngineLabelTTF::create("a", "No Such Family", 16), nullptr);
}
