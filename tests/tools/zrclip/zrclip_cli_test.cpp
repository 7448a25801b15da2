// zrclip's command line: a clear error for every bad description, naming the file, the line
// and the place in it; nothing written, and an earlier output left as it was, on failure.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ZrClipTestSupport.h"

namespace {

namespace fs = std::filesystem;

// A smallest description that builds. It relies on images/a.png lying beside t.json, which the
// fixture writes, and its library name "t" becomes the prefix of the output files.
const char* kGood = R"({
  "library": "t",
  "images": "images",
  "symbols": {
    "S": { "layers": [ { "keyFrames": [
      { "frame": 0, "elements": [ { "kind": "bitmap", "image": "a.png" } ] } ] } ] }
  }
})";

// One faulty description. The name must be unique and made of letters, digits and underscores,
// since it ends up in the test name.
struct BadDescription {
    const char* name;
    const char* text;
    /// Expected in the message, after "t.json:".
    std::vector<std::string> says;
};

// Places are written line:column, both counted from 1, so re-indenting a text here changes the
// numbers expected of it. Where a key's value is at fault the place is usually that value, as in
// 2:13 for the 7 of "frame": 7. An unknown symbol, a missing image or a clashing name is reported
// at the opening brace of its element, and a missing key at the object that lacks it, as 1:1 for
// "symbols".
std::vector<BadDescription> badDescriptions() {
    // Each text has one fault, so that the message can be tied to it. Frame numbers start at 0, so
    // a frameCount of 5 allows 0 to 4, and both 7 and 9 lie outside. The syntax and duplicate key
    // cases check only the line, and the case of symbols containing each other checks the chain of
    // names instead of a place.
    return {
        {"syntax", "{\n  \"symbols\": {\n    \"S\": ]\n}", {"3:", "Syntax error"}},
        {"unknown_symbol",
         R"({"symbols": {
  "S": {"layers": [{"keyFrames": [{"frame": 0, "elements": [
    {"kind": "clip", "symbol": "Nope"}]}]}]}}})",
         {"3:5: symbols.S.layers[0].keyFrames[0].elements[0].symbol: unknown symbol \"Nope\""}},
        {"missing_image",
         R"({"images": "images", "symbols": {
  "S": {"layers": [{"keyFrames": [{"frame": 0, "elements": [
    {"kind": "bitmap", "image": "nope.png"}]}]}]}}})",
         {"3:5: symbols.S.layers[0].keyFrames[0].elements[0].image: missing image \"nope.png\""}},
        {"tween_across_element_counts",
         R"({"symbols": {"S": {"layers": [{"keyFrames": [
  {"frame": 0, "tween": true, "elements": [{"kind": "shape", "name": "a"}]},
  {"frame": 5, "elements": [{"kind": "shape", "name": "a"}, {"kind": "shape", "name": "b"}]}
]}]}}})",
         {"2:25: symbols.S.layers[0].keyFrames[0].tween: tween across different element counts: "
          "1 at frame 0, 2 at frame 5"}},
        {"tween_between_different_elements",
         R"({"symbols": {"S": {"layers": [{"keyFrames": [
  {"frame": 0, "tween": "easeIn", "elements": [{"kind": "shape", "name": "a"}]},
  {"frame": 5, "elements": [{"kind": "shape", "name": "b"}]}]}]}}})",
         {"2:25: symbols.S.layers[0].keyFrames[0].tween: tween between different elements"}},
        {"tween_without_end",
         R"({"symbols": {"S": {"layers": [{"keyFrames": [
  {"frame": 0, "tween": true, "elements": [{"kind": "shape"}]}]}]}}})",
         {"2:25: symbols.S.layers[0].keyFrames[0].tween: a tween needs a key frame after it"}},
        {"frame_out_of_range",
         R"({"symbols": {"S": {"frameCount": 5, "layers": [{"keyFrames": [
  {"frame": 7}]}]}}})",
         {"2:13: symbols.S.layers[0].keyFrames[0].frame: frame 7 out of range: the layer has 5 "
          "frames"}},
        {"label_out_of_range",
         R"({"symbols": {"S": {"frameCount": 5,
  "labels": {"end": 9}, "layers": []}}})",
         {"2:21: symbols.S.labels.end: frame 9 out of range"}},
        {"unknown_label",
         R"({"symbols": {"S": {"layers": [{"keyFrames": [
  {"frame": "go"}]}]}}})",
         {"2:13: symbols.S.layers[0].keyFrames[0].frame: unknown label \"go\""}},
        {"key_frames_out_of_order",
         R"({"symbols": {"S": {"layers": [{"keyFrames": [
  {"frame": 4}, {"frame": 4}]}]}}})",
         {"2:27: symbols.S.layers[0].keyFrames[1].frame: frame 4 does not come after"}},
        {"misspelt_key",
         R"({"symbols": {"S": {"layers": [{"keyFrames": [{"frame": 0,
  "elements": [{"kind": "shape", "positon": [1, 2]}]}]}]}}})",
         {"2:45: symbols.S.layers[0].keyFrames[0].elements[0].positon: unknown key"}},
        {"unknown_kind",
         R"({"symbols": {"S": {"layers": [{"keyFrames": [{"frame": 0,
  "elements": [{"kind": "sprocket"}]}]}]}}})",
         {"2:25: symbols.S.layers[0].keyFrames[0].elements[0].kind: unknown kind \"sprocket\""}},
        {"wrong_type",
         R"({"symbols": {"S": {"frameRate": "fast", "layers": []}}})",
         {"1:33: symbols.S.frameRate: should be a whole number"}},
        {"symbol_contains_itself",
         R"({"symbols": {
  "A": {"layers": [{"keyFrames": [{"frame": 0, "elements": [{"kind": "clip", "symbol": "B"}]}]}]},
  "B": {"layers": [{"keyFrames": [{"frame": 0, "elements": [{"kind": "sprite", "symbol": "A"}]}]}]}}})",
         {"symbol \"A\" contains itself: A -> B -> A"}},
        {"skew_with_rotation",
         R"({"symbols": {"S": {"layers": [{"keyFrames": [{"frame": 0,
  "elements": [{"kind": "shape", "rotation": 10, "skew": [5, 0]}]}]}]}}})",
         {"2:58: symbols.S.layers[0].keyFrames[0].elements[0].skew: skew and rotation cannot be "
          "combined"}},
        {"one_name_two_images",
         R"({"images": "images", "symbols": {"S": {"layers": [
  {"keyFrames": [{"frame": 0, "elements": [{"kind": "bitmap", "name": "bg", "image": "a.png"}]}]},
  {"keyFrames": [{"frame": 0, "elements": [{"kind": "bitmap", "name": "bg", "image": "b.png"}]}]}]}}})",
         {"3:44: symbols.S.layers[1].keyFrames[0].elements[0].name: \"bg\" is already the image "
          "\"a.png\" at 2:44: symbols.S.layers[0].keyFrames[0].elements[0]; one name shows one "
          "thing"}},
        {"duplicate_symbol",
         "{\"symbols\": {\n  \"S\": {\"layers\": []},\n  \"S\": {\"layers\": []}}}",
         {"3:", "Duplicate key: 'S'"}},
        {"no_symbols", R"({"library": "t"})", {"1:1: symbols: should be an object"}},
    };
}

// gtest finds this through argument-dependent lookup, so it must stay in the namespace of
// BadDescription. It makes the parameter show up by its name rather than as a dump of the bytes of
// the struct.
void PrintTo(const BadDescription& d, std::ostream* os) {
    *os << d.name;
}

// Gives each test its own folder with one image in it. TearDown removes the folder even when an
// ASSERT ended the test body early, so the tests here need no clean-up of their own.
class Scratch : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = tooltest::makeScratchDir("cli");
        cliptest::savePng(cliptest::patternImage(8, 8, 3), dir + "/images/a.png");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The captured output passes through files in the same folder, but runProgram deletes them
    // before it returns, so expectOnly does not meet them.
    tooltest::ToolRun zrclip(const std::vector<std::string>& args) {
        return tooltest::runProgram(cliptest::zrclipPath(), args, dir);
    }
    /// Every file below the folder with its bytes.
    std::map<std::string, std::string> contents(const std::string& folder) {
        // Keys are relative to the folder and the map is sorted, so two snapshots compare equal
        // exactly when names and bytes agree. Sub-folders get an entry as well.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            files[entry.path().lexically_relative(folder).string()] =
                tooltest::readFile(entry.path().string());
        }
        return files;
    }
    /// Nothing but the listed names in the scratch folder (no work folders left behind).
    void expectOnly(std::set<std::string> names) {
        // The names are taken by value so that the two inputs can be added here. The check goes
        // one way: an unexpected entry fails, a listed name that is absent does not.
        names.insert({"images", "t.json"});
        for (const auto& entry : fs::directory_iterator(dir)) {
            EXPECT_TRUE(names.count(entry.path().filename().string())) << entry.path();
        }
    }

    std::string dir;
};

// Scratch already derives from Test, so only the parameter interface is added; TestWithParam would
// bring in Test a second time.
class BadDescriptions : public Scratch, public ::testing::WithParamInterface<BadDescription> {};

TEST_P(BadDescriptions, FailWithTheirPlaceAndLeaveTheOutputAlone) {
    // An earlier output stays exactly as it was.
    tooltest::writeFile(dir + "/t.json", kGood);
    // This build has to succeed, or there would be no earlier output to compare with after the
    // failing one.
    ASSERT_EQ(zrclip({"--quiet", "build", dir + "/t.json", dir + "/out"}).code, 0);
    std::map<std::string, std::string> before = contents(dir + "/out");

    // The same description path and output folder are used again, so the failing run is one that
    // would have replaced the good output.
    tooltest::writeFile(dir + "/t.json", GetParam().text);
    tooltest::ToolRun run = zrclip({"build", dir + "/t.json", dir + "/out"});
    EXPECT_EQ(run.code, 1);
    // Each fragment is looked for on its own, anywhere in the message, so their order is not
    // checked.
    for (const std::string& text : GetParam().says) {
        EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    }
    EXPECT_NE(run.err.find("zrclip: " + dir + "/t.json:"), std::string::npos) << run.err;
    EXPECT_EQ(contents(dir + "/out"), before);
    expectOnly({"out"});
}

INSTANTIATE_TEST_SUITE_P(Errors, BadDescriptions, ::testing::ValuesIn(badDescriptions()),
                         [](const ::testing::TestParamInfo<BadDescription>& info) {
                             return std::string(info.param.name);
                         });

// The target exists and holds a file of someone else's. The tool must refuse although the
// description itself is good, and the file must keep its content.
TEST_F(Scratch, AFolderNotWrittenByZrclipIsNotReplaced) {
    tooltest::writeFile(dir + "/t.json", kGood);
    tooltest::writeFile(dir + "/mine/notes.txt", "keep me");
    tooltest::ToolRun run = zrclip({"build", dir + "/t.json", dir + "/mine"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("was not written by zrclip"), std::string::npos) << run.err;
    EXPECT_EQ(tooltest::readFile(dir + "/mine/notes.txt"), "keep me");
    expectOnly({"mine"});
}

TEST_F(Scratch, ARebuildReplacesTheWholeEarlierOutput) {
    tooltest::writeFile(dir + "/t.json", kGood);
    ASSERT_EQ(zrclip({"--quiet", "build", dir + "/t.json", dir + "/out"}).code, 0);
    std::string renamed = kGood;
    // The quotes belong to the search, so the 3 characters replaced are the library value \"t\" as
    // a whole and not some letter t elsewhere in the text.
    renamed.replace(renamed.find("\"t\""), 3, "\"u\"");
    tooltest::writeFile(dir + "/t.json", renamed);
    tooltest::ToolRun run = zrclip({"build", dir + "/t.json", dir + "/out"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::map<std::string, std::string> files = contents(dir + "/out");
    std::set<std::string> names;
    for (const auto& [name, bytes] : files) {
        names.insert(name);
    }
    // The library name prefixes the output files, so the second build shares almost no names with
    // the first. Comparing the whole set therefore shows any t.* file left over from it, which a
    // look for the new files alone would miss.
    EXPECT_EQ(names, (std::set<std::string>{".zrclip", "u.plist", "u.symbols.plist", "u.atlas0.png",
                                            "u.atlas0.plist", "u.textures.plist"}));
    // Progress went to standard error, nothing to standard output.
    EXPECT_NE(run.err.find("zrclip: reading " + dir + "/t.json"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("page 1/1"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    expectOnly({"out"});
}

// A shape needs no image, so there is no atlas page to write. The texture index must exist all the
// same, because the game loads it together with the symbol index; here it loads as an empty list
// while the symbol is still found.
TEST_F(Scratch, WithoutBitmapsTheTextureIndexIsStillWritten) {
    tooltest::writeFile(dir + "/t.json", R"({"library": "t", "symbols": {"S": {"layers": [
        {"keyFrames": [{"frame": 0, "elements": [{"kind": "shape"}]}]}]}}})");
    ASSERT_EQ(zrclip({"--quiet", "build", dir + "/t.json", dir + "/out"}).code, 0);
    std::set<std::string> names;
    for (const auto& [name, bytes] : contents(dir + "/out")) {
        names.insert(name);
    }
    EXPECT_EQ(names,
              (std::set<std::string>{".zrclip", "t.plist", "t.symbols.plist", "t.textures.plist"}));
    cliptest::LoadedContent loaded(dir + "/out", "t");
    EXPECT_NE(loaded.symbol("S"), nullptr);
    EXPECT_TRUE(loaded.textures.plistNameVec.empty());
}

// The output folder lies inside the folder being packed. On the second pass the page image from
// the first is already there, and the count must still be 1 image rather than 2.
TEST_F(Scratch, AnAtlasWrittenAmongItsImagesIsNotPackedAgain) {
    for (int run = 0; run < 2; ++run) {
        tooltest::ToolRun atlas = zrclip({"atlas", dir + "/images", dir + "/images/out"});
        ASSERT_EQ(atlas.code, 0) << atlas.err;
        EXPECT_NE(atlas.err.find("1 image, 1 atlas page"), std::string::npos) << atlas.err;
    }
}

// Exit code 2 stands for a wrong command line, 1 for input that was refused. No t.json is written
// in this test, so the cases that name it also show that the usage is judged before the
// description is read.
TEST_F(Scratch, WrongUsageExitsWithTwo) {
    // In order: no command, a missing output folder, an unknown command, a missing file, a page
    // size that is not a power of two, an atlas option given to build, and an unknown option.
    const std::vector<std::vector<std::string>> usages = {
        {},
        {"build", dir + "/t.json"},
        {"pack", "a", "b"},
        {"inspect"},
        {"--max-size", "100", "atlas", dir + "/images", dir + "/out"},
        {"--padding", "2", "build", dir + "/t.json", dir + "/out"},
        {"--bogus"},
    };
    for (const auto& args : usages) {
        tooltest::ToolRun run = zrclip(args);
        EXPECT_EQ(run.code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(run.err.find("Try 'zrclip --help'"), std::string::npos);
    }
    // Help that was asked for is a success and goes to standard output, whereas the usage errors
    // above go to standard error.
    tooltest::ToolRun help = zrclip({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("zrclip [--quiet] build DESCRIPTION OUTDIR"), std::string::npos);
}

// Three ways to be unreadable: a well-formed property list with foreign content, one cut off in
// the middle, and a file that does not exist. Each must end with code 1 and a message that carries
// the path it was given.
TEST_F(Scratch, InspectRefusesWhatItCannotRead) {
    tooltest::writeFile(
        dir + "/other.plist",
        "<plist version=\"1.0\"><dict><key>a</key><string>b</string></dict></plist>");
    tooltest::writeFile(dir + "/broken.plist", "<plist><dict>");
    for (const char* name : {"other.plist", "broken.plist", "absent.plist"}) {
        tooltest::ToolRun run = zrclip({"inspect", dir + "/" + name});
        EXPECT_EQ(run.code, 1) << name;
        EXPECT_NE(run.err.find(dir + "/" + name + ": "), std::string::npos) << run.err;
    }
}

}  // namespace
