// The demo content, built from its description at build time by zrclip_add_content: loaded
// through the core as a game loads it, and shown by zrclip inspect.
#include <gtest/gtest.h>

#include "ZrClipTestSupport.h"

namespace {

// Checks the built demo library from two sides. The first test loads it in process and walks from
// symbol to layer to key frame to element, resolving name ids through the loaded content. The
// second runs the zrclip program on four files of the same folder and searches its printed text.
// Both read this one folder and change nothing in it.
const std::string kDemo = ZRCLIP_DEMO_DIR;

// Gives null when the index is past the last key frame or when that key frame holds no element or
// several, so a test can assert several results at once. The layer pointer itself is dereferenced
// unchecked, so callers assert the symbol and its layer count first.
const velk::ZrMovieClipElementInfo* onlyElement(const velk::ZrMovieClipLayerInfo* layer,
                                                size_t keyFrame) {
    if (keyFrame >= layer->keyFrames.size() || layer->keyFrames[keyFrame]->elements.size() != 1) {
        return nullptr;
    }
    return layer->keyFrames[keyFrame]->elements[0];
}

TEST(DemoContent, LoadsAsTheGameLoadsIt) {
    cliptest::LoadedContent demo(kDemo, "demo");
    // A button finds its looks by the instance names "normal" and "down".
    velk::ZrMovieClipSymbolInfo* button = demo.symbol("PlayButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->frameCount, 1);
    EXPECT_EQ(button->width, 120);
    // Fatal on a mismatch, because layers 0 to 2 are indexed right after it.
    ASSERT_EQ(button->layers.size(), 3u);
    const velk::ZrMovieClipElementInfo* caption = onlyElement(button->layers[0], 0);
    const velk::ZrMovieClipElementInfo* down = onlyElement(button->layers[1], 0);
    const velk::ZrMovieClipElementInfo* normal = onlyElement(button->layers[2], 0);
    ASSERT_TRUE(caption && down && normal);
    EXPECT_EQ(caption->type, velk::kZrElementText);
    EXPECT_EQ(demo.instanceName(down->instanceNameId), "down");
    EXPECT_EQ(demo.instanceName(normal->instanceNameId), "normal");
    EXPECT_EQ(normal->type, velk::kZrElementMovieClip);
    // A nested symbol is referred to by the id of its library name, so equal ids prove that the
    // button shows this very plate.
    EXPECT_EQ(normal->libNameId, demo.libId("BreathingPlate"));

    // The eased plate is a still key frame per frame; the star a linear tween, twice.
    velk::ZrMovieClipSymbolInfo* plate = demo.symbol("BreathingPlate");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->layers[0]->keyFrames.size(), 20u);
    velk::ZrMovieClipSymbolInfo* star = demo.symbol("SpinningStar");
    ASSERT_NE(star, nullptr);
    ASSERT_EQ(star->layers[0]->keyFrames.size(), 3u);
    // The end index is the frame a tween runs to: the first key frame tweens to 12, the second to
    // 23, and the last has -1 because nothing follows it.
    EXPECT_EQ(star->layers[0]->keyFrames[0]->motionEndFrameIndex, 12);
    EXPECT_EQ(star->layers[0]->keyFrames[1]->motionEndFrameIndex, 23);
    EXPECT_EQ(star->layers[0]->keyFrames[2]->motionEndFrameIndex, -1);

    for (const char* frame : {"button_up.png", "button_down.png", "star.png"}) {
        std::string atlas;
        EXPECT_TRUE(demo.textures.getTextureListNameByFrameName(frame, &atlas)) << frame;
        EXPECT_EQ(atlas, "demo.atlas0.plist");
    }
}

TEST(DemoContent, InspectShowsWhatTheDescriptionSays) {
    std::string scratch = tooltest::makeScratchDir("inspect");
    tooltest::ToolRun library =
        tooltest::runProgram(cliptest::zrclipPath(), {"inspect", kDemo + "/demo.plist"}, scratch);
    ASSERT_EQ(library.code, 0) << library.err;
    // Each entry is searched for on its own, so their order in the output is not checked, but
    // leading spaces count. The bounds follow from the star: 24 pixels at scale 2 are 12 points,
    // centred on {0,60}, which gives a corner at {-6,54}.
    for (const char* line :
         {"symbol library, pix 1, 3 symbols",
          "symbol BreathingPlate: 20 frames at 24 fps, size 0x0, 1 layer, labels start=0 "
          "widest=10",
          "symbol PlayButton: 1 frame at 24 fps, size 120x40, 3 layers",
          "      clip BreathingPlate as normal at {0,0}",
          "    frame 0: 1 element (1 bitmap), tween to frame 12",
          "      bitmap star.png at {0,60} rotation 180 alpha 0.6 image star.png",
          "  bounds {{-6,54},{12,12}}"}) {
        EXPECT_NE(library.out.find(line), std::string::npos) << line << "\n" << library.out;
    }
    // The same subcommand reports on an atlas page when it is given the image instead of a plist.
    tooltest::ToolRun page = tooltest::runProgram(cliptest::zrclipPath(),
                                                  {"inspect", kDemo + "/demo.atlas0.png"}, scratch);
    ASSERT_EQ(page.code, 0) << page.err;
    EXPECT_NE(page.out.find("atlas page demo.atlas0.png 64x64, 3 frames"), std::string::npos)
        << page.out;
    EXPECT_NE(page.out.find("star.png {{"), std::string::npos) << page.out;
    EXPECT_NE(page.out.find("source {24,24}"), std::string::npos) << page.out;
    tooltest::ToolRun textures = tooltest::runProgram(
        cliptest::zrclipPath(), {"inspect", kDemo + "/demo.textures.plist"}, scratch);
    EXPECT_NE(textures.out.find("texture index, 1 atlas, 3 frames"), std::string::npos)
        << textures.out;
    tooltest::ToolRun symbols = tooltest::runProgram(
        cliptest::zrclipPath(), {"inspect", kDemo + "/demo.symbols.plist"}, scratch);
    // The names are one string here, so their order matters too.
    EXPECT_NE(symbols.out.find("demo: 3 symbols PlayButton BreathingPlate SpinningStar"),
              std::string::npos)
        << symbols.out;
    std::filesystem::remove_all(scratch);
}

}  // namespace
