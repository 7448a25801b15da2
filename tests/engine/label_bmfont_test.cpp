/*
 * Draws bitmap-font labels into a GL frame and checks both what a label reports, such as glyph
 * count and content size, and which pixels it lit. Most labels come from the fixture's helper,
 * which loads one small test font, so expected positions can be worked out by hand from its
 * metrics. A drawing test creates a label, places it, adds it to the scene, calls drawFrame and
 * then reads pixels; a change to the label cannot show in them before the next drawFrame. The last
 * test writes font files of its own to feed in metrics too large to lay out.
 */
#include <gtest/gtest.h>

#include "engine/EngineBMFontConfiguration.h"
#include "engine/EngineLabelBMFont.h"
#include "engine/EngineNode.h"
#include "support/GLTestContext.h"
#include "support/TestFiles.h"
#include "text_ink_box.h"

using namespace engine;
using zrtest::InkBox;
using zrtest::rgba;

namespace {

// fnt_test: "A" a red 8x10 box (yoffset 2, advance 9), "B" green 6x10 (xoffset 1, advance 8,
// kerning A-B -2), "C" blue 10x12, "é" white 8x14 (yoffset -2); line height 16.
class LabelBMFontTest : public zrtest::GLTest {
  protected:
    // The anchor of (0, 0) makes the position a test sets the lower left corner of the text block,
    // so pixel positions are simple sums. A failed load is reported with EXPECT because a fatal
    // ASSERT cannot be used in a function that returns a value; the caller must still check for
    // null.
    EngineLabelBMFont* label(const char* text, float lineWidth = 0, int alignment = 0) {
        EngineLabelBMFont* l =
            EngineLabelBMFont::create(text, dataPath("fnt_test.fnt"), lineWidth, alignment);
        EXPECT_NE(l, nullptr);
        if (l != nullptr) {
            l->setAnchorPoint(EnginePoint(0, 0));
        }
        return l;
    }
};

const EngineColor4B kRed = rgba(255, 0, 0);
const EngineColor4B kGreen = rgba(0, 255, 0);
const EngineColor4B kBlack = rgba(0, 0, 0);

}  // namespace

TEST_F(LabelBMFontTest, DrawsTheGlyphsOfThePageWithKerning) {
    EngineLabelBMFont* l = label("AB");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getGlyphCount(), 2u);
    EXPECT_EQ(l->getContentSize(), EngineSize(15, 16));  // 9 - 2 + 8
    l->setPosition(10, 10);
    add(l);
    drawFrame();
    // The block is 16 high from y 10; "A" covers rows 2..11 from its top: y 14..23.
    const InkBox a = InkBox::read(10, 10, 7, 16);
    ASSERT_TRUE(a.any);
    EXPECT_EQ(a.minX, 10);
    EXPECT_EQ(a.minY, 14);
    EXPECT_EQ(a.maxY, 23);
    expectPixelNear(12, 18, kRed);
    // "B" starts at 9 - 2 + 1 = 8 from the left, after one more red column of "A".
    expectPixelNear(17, 18, kRed);
    expectPixelNear(18, 18, kGreen);
    expectPixelNear(23, 18, kGreen);
    expectPixelNear(24, 18, kBlack);
    expectPixelNear(12, 24, kBlack);
}

TEST_F(LabelBMFontTest, LinesBreakAndAlignLeftCentreOrRight) {
    // "AB" is 15 wide, "A" 9: the second line's "A" starts at 0, 3 or 6.
    const int expectedStart[] = {0, 3, 6};
    for (int alignment = 0; alignment < 3; ++alignment) {
        SCOPED_TRACE(alignment);
        EngineLabelBMFont* l = label("AB\nA", 0, alignment);
        ASSERT_NE(l, nullptr);
        // The widest line sets the width, 15, and two lines of 16 make the height 32.
        EXPECT_EQ(l->getContentSize(), EngineSize(15, 32));
        l->setPosition(100, 100);
        add(l);
        drawFrame();
        const InkBox second = InkBox::read(100, 100, 15, 16);  // the lower line
        ASSERT_TRUE(second.any);
        EXPECT_EQ(second.minX, 100 + expectedStart[alignment]);
        EXPECT_EQ(second.maxX, 100 + expectedStart[alignment] + 7);
        // Without this the label would stay on the stage and its ink would mix with that of the
        // next alignment.
        l->removeFromParentAndCleanup(true);
    }

    // A line width wraps at the space.
    EngineLabelBMFont* wrapped = label("AB AB", 20);
    ASSERT_NE(wrapped, nullptr);
    // The reported width is the line width asked for, 20, not the 15 that either line needs. The
    // space is not among the four glyphs.
    EXPECT_EQ(wrapped->getContentSize(), EngineSize(20, 32));
    EXPECT_EQ(wrapped->getGlyphCount(), 4u);
    wrapped->setLineWidth(0);
    EXPECT_EQ(wrapped->getContentSize().height, 16);
}

TEST_F(LabelBMFontTest, ColourTintsAndTheAlphaCascadeSetsTheOpacity) {
    EngineLabelBMFont* l = label("\xC3\xA9");  // the white "é"
    ASSERT_NE(l, nullptr);
    l->setColor(EngineColor3B{0, 255, 0});
    l->setPosition(50, 50);
    EngineNode* parent = add(EngineNode::node());
    parent->addChild(l);
    drawFrame();
    // With the block's bottom at y 50 and its top at 66, the glyph's yoffset of -2 puts its rows
    // at y 54 to 67, so this point lies inside it.
    expectPixelNear(53, 60, kGreen);
    parent->setAlpha(0.5f);
    l->setOpacity(255);  // overridden at the next draw
    drawFrame();
    // 0.5 * 255 is 127.5, which is cut down to 127, not rounded up.
    EXPECT_EQ(l->getOpacity(), 127);
    expectPixelNear(53, 60, rgba(0, 127, 0), 2);
}

TEST_F(LabelBMFontTest, SetStringRelaysOutAndSkipsMissingGlyphs) {
    EngineLabelBMFont* l = label("A");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), EngineSize(9, 16));
    l->setString("AxC");  // no "x" in the font
    EXPECT_EQ(l->getString(), "AxC");
    EXPECT_EQ(l->getGlyphCount(), 2u);
    // "A" advances by 9 and "C" by the other 11; the missing "x" adds neither a glyph nor any
    // width.
    EXPECT_EQ(l->getContentSize(), EngineSize(20, 16));
    l->setString("");
    EXPECT_EQ(l->getGlyphCount(), 0u);
    EXPECT_EQ(l->getContentSize().width, 0);
    add(l);
    drawFrame();

    EXPECT_EQ(EngineLabelBMFont::create("A", dataPath("missing.fnt")), nullptr);
}

TEST_F(LabelBMFontTest, AbsurdMetricsAreSkippedOrRefused) {
    const std::string dir = std::string(ZR_TEST_BINARY_DIR) + "/";
    const std::string page = "page id=0 file=\"" + dataPath("fnt_test.png") + "\"\n";
    const std::string wide = dir + "fnt_absurd_advance.fnt";
    zrtest::writeFile(wide, "common lineHeight=16 base=12 pages=1\n" + page +
                                "char id=65 x=0 y=0 width=8 height=10 xadvance=9\n"
                                "char id=66 x=10 y=0 width=6 height=10 xadvance=2147483647\n");
    EngineLabelBMFont* l = EngineLabelBMFont::create("ABBA", wide);
    ASSERT_NE(l, nullptr) << "a font with one absurd glyph still makes labels";
    // Both "B"s are dropped for their advance, the largest 32-bit signed integer, and the two "A"s
    // that remain give 9 + 9 = 18.
    EXPECT_EQ(l->getGlyphCount(), 2u);
    EXPECT_EQ(l->getContentSize(), EngineSize(18, 16));

    const std::string tall = dir + "fnt_absurd_line.fnt";
    zrtest::writeFile(tall, "common lineHeight=2147483647 pages=1\n" + page +
                                "char id=65 x=0 y=0 width=8 height=10 xadvance=9\n");
    // An unusable line height affects the whole font, so here no label is made at all, unlike the
    // single bad glyph above.
    EXPECT_EQ(EngineLabelBMFont::create("A", tall), nullptr);
}
