// zrclip build, loaded back: every element kind and tween property of a description comes
// out of the core's loaders as the description gave it, field by field.
#include <gtest/gtest.h>

#include <functional>

#include "ZrClipTestSupport.h"
#include "zrclip/ClipBuilder.h"

namespace {

using engine::EnginePoint;
using engine::EngineRect;

/// An element as the loader should give it back.
struct Want {
    // Kind number of the loaded element. The cases pair 1 with clip, 2 bitmap, 3 shape, 4 text, 6
    // sprite, 7 button, 8 rect, 9 number, 10 input and 11 particle; expectElement picks its extra
    // checks by it.
    int type = 2;
    std::string libName;
    std::string instance;  // "" for none
    // Has the opposite sign of the description's depth: "depth": 3 loads as -3.
    int depth = 0;
    EnginePoint position;
    EnginePoint pivot;
    // These defaults are what a description that leaves the keys out must load as, so a case
    // states only what it changes.
    float scaleX = 1, scaleY = 1, rotation = 0, skewX = 0, skewY = 0, alpha = 1;
    // In points as shown on stage; expectElement doubles them before comparing with the loaded
    // element.
    float width = 0, height = 0;
    EngineRect rect;
    // Compared for bitmaps only; it stays the image's name even when the element has a name of its
    // own.
    std::string sourceName;
    std::string text, font;
    // Size, black colour and align 0 are also what a text without those keys loads as; the colour
    // tween case relies on it.
    float fontSize = 12;
    engine::EngineColor3B color{0, 0, 0};
    int align = 0;
    std::string fnt;  // below asset/fnt/
    float fntScale = 0;
    std::string particle;
    // A particle without "particleType" loads as 1, as "fx2" shows.
    int particleType = 1;
};

// One loaded key frame. A tween that is written out frame by frame needs an entry here for each
// frame.
struct WantKeyFrame {
    int start;
    // Frame at which a linear tween ends, or -1 for a key frame that stands still.
    int motionEnd;
    std::vector<Want> elements;
};

/// One description: extra top-level keys, extra keys of the symbol "S", the key frames of its
/// one layer; and what the loader should give back.
struct Case {
    // Also becomes the test's name, so it must stay unique once its spaces and punctuation are
    // replaced by underscores.
    const char* name;
    // Pasted straight after the opening brace, so text that is not empty must end with a comma.
    // The same holds for symbolKeys.
    std::string top;
    std::string symbolKeys;
    // The objects alone, separated by commas; descriptionText adds the brackets around them.
    std::string keyFrames;
    std::vector<WantKeyFrame> want;
};

// GoogleTest finds this by argument lookup and prints a failing parameter by its name instead of
// dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The change runs last, after the defaults for a.png are in place, so it can override any of them.
Want bitmapA(std::function<void(Want&)> change = nullptr) {
    Want w;
    w.type = 2;
    // Without a "name" key a bitmap goes into the library under its image's name.
    w.libName = w.sourceName = "a.png";
    // a.png is 8x6 pixels, drawn for a content scale of 2 unless the description says else.
    w.width = 4;
    w.height = 3;
    w.rect = EngineRect(0, 0, 4, 3);
    if (change) {
        change(w);
    }
    return w;
}

// Unlike bitmapA this sets no size or rect: they stay zero unless the change fills them in.
Want kind(int type, const char* libName, std::function<void(Want&)> change = nullptr) {
    Want w;
    w.type = type;
    w.libName = libName;
    if (change) {
        change(w);
    }
    return w;
}

// Each expectation lists the loaded key frames in order and names just the differences from the
// defaults of Want, bitmapA and kind.
std::vector<Case> cases() {
    return {
        {"bitmap with every common property",
         "",
         "",
         R"({"frame": 0, "elements": [{"kind": "bitmap", "image": "a.png", "instance": "hero",
             "position": [10.5, -20], "pivot": [4, 2], "scale": [2, 0.5], "rotation": 30,
             "alpha": 0.35, "depth": 3}]})",
         {{0, -1, {bitmapA([](Want& w) {
               w.instance = "hero";
               w.position = EnginePoint(10.5f, -20);
               w.pivot = EnginePoint(4, 2);
               w.scaleX = 2;
               w.scaleY = 0.5f;
               w.rotation = 30;
               w.alpha = 0.35f;
               // The sign is turned round on the way through the file.
               w.depth = -3;
           })}}}},
        {"skew without rotation keeps the scale",
         "",
         "",
         R"({"frame": 0, "elements": [{"kind": "bitmap", "image": "a.png", "name": "tilted",
             "skew": [10, -5], "scale": 1.5, "size": [4, 3]}]})",
         {{0, -1, {bitmapA([](Want& w) {
               // An explicit name replaces the library name, while sourceName keeps pointing at
               // a.png.
               w.libName = "tilted";
               w.skewX = 10;
               w.skewY = -5;
               // A single number for "scale" applies to both axes.
               w.scaleX = w.scaleY = 1.5f;
               w.width = 4;
               w.height = 3;
               w.rect = EngineRect(0, 0, 4, 3);
           })}}}},
        {"pix 2 doubles the file's units, not the loaded ones",
         R"("pix": 2,)",
         "",
         R"({"frame": 0, "elements": [{"kind": "bitmap", "image": "a.png",
             "position": [50, 25], "pivot": [1, 2]}]})",
         {{0, -1, {bitmapA([](Want& w) {
               // The same numbers as in the description: whatever pix does to the file's units is
               // undone by the time the element is loaded.
               w.position = EnginePoint(50, 25);
               w.pivot = EnginePoint(1, 2);
           })}}}},
        {"imageScale 1 takes the image's pixels as points",
         R"("imageScale": 1,)",
         "",
         R"({"frame": 0, "elements": [{"kind": "bitmap", "image": "a.png"}]})",
         {{0, -1, {bitmapA([](Want& w) {
               // Twice the usual 4x3, since the 8x6 pixels are no longer halved.
               w.width = 8;
               w.height = 6;
               w.rect = EngineRect(0, 0, 8, 6);
           })}}}},
        {"nested symbols as clip, sprite and button",
         "",
         "",
         R"({"frame": 0, "elements": [{"kind": "clip", "symbol": "Inner", "instance": "a"},
             {"kind": "sprite", "symbol": "Inner2", "position": [1, 2]},
             {"kind": "button", "symbol": "Inner3", "size": [30, 10]}]})",
         {{0,
           -1,
           {kind(1, "Inner", [](Want& w) { w.instance = "a"; }),
            kind(6, "Inner2", [](Want& w) { w.position = EnginePoint(1, 2); }),
            kind(7, "Inner3",
                 [](Want& w) {
                     w.width = 30;
                     w.height = 10;
                     // A "size" also gives the rect, starting at the origin.
                     w.rect = EngineRect(0, 0, 30, 10);
                 })}}}},
        {"shape and rect",
         "",
         "",
         R"({"frame": 0, "elements": [{"kind": "shape", "name": "blob", "alpha": 0.5},
             {"kind": "rect", "name": "hit", "instance": "hit", "rect": [2, 4, 6, 8]}]})",
         {{0,
           -1,
           {kind(3, "blob", [](Want& w) { w.alpha = 0.5f; }), kind(8, "hit",
                                                                   [](Want& w) {
                                                                       w.instance = "hit";
                                                                       // An explicit rect keeps its own origin and leaves
                                                                       // width and height at zero.
                                                                       w.rect =
                                                                           EngineRect(2, 4, 6, 8);
                                                                   })}}}},
        {"text, number text and input text",
         R"("pix": 2,)",
         "",
         R"({"frame": 0, "elements": [
             {"kind": "text", "name": "title", "text": "Hello", "font": "DejaVu Sans",
              "fontSize": 14.5, "color": [10, 20, 255], "align": 2, "rect": [0, 0, 80, 20]},
             {"kind": "number", "name": "score", "text": "0", "fnt": "digits.fnt",
              "fntScale": 1.5, "fontSize": 20, "color": [255, 255, 255]},
             {"kind": "input", "name": "nameField", "text": "your name", "font": "Sans"}]})",
         {{0,
           -1,
           {kind(4, "title",
                 [](Want& w) {
                     w.text = "Hello";
                     w.font = "DejaVu Sans";
                     // With pix 2 in this case, font size and rect still come back in the
                     // description's units.
                     w.fontSize = 14.5f;
                     w.color = {10, 20, 255};
                     w.align = 2;
                     w.rect = EngineRect(0, 0, 80, 20);
                 }),
            kind(9, "score",
                 [](Want& w) {
                     w.text = "0";
                     // Only the file name; expectElement puts the folder in front of it.
                     w.fnt = "digits.fnt";
                     w.fntScale = 1.5f;
                     w.fontSize = 20;
                     w.color = {255, 255, 255};
                 }),
            kind(10, "nameField",
                 [](Want& w) {
                     w.text = "your name";
                     w.font = "Sans";
                 })}}}},
        {"particles",
         "",
         "",
         R"({"frame": 0, "elements": [{"kind": "particle", "name": "fx", "particle": "fire",
             "particleType": 2}, {"kind": "particle", "name": "fx2", "particle": "smoke"}]})",
         {{0,
           -1,
           {kind(11, "fx",
                 [](Want& w) {
                     w.particle = "fire";
                     w.particleType = 2;
                 }),
            kind(11, "fx2", [](Want& w) { w.particle = "smoke"; })}}}},
        {"frame labels place key frames",
         "",
         R"("labels": {"go": 3, "end": 7},)",
         R"({"frame": 0, "elements": []}, {"frame": "go", "elements": []},
            {"frame": "end", "elements": []})",
         {{0, -1, {}}, {3, -1, {}}, {7, -1, {}}}},
        {"a linear tween of position, scale, rotation and alpha",
         "",
         "",
         R"({"frame": 0, "tween": true, "elements": [{"kind": "bitmap", "image": "a.png"}]},
            {"frame": 10, "elements": [{"kind": "bitmap", "image": "a.png",
             "position": [100, 50], "scale": [2, 3], "rotation": 90, "alpha": 0.5}]})",
         {{0, 10, {bitmapA()}}, {10, -1, {bitmapA([](Want& w) {
                                     // A linear tween stays a tween: two key frames are loaded,
                                     // the first pointing at frame 10, and none in between.
                                     w.position = EnginePoint(100, 50);
                                     w.scaleX = 2;
                                     w.scaleY = 3;
                                     w.rotation = 90;
                                     w.alpha = 0.5f;
                                 })}}}},
        {"an eased tween becomes a key frame per frame",
         "",
         "",
         R"({"frame": 0, "tween": "easeIn", "elements": [{"kind": "bitmap", "image": "a.png"}]},
            {"frame": 4, "elements": [{"kind": "bitmap", "image": "a.png",
             "position": [16, 0], "alpha": 0}]})",
         {{0, -1, {bitmapA()}},
          {1, -1, {bitmapA([](Want& w) {
               // easeIn squares the elapsed share: at frame 1 of 4 it is 1/16, and 16 * 1/16 = 1.
               w.position = EnginePoint(1, 0);
               w.alpha = 0.94f;  // 1 - 1/16, kept to whole percents
           })}},
          {2, -1, {bitmapA([](Want& w) {
               w.position = EnginePoint(4, 0);
               // Frame 2 of 4 gives 4/16, so alpha is 1 - 0.25.
               w.alpha = 0.75f;
           })}},
          {3, -1, {bitmapA([](Want& w) {
               w.position = EnginePoint(9, 0);
               // 1 - 9/16 is 0.4375, which rounds to 44 percent.
               w.alpha = 0.44f;
           })}},
          {4, -1, {bitmapA([](Want& w) {
               w.position = EnginePoint(16, 0);
               w.alpha = 0;
           })}}}},
        {"a colour tween of a text is written frame by frame",
         "",
         "",
         R"({"frame": 0, "tween": true, "elements": [{"kind": "text", "name": "t"}]},
            {"frame": 2, "elements": [{"kind": "text", "name": "t", "color": [200, 100, 50]}]})",
         {{0, -1, {kind(4, "t")}},
          {1,
           -1,
           {kind(4, "t",
                 [](Want& w) {
                     // Halfway from the default black to 200, 100, 50. Though the tween is linear,
                     // the key frames carry -1 as their end.
                     w.color = {100, 50, 25};
                 })}},
          {2,
           -1,
           {kind(4, "t",
                 [](Want& w) {
                     w.color = {200, 100, 50};
                 })}}}},
        {"an eased rotation goes the short way round",
         "",
         "",
         R"({"frame": 0, "tween": "easeOut", "elements": [{"kind": "bitmap", "image": "a.png",
             "rotation": 170}]},
            {"frame": 2, "elements": [{"kind": "bitmap", "image": "a.png", "rotation": -170}]})",
         {{0, -1, {bitmapA([](Want& w) { w.rotation = 170; })}},
          {1, -1, {bitmapA([](Want& w) { w.rotation = 185; })}},
          {2, -1, {bitmapA([](Want& w) { w.rotation = -170; })}}}},
    };
}

// Wraps a case's fragments into a whole description. Symbol S has 12 frames, enough for the
// highest key frame used, which is 10. The Inner symbols exist so that clip, sprite and button
// elements have something to refer to.
std::string descriptionText(const Case& c) {
    return "{" + c.top + R"( "library": "t", "images": "images", "symbols": {
        "S": {)" +
           c.symbolKeys + R"( "frameCount": 12, "layers": [{"keyFrames": [)" + c.keyFrames +
           R"(]}]},
        "Inner": {"layers": [{"keyFrames": [{"frame": 0}]}]},
        "Inner2": {"layers": []}, "Inner3": {"layers": []}}})";
}

// Compares the common fields first, then those of the subclass that belongs to the expected type.
// The folder is the build output, needed because font paths are loaded with it in front.
void expectElement(cliptest::LoadedContent& loaded, const velk::ZrMovieClipElementInfo* got,
                   const Want& w, const std::string& folder) {
    // Leaves room for decimal fractions such as 0.35, which a float cannot hold exactly.
    const float eps = 1e-4f;
    EXPECT_EQ(got->type, w.type);
    EXPECT_EQ(loaded.libName(got->libNameId), w.libName);
    if (w.instance.empty()) {
        // No instance name is marked by id -1 rather than by an empty string.
        EXPECT_EQ(got->instanceNameId, -1);
    } else {
        EXPECT_EQ(loaded.instanceName(got->instanceNameId), w.instance);
    }
    EXPECT_EQ(got->depth, w.depth);
    EXPECT_NEAR(got->position.x, w.position.x, eps);
    EXPECT_NEAR(got->position.y, w.position.y, eps);
    EXPECT_NEAR(got->transformationPoint.x, w.pivot.x, eps);
    EXPECT_NEAR(got->transformationPoint.y, w.pivot.y, eps);
    EXPECT_NEAR(got->scaleX, w.scaleX, eps);
    EXPECT_NEAR(got->scaleY, w.scaleY, eps);
    // Compared as plain numbers, not modulo 360. In the easeOut case the turn from 170 to -170
    // goes 20 degrees forward; halfway in time it has covered three quarters, so 170 + 15 = 185 is
    // expected, while the last key frame keeps -170 as written.
    EXPECT_NEAR(got->rotation, w.rotation, eps);
    EXPECT_NEAR(got->skewX, w.skewX, eps);
    EXPECT_NEAR(got->skewY, w.skewY, eps);
    EXPECT_NEAR(got->alpha, w.alpha, eps);
    // The file holds twice the size: the player shows half of it.
    EXPECT_NEAR(got->width, 2 * w.width, eps);
    EXPECT_NEAR(got->height, 2 * w.height, eps);
    EXPECT_EQ(got->rect, w.rect);
    // The three kinds that refer to another symbol.
    if (w.type == 1 || w.type == 6 || w.type == 7) {
        // The nested symbol is the one registered under the element's library name.
        EXPECT_EQ(got->libNameId, loaded.libId(w.libName.c_str()));
        EXPECT_NE(loaded.registry.getOneSymbolInfo(got->libNameId), nullptr);
    }
    if (w.type == 2) {
        auto* bitmap = static_cast<const velk::ZrMovieClipBitmapElementInfo*>(got);
        EXPECT_EQ(bitmap->sourceName, w.sourceName);
        // The image must also be reachable through the texture index, not just named by the
        // element.
        EXPECT_TRUE(loaded.textures.haveFrame(w.sourceName.c_str()));
    }
    // Text, number and input share these fields; number has two more, checked below.
    if (w.type == 4 || w.type == 9 || w.type == 10) {
        auto* text = static_cast<const velk::ZrMovieClipTextElementInfo*>(got);
        EXPECT_EQ(text->text, w.text);
        EXPECT_EQ(text->fontName, w.font);
        EXPECT_NEAR(text->fontSize, w.fontSize, eps);
        EXPECT_EQ(text->textColor, w.color);
        EXPECT_EQ(text->alignmentType, w.align);
    }
    if (w.type == 9) {
        auto* number = static_cast<const velk::ZrMovieClipNumberTextElementInfo*>(got);
        // The loader gives back a full path below the build folder, for example
        // out/asset/fnt/digits.fnt.
        EXPECT_EQ(number->fntFile, folder + "/asset/fnt/" + w.fnt);
        EXPECT_NEAR(number->fntScale, w.fntScale, eps);
    }
    if (w.type == 11) {
        auto* particle = static_cast<const velk::ZrMovieClipParticleElementInfo*>(got);
        EXPECT_EQ(particle->particle, w.particle);
        EXPECT_EQ(particle->particleType, w.particleType);
    }
}

// Holds no state; it only turns every Case into a test of its own.
class RoundTrip : public ::testing::TestWithParam<Case> {};

// Writes an image and a description to a scratch folder, builds them in process with ClipBuilder,
// loads the result and compares it key frame by key frame.
TEST_P(RoundTrip, LoadsAsDescribed) {
    const Case& c = GetParam();
    std::string scratch = tooltest::makeScratchDir("roundtrip");
    // Stops before an empty path would turn the file names below into ones at the root of the file
    // system.
    ASSERT_FALSE(scratch.empty());
    // The 8x6 size is what bitmapA's expected 4x3 is derived from.
    cliptest::savePng(cliptest::patternImage(8, 6, 1), scratch + "/images/a.png");
    tooltest::writeFile(scratch + "/t.json", descriptionText(c));
    std::string out = scratch + "/out";
    clip::Progress quiet(true);
    clip::ClipBuilder builder(quiet);
    std::string error;
    ASSERT_TRUE(builder.build(scratch + "/t.json", out, error)) << error;

    cliptest::LoadedContent loaded(out, "t");
    velk::ZrMovieClipSymbolInfo* s = loaded.symbol("S");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frameCount, 12);
    // The description sets no frame rate, so this is the default.
    EXPECT_EQ(s->frameRate, 24);
    ASSERT_EQ(s->layers.size(), 1u);
    // The layer has no count of its own in the description and takes the symbol's.
    EXPECT_EQ(s->layers[0]->frameCount, 12);
    const auto& keys = s->layers[0]->keyFrames;
    // Must be fatal, because the loop indexes both lists with the same k; the element count below
    // is fatal for the same reason.
    ASSERT_EQ(keys.size(), c.want.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        // Adds the key frame's number to each failure in this pass, including those raised inside
        // expectElement.
        SCOPED_TRACE("key frame " + std::to_string(k));
        EXPECT_EQ(keys[k]->startFrame, c.want[k].start);
        EXPECT_EQ(keys[k]->motionEndFrameIndex, c.want[k].motionEnd);
        ASSERT_EQ(keys[k]->elements.size(), c.want[k].elements.size());
        for (size_t e = 0; e < keys[k]->elements.size(); ++e) {
            SCOPED_TRACE("element " + std::to_string(e));
            expectElement(loaded, keys[k]->elements[e], c.want[k].elements[e], out);
        }
    }
    std::filesystem::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, RoundTrip, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 // GoogleTest accepts only letters, digits and underscores in
                                 // these names, so "shape and rect" becomes shape_and_rect. The
                                 // cast is needed because isalnum is undefined for negative
                                 // values.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

}  // namespace
