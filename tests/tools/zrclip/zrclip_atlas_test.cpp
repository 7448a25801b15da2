// zrclip atlas: every image is found back at its frame rectangle, byte for byte, through the
// texture index and the engine's sprite-sheet reader; pages stay powers of two within the
// largest size, and an image larger than a page is refused by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "ZrClipTestSupport.h"
#include "engine/EngineDictionary.h"
#include "engine/EnginePlistReader.h"
#include "engine/EngineString.h"
#include "zrclip/AtlasPacker.h"

namespace {

namespace fs = std::filesystem;
using engine::EngineDictionary;

// The name is the path relative to the packed folder, which is also the frame name the texture
// index is asked for later.
struct Source {
    std::string name;
    clip::ImageFile image;
};

// Sizes and transparent borders of every kind, a picture with nothing in it, and one in a
// sub-folder.
std::vector<Source> writeSources(const std::string& dir) {
    // With i from 0 to 39 the widths take each value from 5 to 44 once and the heights run from 3
    // to 32. The border is at most 3 pixels and at most a third of the shorter side, so some
    // picture is left inside. For i = 7 the image is 14x4 with a border of min(3, 4 / 3) = 1,
    // leaving 12x2 visible.
    std::vector<Source> sources;
    for (int i = 0; i < 40; ++i) {
        int w = 5 + (i * 7) % 40;
        int h = 3 + (i * 13) % 30;
        sources.push_back({"img" + std::to_string(i) + ".png",
                           cliptest::patternImage(w, h, i, std::min(i % 4, std::min(w, h) / 3))});
    }
    // A border of 5 on a 10x10 image leaves the pattern loops nothing to fill, so every pixel
    // stays transparent.
    sources.push_back({"empty.png", cliptest::patternImage(10, 10, 0, 5)});
    sources.push_back({"sub/deep.png", cliptest::patternImage(17, 9, 77)});
    for (const Source& s : sources) {
        cliptest::savePng(s.image, dir + "/" + s.name);
    }
    return sources;
}

EngineDictionary* readSheet(const std::string& path) {
    return engine::EnginePlistReader::dictionaryFromText(tooltest::readFile(path), path);
}

// One way of running the packer. The padding and trim fields are what the test expects of the
// output and must agree with args; an empty args relies on the tool's defaults.
struct Options {
    const char* name;
    std::vector<std::string> args;
    int padding;
    bool trim;
};

class AtlasPacking : public ::testing::TestWithParam<Options> {};

// Packs the sources, then works backwards from what the game would load: frame name to sheet,
// sheet to frame rectangle and page image, and from there to the pixels, which are compared with
// the source image still in memory.
TEST_P(AtlasPacking, EveryImageIsFoundBackAtItsFrameByteForByte) {
    const Options& o = GetParam();
    std::string scratch = tooltest::makeScratchDir("atlas");
    std::vector<Source> sources = writeSources(scratch + "/icons");
    std::vector<std::string> args = o.args;
    // The small page limit forces several pages, so the lookup from a frame to its sheet is tested
    // with more than one answer.
    args.insert(args.end(), {"--max-size", "128", "atlas", scratch + "/icons", scratch + "/out"});
    tooltest::ToolRun run = tooltest::runProgram(cliptest::zrclipPath(), args, scratch);
    ASSERT_EQ(run.code, 0) << run.err;
    // Pages and fill are reported.
    EXPECT_NE(run.err.find("page 1/"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("% filled"), std::string::npos) << run.err;

    // The index files are named after the packed folder, hence "icons" as the library.
    cliptest::LoadedContent loaded(scratch + "/out", "icons");
    EXPECT_EQ(loaded.textures.frameNameToTextureListNameDict.size(), sources.size());
    // 42 images of up to 44x32 do not fit one 128x128 page.
    EXPECT_GT(loaded.textures.plistNameVec.size(), 1u);

    std::map<std::string, std::vector<engine::EngineRect>> placed;
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        std::string sheetName;
        ASSERT_TRUE(loaded.textures.getTextureListNameByFrameName(s.name.c_str(), &sheetName));
        EngineDictionary* sheet = readSheet(scratch + "/out/" + sheetName);
        ASSERT_NE(sheet, nullptr);
        auto* frames = dynamic_cast<EngineDictionary*>(sheet->objectForKey("frames"));
        auto* meta = dynamic_cast<EngineDictionary*>(sheet->objectForKey("metadata"));
        ASSERT_NE(frames, nullptr);
        ASSERT_NE(meta, nullptr);
        auto* frame = dynamic_cast<EngineDictionary*>(frames->objectForKey(s.name));
        ASSERT_NE(frame, nullptr);
        engine::EngineRect rect;
        engine::EnginePoint offset;
        engine::EngineSize sourceSize;
        ASSERT_TRUE(engine::EngineRect::fromString(frame->valueForKey("frame"), rect));
        ASSERT_TRUE(engine::EnginePoint::fromString(frame->valueForKey("offset"), offset));
        ASSERT_TRUE(engine::EngineSize::fromString(frame->valueForKey("sourceSize"), sourceSize));
        EXPECT_EQ(frame->valueForKey("rotated"), "false");
        EXPECT_EQ(sourceSize, engine::EngineSize(float(s.image.width), float(s.image.height)));

        clip::ImageFile page;
        std::string error;
        std::string pagePath = scratch + "/out/" + meta->valueForKey("textureFileName");
        ASSERT_TRUE(page.load(pagePath, error)) << error;
        EXPECT_LE(page.width, 128);
        // A power of two has a single bit set, so it shares none with the number below it: 128 &
        // 127 is 0, while 96 & 95 is 64.
        EXPECT_EQ(page.width & (page.width - 1), 0) << "not a power of two";
        EXPECT_EQ(page.height & (page.height - 1), 0) << "not a power of two";
        int x = int(rect.origin.x), y = int(rect.origin.y);
        int w = int(rect.size.width), h = int(rect.size.height);
        ASSERT_LE(x + w, page.width);
        ASSERT_LE(y + h, page.height);
        if (!o.trim) {
            EXPECT_EQ(w, s.image.width);
            EXPECT_EQ(h, s.image.height);
        }
        // Where the trimmed picture lay in the source, from the offset (y up) and sizes.
        float tx = (s.image.width - w) / 2.0f + offset.x;
        // The offset runs from the centre of the source to the centre of the trimmed picture. A
        // 14x4 source trimmed evenly to 12x2 has offset 0,0 and so starts at (14 - 12) / 2 = 1
        // across and (4 - 2) / 2 = 1 down. The y term is subtracted because image rows count
        // downwards.
        float ty = (s.image.height - h) / 2.0f - offset.y;
        // The start must fall on a whole pixel: where source and trimmed size differ by an odd
        // number, the offset has to carry the missing half.
        ASSERT_EQ(tx, std::floor(tx));
        ASSERT_EQ(ty, std::floor(ty));
        for (int row = 0; row < h; ++row) {
            // Compared row by row, since a row of the page is usually longer than a row of the
            // frame; four bytes make one pixel.
            ASSERT_EQ(std::memcmp(page.pixel(x, y + row), s.image.pixel(int(tx), int(ty) + row),
                                  size_t(w) * 4),
                      0)
                << "row " << row;
        }
        // What trimming left out showed nothing.
        for (int sy = 0; sy < s.image.height; ++sy) {
            for (int sx = 0; sx < s.image.width; ++sx) {
                // Without trimming the frame covers the whole source, so no pixel counts as
                // outside and this loop has nothing to object to.
                bool inside = sx >= tx && sx < tx + w && sy >= ty && sy < ty + h;
                if (!inside) {
                    ASSERT_EQ(s.image.pixel(sx, sy)[3], 0) << sx << "," << sy;
                }
            }
        }
        // Grouped by page file, because rectangles on different pages may share coordinates.
        placed[pagePath].push_back(rect);
    }
    // Frames of a page keep the padding between them.
    for (const auto& [page, rects] : placed) {
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const engine::EngineRect& a = rects[i];
                const engine::EngineRect& b = rects[j];
                // Two frames are apart when a gap of at least the padding lies between them along
                // one axis. With padding 2, a frame at x 0 that is 14 wide allows a right-hand
                // neighbour from x 16; with padding 0 the edges may touch.
                bool apart = a.origin.x + a.size.width + o.padding <= b.origin.x ||
                             b.origin.x + b.size.width + o.padding <= a.origin.x ||
                             a.origin.y + a.size.height + o.padding <= b.origin.y ||
                             b.origin.y + b.size.height + o.padding <= a.origin.y;
                EXPECT_TRUE(apart) << page << ": frames " << i << " and " << j << " overlap";
            }
        }
    }
    fs::remove_all(scratch);
}

// The case names become part of the test names, where gtest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, AtlasPacking,
    ::testing::Values(Options{"trimmed_and_padded", {}, 2, true},
                      Options{"whole_and_tight", {"--no-trim", "--padding", "0"}, 0, false}),
    [](const ::testing::TestParamInfo<Options>& info) { return std::string(info.param.name); });

// One side over the limit is enough: 200x20 fails on its width although its height fits. The small
// image beside it would fit, yet no output may appear for it either.
TEST(Atlas, AnImageLargerThanAPageIsRefusedByName) {
    std::string scratch = tooltest::makeScratchDir("atlas");
    cliptest::savePng(cliptest::patternImage(16, 16, 1), scratch + "/in/small.png");
    cliptest::savePng(cliptest::patternImage(200, 20, 2), scratch + "/in/big.png");
    tooltest::ToolRun run = tooltest::runProgram(
        cliptest::zrclipPath(), {"--max-size", "128", "atlas", scratch + "/in", scratch + "/out"},
        scratch);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(scratch + "/in/big.png: 200x20"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("at most 128x128"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(scratch + "/out"));
    // Nothing is left beside it either.
    for (const auto& entry : fs::directory_iterator(scratch)) {
        EXPECT_EQ(entry.path().filename().string().find(".out."), std::string::npos)
            << entry.path();
    }
    fs::remove_all(scratch);
}

// Four 16x16 squares without padding cover exactly 32x32, so the page must come down from the
// limit of 1024 to that size and be completely filled.
TEST(AtlasPacker, ShrinksTheLastPageToWhatItHolds) {
    clip::AtlasPacker packer(1024, 0);
    std::vector<clip::AtlasPacker::Size> sizes(4, {16, 16});
    std::vector<clip::AtlasPacker::Placement> placements;
    std::vector<clip::AtlasPacker::Page> pages;
    int oversized = -1;
    ASSERT_TRUE(packer.pack(sizes, placements, pages, oversized));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 32);
    EXPECT_EQ(pages[0].height, 32);
    EXPECT_DOUBLE_EQ(clip::AtlasPacker::fillRatio(pages), 1.0);

    // One pixel over the limit makes packing fail, and oversized then gives the zero-based index
    // of the culprit, here the fifth entry.
    sizes.push_back({1025, 1});
    EXPECT_FALSE(packer.pack(sizes, placements, pages, oversized));
    EXPECT_EQ(oversized, 4);
}

}  // namespace
