/*
 * Checks font lookup, line breaking, alignment, bitmap formats and the face cache of the shared
 * text rasterizer. Most tests render short strings with the installed DejaVu fonts and compare
 * sizes or measure where the ink lies, since exact pixels may vary between font library builds.
 * layoutText gives line ranges and metrics alone, while renderText also fills a bitmap, and
 * several tests hold one against the other. The rasterizer and the file utilities are shared
 * objects, so tests have to reset the state they depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/EngineFileUtils.h"
#include "engine/EngineTextRasterizer.h"

using namespace engine;

namespace {

const std::string kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";
const std::string kSans = kDejaVuDir + "DejaVuSans.ttf";
// U+2588 FULL BLOCK: one solid box whose ink is easy to locate.
const std::string kBlock = "\xE2\x96\x88";

// The start values are an inverted box: the first inked pixel replaces all four, and maxX stays at
// -1 if there is none. Check empty() before using the midpoints, which mean nothing for an empty
// box.
struct InkBox {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
    float midX() const { return (minX + maxX) / 2.0f; }
    float midY() const { return (minY + maxY) / 2.0f; }
};

InkBox inkOf(const EngineTextBitmap& b) {
    InkBox box;
    for (unsigned int y = 0; y < b.height; ++y) {
        for (unsigned int x = 0; x < b.width; ++x) {
            // Counts only pixels more than half covered, so faint anti-aliased edges do not widen
            // the box. Row 0 is the top of the bitmap, which the alignment checks rely on.
            if (b.alphaAt(x, y) > 128) {
                box.minX = std::min<int>(box.minX, x);
                box.minY = std::min<int>(box.minY, y);
                box.maxX = std::max<int>(box.maxX, x);
                box.maxY = std::max<int>(box.maxY, y);
            }
        }
    }
    return box;
}

class TextRasterizerTest : public ::testing::Test {
  protected:
    // The package root belongs to the shared file utilities, so a root set by one test would
    // otherwise change font lookup in the next.
    void TearDown() override { EngineFileUtils::sharedFileUtils()->setPackageRoot(""); }
    EngineTextRasterizer* r = EngineTextRasterizer::sharedRasterizer();
};

// A line is a half-open byte range into the source text: begin is included, end is not.
std::string lineText(const std::string& text, const EngineTextRasterizer::Line& line) {
    return text.substr(line.begin, line.end - line.begin);
}

}  // namespace

TEST_F(TextRasterizerTest, FindsFontsByFamilyAndByFile) {
    EXPECT_EQ(r->resolveFontPath("DejaVu Sans"), kSans);
    EXPECT_EQ(r->resolveFontPath(kSans), kSans);
    // A family that is not installed still gets the best match.
    EXPECT_FALSE(r->resolveFontPath("Arial").empty());
    EXPECT_FALSE(r->resolveFontPath("Helvetica-Bold").empty());

    // A relative file name is looked up under the package root, so the bare name resolves only
    // after this call.
    EngineFileUtils::sharedFileUtils()->setPackageRoot(kDejaVuDir);
    EXPECT_EQ(r->resolveFontPath("DejaVuSansMono.ttf"), kDejaVuDir + "DejaVuSansMono.ttf");

    // A named file must exist; no silent fallback to another font.
    EXPECT_EQ(r->resolveFontPath("fonts/missing.ttf"), "");
    EngineTextBitmap out;
    EXPECT_FALSE(r->renderText("abc", "fonts/missing.ttf", 20, 0, 0, 0x33,
                               EngineTextBitmap::kFormatA8, out));
}

// The high digit of a code picks the vertical place (1 top, 2 bottom, 3 middle) and the low digit
// the horizontal one (1 left, 2 right, 3 centre). Each digit falls back by itself: 0x14 keeps its
// top and only its unknown 4 becomes centre.
TEST_F(TextRasterizerTest, NineAlignmentsPlaceTheGlyphBox) {
    struct Case {
        int code;
        char vertical;    // t, b, m
        char horizontal;  // l, r, c
    };
    const Case cases[] = {
        {0x11, 't', 'l'},
        {0x12, 't', 'r'},
        {0x13, 't', 'c'},
        {0x21, 'b', 'l'},
        {0x22, 'b', 'r'},
        {0x23, 'b', 'c'},
        {0x31, 'm', 'l'},
        {0x32, 'm', 'r'},
        {0x33, 'm', 'c'},
        // Codes outside the nine count as middle / centre.
        {0x05, 'm', 'c'},
        {0x44, 'm', 'c'},
        {0x14, 't', 'c'},
    };
    // The box is much larger than a 20 size glyph, so the nine positions are far enough apart to
    // tell from each other.
    const unsigned int W = 100, H = 80;
    for (const Case& c : cases) {
        EngineTextBitmap out;
        ASSERT_TRUE(r->renderText(kBlock, "DejaVu Sans", 20, W, H, c.code,
                                  EngineTextBitmap::kFormatA8, out));
        ASSERT_EQ(out.width, W);
        ASSERT_EQ(out.height, H);
        InkBox ink = inkOf(out);
        ASSERT_FALSE(ink.empty());
        // Guards the edge checks below: ink stretched across the 100 wide box would touch both
        // sides and pass as left and as right.
        EXPECT_LT(ink.maxX - ink.minX, 30) << std::hex << c.code;
        switch (c.horizontal) {
            case 'l':
                EXPECT_LE(ink.minX, 1) << std::hex << c.code;
                break;
            case 'r':
                // The last column is 99, so 98 is accepted too. W is unsigned; the cast keeps the
                // comparison between signed values.
                EXPECT_GE(ink.maxX, int(W) - 2) << std::hex << c.code;
                break;
            default:
                EXPECT_NEAR(ink.midX(), W / 2.0, 2) << std::hex << c.code;
                break;
        }
        switch (c.vertical) {
            case 't':
                EXPECT_LE(ink.minY, 1) << std::hex << c.code;
                break;
            case 'b':
                EXPECT_GE(ink.maxY, int(H) - 2) << std::hex << c.code;
                break;
            default:
                EXPECT_NEAR(ink.midY(), H / 2.0, 2) << std::hex << c.code;
                break;
        }
    }
}

TEST_F(TextRasterizerTest, SizeComesFromTheTextUnlessGiven) {
    EngineTextRasterizer::Layout one, two;
    ASSERT_TRUE(r->layoutText("Hg", "DejaVu Sans", 20, 0, one));
    ASSERT_EQ(one.lines.size(), 1u);
    // The descender is negative, measured downwards from the baseline, so subtracting it adds the
    // part below the line.
    EXPECT_EQ(one.height, one.ascender - one.descender);
    EXPECT_GT(one.ascender, 10);
    EXPECT_LT(one.descender, 0);

    EngineTextBitmap out;
    ASSERT_TRUE(
        r->renderText("Hg", "DejaVu Sans", 20, 0, 0, 0x33, EngineTextBitmap::kFormatA8, out));
    EXPECT_EQ(int(out.width), one.width);
    EXPECT_EQ(int(out.height), one.height);
    InkBox ink = inkOf(out);
    EXPECT_LE(ink.minX, 3);                    // H starts near the left edge
    EXPECT_GE(ink.maxY, int(out.height) - 2);  // g reaches down to the descender

    ASSERT_TRUE(r->layoutText("Hg\nHg", "DejaVu Sans", 20, 0, two));
    // A further line adds lineHeight, the distance between baselines, and not another ascender
    // plus descender, which need not be the same.
    EXPECT_EQ(two.height, one.height + two.lineHeight);
    EXPECT_EQ(two.width, one.width);

    EngineTextBitmap wide;
    ASSERT_TRUE(r->renderText("Hg Hg Hg", "DejaVu Sans", 20, 0, 0, 0x33,
                              EngineTextBitmap::kFormatA8, wide));
    EXPECT_GT(wide.width, 2 * out.width);
    EXPECT_EQ(wide.height, out.height);

    // A larger size makes a larger text.
    EngineTextBitmap big;
    ASSERT_TRUE(
        r->renderText("Hg", "DejaVu Sans", 40, 0, 0, 0x33, EngineTextBitmap::kFormatA8, big));
    // The size doubles from 20 to 40; the tolerance allows for metrics rounded to whole pixels at
    // each size.
    EXPECT_NEAR(big.height, 2.0 * out.height, 3);

    // Only a width given: the height is the wrapped text's.
    EngineTextBitmap boxed;
    ASSERT_TRUE(r->renderText("Hg Hg Hg", "DejaVu Sans", 20, one.width + 2, 0, 0x11,
                              EngineTextBitmap::kFormatA8, boxed));
    EXPECT_EQ(int(boxed.width), one.width + 2);
    // The box has room for one "Hg" and 2 pixels more, so each of the three words gets its own
    // line: one full height plus two line steps.
    EXPECT_EQ(int(boxed.height), one.height + 2 * one.lineHeight);
}

TEST_F(TextRasterizerTest, WrapsAtSpacesAndInsideOverlongWords) {
    EngineTextRasterizer::Layout probe;
    // Same-letter words, so that every pair of words has the same width.
    ASSERT_TRUE(r->layoutText("aaa aaa", "DejaVu Sans", 20, 0, probe));
    // The exact width of two words is the edge case: at this width they must share a line, and one
    // pixel less must part them.
    const unsigned int twoWords = probe.width;

    struct Case {
        std::string text;
        unsigned int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"aaa aaa aaa", twoWords, {"aaa aaa", "aaa"}},
        {"aaa aaa aaa", twoWords - 1, {"aaa", "aaa", "aaa"}},
        // Runs of spaces at a break are dropped, leading spaces of the text kept.
        {"aaa aaa    aaa", twoWords, {"aaa aaa", "aaa"}},
        {"aaa    aaa aaa", twoWords - 1, {"aaa", "aaa", "aaa"}},
        {"  aaa", 0, {"  aaa"}},
        {"aaa bbb ccc", 0, {"aaa bbb ccc"}},
        // Newlines always break; empty paragraphs are empty lines.
        {"aaa\n\nbbb", 0, {"aaa", "", "bbb"}},
        {"aaa\r\nbbb", 0, {"aaa", "bbb"}},
    };
    for (const Case& c : cases) {
        EngineTextRasterizer::Layout layout;
        ASSERT_TRUE(r->layoutText(c.text, "DejaVu Sans", 20, c.width, layout));
        std::vector<std::string> got;
        for (const auto& line : layout.lines) {
            got.push_back(lineText(c.text, line));
            // A width of 0 means no wrapping, so there is no limit to check.
            if (c.width > 0) {
                EXPECT_LE(line.width, int(c.width)) << c.text;
            }
        }
        EXPECT_EQ(got.size(), c.lines.size()) << c.text;
        // The size check above does not stop the test, so the loop stays within the shorter list.
        for (std::size_t i = 0; i < std::min(got.size(), c.lines.size()); ++i) {
            // "\r" stays inside a line's byte range but is not drawn.
            std::string g = got[i];
            if (!g.empty() && g.back() == '\r') {
                g.pop_back();
            }
            EXPECT_EQ(g, c.lines[i]) << c.text << " line " << i;
        }
    }

    // A word wider than the line is cut where it overflows, and no ink leaves the box.
    const std::string longWord = "abcdefghijklmnop";
    EngineTextRasterizer::Layout cut;
    ASSERT_TRUE(r->layoutText(longWord, "DejaVu Sans", 20, 40, cut));
    ASSERT_GT(cut.lines.size(), 3u);
    std::string joined;
    for (const auto& line : cut.lines) {
        // Each line has to take at least one byte, or the cutting would never finish.
        EXPECT_GT(line.end, line.begin);
        EXPECT_LE(line.width, 40);
        joined += lineText(longWord, line);
    }
    // Joining the ranges must give back the word, which shows that no cut loses or repeats a byte.
    EXPECT_EQ(joined, longWord);
    EngineTextBitmap out;
    ASSERT_TRUE(
        r->renderText(longWord, "DejaVu Sans", 20, 40, 0, 0x11, EngineTextBitmap::kFormatA8, out));
    EXPECT_EQ(out.width, 40u);
    EXPECT_EQ(int(out.height), cut.height);

    // A width narrower than one character still makes progress, one character a line.
    EngineTextRasterizer::Layout narrow;
    ASSERT_TRUE(r->layoutText("abc", "DejaVu Sans", 20, 1, narrow));
    // One pixel is too narrow for any of the letters, so the lines may exceed the width here and
    // only their number is checked.
    EXPECT_EQ(narrow.lines.size(), 3u);
}

TEST_F(TextRasterizerTest, EmptyTextBadSizesAndHugeBitmaps) {
    EngineTextBitmap out;
    // Empty text is a success with an empty bitmap, not an error, so callers have to expect a true
    // result with no pixels.
    EXPECT_TRUE(r->renderText("", "DejaVu Sans", 20, 0, 0, 0x33, EngineTextBitmap::kFormatA8, out));
    EXPECT_EQ(out.width, 0u);
    EXPECT_EQ(out.height, 0u);
    EXPECT_TRUE(out.pixels.empty());
    // Only spaces take no width without dimensions.
    EXPECT_TRUE(
        r->renderText("\n", "DejaVu Sans", 20, 0, 0, 0x33, EngineTextBitmap::kFormatA8, out));
    EXPECT_EQ(out.width, 0u);
    EXPECT_TRUE(out.pixels.empty());

    // NAN compares false with everything, so a check such as size <= 0 alone would let it through.
    // The huge value tests the upper limit.
    for (float size : {0.0f, -3.0f, NAN, 1e9f}) {
        EXPECT_FALSE(
            r->renderText("a", "DejaVu Sans", size, 0, 0, 0x33, EngineTextBitmap::kFormatA8, out))
            << size;
    }
    // The width alone is over the limit here; the height of 10 is harmless. A refused call must
    // leave no pixels in the bitmap.
    EXPECT_FALSE(
        r->renderText("a", "DejaVu Sans", 20, 20000, 10, 0x33, EngineTextBitmap::kFormatA8, out));
    EXPECT_TRUE(out.pixels.empty());
}

// White multiplied by its coverage has four equal bytes: coverage 100 gives 100, 100, 100, 100,
// where plain white would give 255, 255, 255, 100. The alpha byte must also match the A8 rendering
// of the same text.
TEST_F(TextRasterizerTest, RgbaIsPremultipliedWhite) {
    EngineTextBitmap a8, rgba;
    ASSERT_TRUE(
        r->renderText("Ag", "DejaVu Sans", 16, 0, 0, 0x33, EngineTextBitmap::kFormatA8, a8));
    ASSERT_TRUE(r->renderText("Ag", "DejaVu Sans", 16, 0, 0, 0x33,
                              EngineTextBitmap::kFormatRGBA8888, rgba));
    // An ASSERT, because the loop reads four RGBA bytes for each A8 byte.
    ASSERT_EQ(rgba.pixels.size(), a8.pixels.size() * 4);
    int partial = 0;
    for (std::size_t i = 0; i < a8.pixels.size(); ++i) {
        const uint8_t* p = &rgba.pixels[i * 4];
        EXPECT_EQ(p[3], a8.pixels[i]);
        EXPECT_TRUE(p[0] == p[3] && p[1] == p[3] && p[2] == p[3]);
        partial += p[3] > 0 && p[3] < 255;
    }
    EXPECT_GT(partial, 0);  // anti-aliased edges
}

TEST_F(TextRasterizerTest, CachesFacesByFileAndSurvivesBadText) {
    // Earlier tests may have left faces in the shared rasterizer, and the counts below need to
    // start from zero.
    r->purgeCache();
    EXPECT_EQ(r->cachedFaceCount(), 0u);
    EngineTextBitmap out;
    ASSERT_TRUE(
        r->renderText("a", "DejaVu Sans", 12, 0, 0, 0x33, EngineTextBitmap::kFormatA8, out));
    ASSERT_TRUE(r->renderText("b", kSans, 30, 0, 0, 0x33, EngineTextBitmap::kFormatA8, out));
    // A family name and a file path that resolve to the same font share one face, even at sizes 12
    // and 30, so neither the requested name nor the size makes a new entry.
    EXPECT_EQ(r->cachedFaceCount(), 1u);
    ASSERT_TRUE(
        r->renderText("b", "DejaVu Sans Mono", 30, 0, 0, 0x33, EngineTextBitmap::kFormatA8, out));
    EXPECT_EQ(r->cachedFaceCount(), 2u);

    // Broken UTF-8 draws replacement glyphs, it neither fails nor reads past the text.
    ASSERT_TRUE(r->renderText("a\xE4\xB8", "DejaVu Sans", 20, 0, 0, 0x33,
                              EngineTextBitmap::kFormatA8, out));
    EXPECT_FALSE(inkOf(out).empty());
}
