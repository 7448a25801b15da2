/*
 * Checks BMFont text parsing, glyph lookup, line layout and the shared configuration cache. Tests
 * get a configuration either from the fnt_test.fnt fixture on disk, whose metrics the expected
 * positions are worked out from, or from inline text through parse(), which suits malformed and
 * extreme input. Layout results land in a TextLayout that tests pass again to later layoutString
 * calls, so a call has to replace the earlier contents. Changing the fixture's advances, offsets
 * or kerning means reworking the sums in the layout tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineBMFontConfiguration.h"

using namespace engine;

namespace {

const std::string kData = std::string(ZR_TEST_SOURCE_DIR) + "/engine/data/";
const std::string kFont = kData + "fnt_test.fnt";

// The smallest text these tests expect to be accepted: one common line and one page line. Char and
// kerning lines get appended to it, so its last newline must stay or the first appended line would
// run into the page line.
const char* kMinimal =
    "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\n"
    "page id=0 file=\"p.png\"\n";

EngineBMFontConfiguration* parse(const std::string& text) {
    auto* config = new EngineBMFontConfiguration();
    bool ok = config->initWithText(text, "/fonts/", "inline");
    // Runs for a refused configuration too, so the pool releases it and callers never delete the
    // result. A test that needs the object beyond the pool's next drain has to retain it.
    config->autorelease();
    return ok ? config : nullptr;
}

// Spells the placed glyphs in placement order, so one comparison covers both their number and
// their identity. Ids from 128 up become '?', because they are not ASCII; 0xE9 would read as '?'.
std::string placedIds(const EngineBMFontConfiguration::TextLayout& layout) {
    std::string ids;
    for (const auto& p : layout.glyphs) {
        ids += static_cast<char>(p.glyph->id < 128 ? p.glyph->id : '?');
    }
    return ids;
}

}  // namespace

TEST(TextBMFont, ReadsTheFixture) {
    EngineBMFontConfiguration* config = EngineBMFontConfiguration::create(kFont);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getFace(), "Zr Test");
    EXPECT_EQ(config->getInfoSize(), 16);
    EXPECT_EQ(config->getPadding()[0], 1);
    EXPECT_EQ(config->getPadding()[3], 4);
    EXPECT_EQ(config->getSpacing()[0], 1);
    EXPECT_EQ(config->getLineHeight(), 16);
    EXPECT_EQ(config->getBase(), 12);
    EXPECT_EQ(config->getScaleW(), 64);
    EXPECT_EQ(config->getScaleH(), 32);
    // Page files are named relative to the .fnt file.
    EXPECT_EQ(config->getPageFile(0), kData + "fnt_test.png");
    EXPECT_EQ(config->getPageFile(1), "");
    EXPECT_EQ(config->getChars().size(), 5u);

    const EngineBMFontChar* b = config->getChar('B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rect, EngineRect(10, 0, 6, 10));
    EXPECT_EQ(b->xOffset, 1);
    EXPECT_EQ(b->yOffset, 2);
    EXPECT_EQ(b->xAdvance, 8);
    ASSERT_NE(config->getChar(0xE9), nullptr);
    EXPECT_EQ(config->getChar('Z'), nullptr);
    // Kerning belongs to an ordered pair: B after A moves 2 closer, while A after B has no entry
    // and gives 0.
    EXPECT_EQ(config->getKerning('A', 'B'), -2);
    EXPECT_EQ(config->getKerning('B', 'A'), 0);
}

TEST(TextBMFont, PlacesGlyphsWithOffsetsAndKerning) {
    EngineBMFontConfiguration* config = EngineBMFontConfiguration::create(kFont);
    ASSERT_NE(config, nullptr);
    EngineBMFontConfiguration::TextLayout layout;
    config->layoutString("AB C", 0, EngineBMFontConfiguration::kAlignLeft, layout);
    // An ASSERT, because the lines below index three glyphs.
    ASSERT_EQ(placedIds(layout), "ABC");  // the space places nothing
    EXPECT_FLOAT_EQ(layout.glyphs[0].x, 0);
    EXPECT_FLOAT_EQ(layout.glyphs[0].y, 2);
    EXPECT_FLOAT_EQ(layout.glyphs[1].x, 9 - 2 + 1);  // advance, kerning, offset
    // The pen reaches C after A's advance 9, the pair's -2, B's advance 8 and the space's 4, so x
    // is 19. B's own offset of 1 shifts only where B is drawn and is not carried on.
    EXPECT_FLOAT_EQ(layout.glyphs[2].x, 9 - 2 + 8 + 4);
    EXPECT_FLOAT_EQ(layout.glyphs[2].y, 0);
    EXPECT_EQ(layout.width, 9 - 2 + 8 + 4 + 11);
    EXPECT_EQ(layout.height, 16);

    // UTF-8 text; characters the font lacks take no room.
    config->layoutString("A\xC3\xA9Zx", 0, 0, layout);
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_EQ(layout.glyphs[1].glyph->id, 0xE9u);
    EXPECT_FLOAT_EQ(layout.glyphs[1].y, -2);
    // A's advance of 9 leaves 9 for the second glyph; Z and x add nothing.
    EXPECT_EQ(layout.width, 18);

    // The layout still holds two glyphs from the call before, which empty text has to clear.
    config->layoutString("", 0, 0, layout);
    EXPECT_TRUE(layout.glyphs.empty());
    EXPECT_EQ(layout.width, 0);
}

TEST(TextBMFont, BreaksLinesAndAlignsThem) {
    EngineBMFontConfiguration* config = EngineBMFontConfiguration::create(kFont);
    ASSERT_NE(config, nullptr);
    EngineBMFontConfiguration::TextLayout layout;

    // "C" is 11 wide, "CC" 22: a line width of 25 holds two, the third wraps.
    config->layoutString("CC C", 25, EngineBMFontConfiguration::kAlignLeft, layout);
    // The space at the break counts for neither line: 11 + 11 = 22, then 11. The block itself
    // reports the given line width of 25, not its widest line.
    ASSERT_EQ(layout.lineWidths, (std::vector<int>{22, 11}));
    EXPECT_EQ(layout.width, 25);
    EXPECT_EQ(layout.height, 32);
    EXPECT_FLOAT_EQ(layout.glyphs[2].x, 0);
    EXPECT_EQ(layout.glyphs[2].line, 1);
    EXPECT_FLOAT_EQ(layout.glyphs[2].y, 16);

    struct Case {
        int alignment;
        float secondLineX;
    };
    // The 11 wide second line has 25 - 11 = 14 to spare, so left gives 0, centre 7 and right 14.
    // The unknown alignment 7 is expected to act as centre.
    for (Case c : {Case{0, 0}, Case{1, 7}, Case{2, 14}, Case{7, 7}}) {
        config->layoutString("CC\nC", 25, c.alignment, layout);
        ASSERT_EQ(layout.glyphs.size(), 3u);
        EXPECT_FLOAT_EQ(layout.glyphs[2].x, c.secondLineX) << c.alignment;
    }
    // Without a line width the block is as wide as its widest line.
    config->layoutString("CC\nC", 0, EngineBMFontConfiguration::kAlignRight, layout);
    EXPECT_EQ(layout.width, 22);
    EXPECT_FLOAT_EQ(layout.glyphs[2].x, 11);

    // A word longer than the line is cut inside.
    config->layoutString("CCCC", 25, 0, layout);
    // Two glyphs take 22 and a third would reach 33, so the cut comes after the second.
    EXPECT_EQ(layout.lineWidths, (std::vector<int>{22, 22}));
}

TEST(TextBMFont, RefusesBrokenFilesAndSkipsBadChars) {
    EXPECT_NE(parse(kMinimal), nullptr);
    EXPECT_EQ(parse(kMinimal)->getPageFile(0), "/fonts/p.png");
    EXPECT_EQ(parse("page id=0 file=\"p.png\"\n"), nullptr);                    // no common
    EXPECT_EQ(parse("common lineHeight=10 pages=1\n"), nullptr);                // no page
    EXPECT_EQ(parse("common lineHeight=0\npage id=0 file=a.png\n"), nullptr);   // no height
    EXPECT_EQ(parse("common lineHeight=1x\npage id=0 file=a.png\n"), nullptr);  // bad number
    // Too large for a 32-bit int: it has to count as a bad number, not wrap to some value that
    // fits.
    EXPECT_EQ(parse("common lineHeight=99999999999\npage id=0 file=a.png\n"), nullptr);
    EXPECT_EQ(parse("common lineHeight=8\npage id=-1 file=a.png\n"), nullptr);
    EXPECT_EQ(parse("BMF\x03binary"), nullptr);
    EXPECT_EQ(parse("<?xml version=\"1.0\"?><font/>"), nullptr);
    EXPECT_EQ(EngineBMFontConfiguration::create(kData + "fnt_missing.fnt"), nullptr);

    // Only id 65 survives. The others have a negative x, page 3 when there is one page, id 1114112
    // (0x110000, one past the last Unicode code point), a width that is no number, and no id at
    // all. A kerning line without an amount, an unknown line type and CRLF endings must not make
    // the whole parse fail.
    EngineBMFontConfiguration* config = parse(std::string(kMinimal) +
                                              "char id=65 x=0 y=0 width=4 height=4 xadvance=5\n"
                                              "char id=66 x=-1 y=0 width=4 height=4 xadvance=5\n"
                                              "char id=67 x=0 y=0 width=4 height=4 page=3\n"
                                              "char id=1114112 x=0 y=0 width=1 height=1\n"
                                              "char id=68 x=0 y=0 width=z height=4\n"
                                              "char x=0 y=0 width=1 height=1\n"
                                              "kerning first=65 second=65\r\n"
                                              "somethingnew a=1 b=\"two words\"\r\n");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getChars().size(), 1u);
    EXPECT_NE(config->getChar('A'), nullptr);
}

TEST(TextBMFont, CacheSharesOneParseUntilPurged) {
    EngineBMFontConfiguration* a = EngineBMFontConfiguration::cachedConfiguration(kFont);
    EngineBMFontConfiguration* b = EngineBMFontConfiguration::cachedConfiguration(kFont);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // This reference is what keeps the entry through the first purge. After the release below, the
    // second purge may destroy the object, so neither a nor b may be used from there on.
    a->retain();
    EngineBMFontConfiguration::removeUnusedConfigurations();
    EXPECT_EQ(EngineBMFontConfiguration::cachedConfiguration(kFont), a);  // still in use
    a->release();
    EngineBMFontConfiguration::removeUnusedConfigurations();
    EXPECT_EQ(EngineBMFontConfiguration::cachedConfiguration(kData + "fnt_missing.fnt"), nullptr);
}

// Extreme values are dropped at parse time, before layout can add them up. The damage stays local
// where it can: a bad char or kerning line costs only itself.
TEST(TextBMFont, RefusesAbsurdMetrics) {
    // Each char line is skipped alone; the font keeps its sane glyph "A".
    const char* skipped[] = {
        "char id=66 x=0 y=0 width=4 height=4 xadvance=2147483647\n",
        "char id=66 x=0 y=0 width=4 height=4 xadvance=-2147483647\n",
        "char id=66 x=0 y=0 width=4 height=4 xoffset=2000000000 xadvance=5\n",
        "char id=66 x=0 y=0 width=4 height=4 yoffset=-2000000000 xadvance=5\n",
        "char id=66 x=0 y=0 width=2000000000 height=4 xadvance=5\n",
        "char id=66 x=0 y=0 width=4 height=2000000000 xadvance=5\n",
        "char id=66 x=2000000000 y=0 width=4 height=4 xadvance=5\n",
    };
    for (const char* line : skipped) {
        SCOPED_TRACE(line);
        EngineBMFontConfiguration* config =
            parse(std::string(kMinimal) + "char id=65 x=0 y=0 width=4 height=4 xadvance=5\n" +
                  line + "kerning first=65 second=65 amount=-2000000000\n");
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->getChar('B'), nullptr);
        EXPECT_NE(config->getChar('A'), nullptr);
        EXPECT_EQ(config->getKerning('A', 'A'), 0) << "an absurd kerning pair is dropped";
    }
    // Line height and base apply to the whole font, so a value out of range refuses the file.
    EXPECT_EQ(parse("common lineHeight=2000000000\npage id=0 file=a.png\n"), nullptr);
    EXPECT_EQ(parse("common lineHeight=8 base=-2000000000\npage id=0 file=a.png\n"), nullptr);
}

TEST(TextBMFont, LongTextsOfTheWidestGlyphsStayInRange) {
    // 40000 advances of 65536 pass INT_MAX: the pen saturates instead of wrapping.
    EngineBMFontConfiguration* config =
        parse(std::string(kMinimal) +
              "char id=65 x=0 y=0 width=4 height=4 xoffset=65536 xadvance=65536\n"
              "kerning first=65 second=65 amount=65536\n");
    ASSERT_NE(config, nullptr);
    const std::string text(40000, 'A');
    for (int alignment : {0, 1, 2}) {
        SCOPED_TRACE(alignment);
        EngineBMFontConfiguration::TextLayout layout;
        config->layoutString(text + "\n" + text, 0, alignment, layout);
        ASSERT_EQ(layout.lineWidths.size(), 2u);
        EXPECT_GT(layout.width, 0);
        EXPECT_GT(layout.lineWidths[0], 0);
        // The newline places no glyph, so only the two runs of 40000 count.
        EXPECT_EQ(layout.glyphs.size(), 2 * text.size());
        float previous = -1;
        for (size_t i = 0; i < text.size(); ++i) {
            // Not strictly greater, because glyphs placed after the pen saturates share one
            // position. A wrapped pen would turn negative and fail here. Only the first line is
            // walked, since the second starts again at the left.
            EXPECT_GE(layout.glyphs[i].x, previous) << "glyph " << i;
            previous = layout.glyphs[i].x;
        }
        // A narrow line width breaks every glyph onto a line of its own.
        config->layoutString(text.substr(0, 100), 1, alignment, layout);
        EXPECT_EQ(layout.lineWidths.size(), 100u);
        EXPECT_GT(layout.height, 0);
    }
}
