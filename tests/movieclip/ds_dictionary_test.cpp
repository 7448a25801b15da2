// Property-list dictionary: reading every value kind, the text forms of points and rectangles,
// writing, key order and the behaviour after a failed load.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "movieclip/DS_Dictionary.h"

using engine::EnginePoint;
using engine::EngineRect;

namespace {

// Pins down how DS_Dictionary reads, writes, orders and fails, using fixed data files and files
// written to the build folder. The ValuesFile tests share one data file and run once for each of
// its two load methods, as set up by the instantiation at the end. Other tests fill a dictionary
// through its setters, save it, compare the text on disk and load it into a second dictionary.
// Tables of cases cover the static text parsers and the key comparison. Within a test the order of
// steps matters, since most expectations describe the state left by the change before them.
std::string dataPath(const char* name) {
    return std::string(ZR_TEST_SOURCE_DIR) + "/movieclip/data/" + name;
}

std::string outPath(const char* name) {
    return std::string(ZR_TEST_BINARY_DIR) + "/" + name;
}

// Reads in binary mode so that line ends are compared as written. A file that cannot be opened
// gives an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reaches the document to build what a file cannot hold (elements named "1" and "0").
class RawDictionary : public DS_Dictionary {
  public:
    // The value element gets no text, because the boolean getter goes by the name of the element.
    void appendRawPair(const char* key, const char* valueElement) {
        current().append_child("key").append_child(pugi::node_pcdata).set_value(key);
        current().append_child(valueElement);
    }
};

// Every reading test runs on both loads: the ordinary one and the one for readers only, which
// keeps each element's text in the element and must read the same.
class ValuesFile : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        const std::string path = dataPath("plist_values.plist");
        // The parameter picks the load. A fatal failure in SetUp keeps the test body from running,
        // so no test reads a dictionary that did not load.
        ASSERT_TRUE(GetParam() ? dict.loadRootSubDictFromFileToRead(path.c_str())
                               : dict.loadRootSubDictFromFile(path.c_str()));
    }
    // gtest builds a new fixture object for every test, so each one starts from its own load.
    DS_Dictionary dict;
};

}  // namespace

TEST_P(ValuesFile, ReadsScalarsByTypeAndSkipsPairsOfTheWrongType) {
    EXPECT_EQ(dict.getStringForKey("text"), "hello & world");
    // Markup inside a CDATA section comes back as plain characters, not as elements.
    EXPECT_EQ(dict.getStringForKey("cdata"), "<b>bold</b>");
    // The numeric getters can read the same value either way: as an integer 2.75 loses its
    // fraction and becomes 2, not 3.
    EXPECT_EQ(dict.getIntegerForKey("realNumber"), 2);
    EXPECT_FLOAT_EQ(dict.getFloatForKey("realNumber"), 2.75f);
    EXPECT_EQ(dict.getIntegerForKey("wholeNumber"), -42);
    EXPECT_FLOAT_EQ(dict.getFloatForKey("wholeNumber"), -42.0f);
    EXPECT_TRUE(dict.getBoolForKey("yes"));
    EXPECT_FALSE(dict.getBoolForKey("no"));
    // A string "true" is of the wrong type for a boolean: the default.
    EXPECT_FALSE(dict.getBoolForKey("textTrue"));
    // The first pair of that key whose value has the type the getter takes.
    EXPECT_EQ(dict.getStringForKey("twice"), "first as text");
    // The string pair under the same key comes first but is passed over, because it is not a
    // number.
    EXPECT_EQ(dict.getIntegerForKey("twice"), 12);
    // Wrong type and missing key: defaults, never a value of another kind.
    EXPECT_EQ(dict.getStringForKey("wholeNumber"), "");
    EXPECT_EQ(dict.getIntegerForKey("text"), 0);
    EXPECT_EQ(dict.getIntegerForKey("missing"), 0);
    EXPECT_EQ(dict.getFloatForKey("missing"), 0.0f);
    EXPECT_TRUE(dict.getStringArrayForKey("text").empty());
    // Out of range for an int: held at the limit rather than wrapped.
    EXPECT_EQ(dict.getIntegerForKey("hugeNumber"), 2147483647);
}

TEST(DSDictionary, ElementsNamedOneAndZeroReadAsBooleans) {
    // Such names are not well-formed XML, so only a document built in memory holds them.
    RawDictionary dict;
    // Both pairs go in before the first lookup, so no lookup sees the level while a pair is still
    // to come.
    dict.appendRawPair("on", "1");
    dict.appendRawPair("off", "0");
    EXPECT_TRUE(dict.getBoolForKey("on"));
    EXPECT_FALSE(dict.getBoolForKey("off"));
}

TEST_P(ValuesFile, ReadsPointsAndRectanglesAndRejectsMalformedOnes) {
    EXPECT_EQ(dict.getVec2ForKey("spacedPoint"), EnginePoint(12.5f, -3));
    // Three pieces, an empty piece or missing braces all give the default point. A missing key
    // does the same for the rectangle below, so the returned value alone does not tell a malformed
    // entry from an absent one.
    EXPECT_EQ(dict.getVec2ForKey("threePieces"), EnginePoint());
    EXPECT_EQ(dict.getVec2ForKey("emptyPiece"), EnginePoint());
    EXPECT_EQ(dict.getVec2ForKey("noBraces"), EnginePoint());
    EXPECT_EQ(dict.getRectForKey("rect"), EngineRect(0, 0, 64, 32));
    EXPECT_EQ(dict.getRectForKey("spacedRect"), EngineRect(1.5f, 2, 3, 4.25f));
    EXPECT_EQ(dict.getRectForKey("shortRect"), EngineRect());
    EXPECT_EQ(dict.getRectForKey("missing"), EngineRect());
}

TEST_P(ValuesFile, ReadsArraysAndDropsThemWhenOneItemIsMalformed) {
    EXPECT_EQ(dict.getVec2ArrayForKey("points"), (std::vector<EnginePoint>{{1, 2}, {3, 4}}));
    // One malformed item empties the whole result, the good items included, so a caller never gets
    // a shortened list whose positions have shifted.
    EXPECT_TRUE(dict.getVec2ArrayForKey("pointsBadSecond").empty());
    EXPECT_EQ(dict.getRectArrayForKey("rects"),
              (std::vector<EngineRect>{{1, 2, 3, 4}, {5, 6, 7, 8}}));
    EXPECT_TRUE(dict.getRectArrayForKey("rectsBadLast").empty());
    // Item texts whatever the item element is called; an empty element gives "".
    EXPECT_EQ(dict.getStringArrayForKey("mixedArray"),
              (std::vector<std::string>{"a", "2", "3.5", ""}));
}

TEST_P(ValuesFile, NavigatesNestedDictionaries) {
    // A step that fails, through a wrong type or a missing key, leaves the current level alone;
    // the root's text is still readable after both.
    EXPECT_FALSE(dict.stepIntoSubDictWithKey("notADict"));
    EXPECT_FALSE(dict.stepIntoSubDictWithKey("missing"));
    EXPECT_EQ(dict.getStringForKey("text"), "hello & world");

    dict.stepOutOfSubDict();  // at the root: nothing happens
    EXPECT_EQ(dict.getStringForKey("text"), "hello & world");

    ASSERT_TRUE(dict.stepIntoSubDictWithKey("outer"));
    EXPECT_EQ(dict.getStringForKey("name"), "outer");
    ASSERT_TRUE(dict.stepIntoSubDictWithKey("inner"));
    EXPECT_EQ(dict.getStringForKey("name"), "inner");
    // Goes up exactly one level, from inner to outer, not to the root.
    dict.stepOutOfSubDict();
    EXPECT_EQ(dict.getStringForKey("name"), "outer");
    ASSERT_TRUE(dict.stepIntoSubDictWithKey("inner"));
    // Called two levels down, this returns to the root in a single call.
    dict.stepBackToRootSubDict();
    EXPECT_EQ(dict.getStringForKey("text"), "hello & world");
    // Only the first <dict> of <plist> is the root.
    EXPECT_EQ(dict.getIndexOfKey("ignored"), -1);
}

TEST(DSDictionary, ListsFindsAndRemovesKeysByPosition) {
    DS_Dictionary dict;
    ASSERT_TRUE(dict.loadRootSubDictFromFile(dataPath("plist_keys.plist").c_str()));
    // a, b, a and a trailing key without a value, which still counts.
    EXPECT_EQ(dict.getNumKeys(), 4);
    EXPECT_EQ(dict.getAllKeys(), (std::vector<std::string>{"a", "b", "a", "trailing"}));
    EXPECT_EQ(dict.getKey(1), "b");
    EXPECT_EQ(dict.getKey(3), "trailing");
    // Positions run from 0 to 3 here. One past the end and a negative index both give an empty
    // key.
    EXPECT_EQ(dict.getKey(4), "");
    EXPECT_EQ(dict.getKey(-1), "");
    EXPECT_EQ(dict.getIndexOfKey("b"), 1);
    EXPECT_EQ(dict.getIndexOfKey("absent"), -1);

    dict.removeKey("a");  // the first pair only
    EXPECT_EQ(dict.getAllKeys(), (std::vector<std::string>{"b", "a", "trailing"}));
    // With the first pair gone, the same name now finds the second "a", whose value is "3".
    EXPECT_EQ(dict.getStringForKey("a"), "3");
    // The integer overload removes by position: of b, a and trailing it takes out the remaining
    // "a".
    dict.removeKey(1);
    EXPECT_EQ(dict.getAllKeys(), (std::vector<std::string>{"b", "trailing"}));
    dict.removeKey(7);  // out of range
    EXPECT_EQ(dict.getNumKeys(), 2);
    dict.removeAllKeys();
    EXPECT_EQ(dict.getNumKeys(), 0);
}

TEST(DSDictionary, AlphanumericOrder) {
    // One pair of keys with the result expected in each direction. Both flags false means that
    // neither key sorts before the other.
    struct Case {
        const char* a;
        const char* b;
        bool less;
        bool greater;
    };
    // For "x10" and "x9" the first digits decide, 1 against 9, so x10 comes first although its
    // number is larger. For "k12" and "k1" the first digits are equal, and the key with a digit
    // left over sorts later.
    const Case cases[] = {
        {"a1", "a2", true, false},
        {"item2", "b", true, false},       // strings with digits first
        {"x10", "x9", true, false},        // digit by digit, not by value
        {"Apple", "apple", false, false},  // case-insensitive
        {"abc1", "xyz1", false, false},    // text around the digits does not count
        {"k12", "k1", false, true},        // more digits sort later
        {"k1a", "k1B", true, false},       // then the text after the last digit
        {"caf\xc3\xa9", "cafe", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(alphaNumericallyLessThan(c.a, c.b), c.less) << c.a << " < " << c.b;
        // The swapped call is what tells "sorts after" from "ties": "abc1" and "xyz1" give false
        // both ways, while "k12" and "k1" give true once swapped.
        EXPECT_EQ(alphaNumericallyLessThan(c.b, c.a), c.greater) << c.b << " < " << c.a;
    }
    // Only the three ASCII digits count; the two bytes after them, both above 127, add nothing.
    EXPECT_EQ(ndigits("a1b22\xd9\xa3"), 3);
}

TEST(DSDictionary, TextForms) {
    std::vector<std::string> pieces;
    DS_Dictionary::split("a,,b", ",", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "", "b"}));
    // Emptied between calls, so that each expectation sees the pieces of one call only.
    pieces.clear();
    DS_Dictionary::split("ab", ",", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"ab"}));
    pieces.clear();
    // A delimiter of two characters is matched as a whole, and one at the very end yields a last,
    // empty piece.
    DS_Dictionary::split("a::b::", "::", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", ""}));

    // All six white-space characters go, inside the text as well as at its ends: space, tab,
    // newline, vertical tab, form feed and carriage return.
    EXPECT_EQ(DS_Dictionary::cleanStringWhiteSpace(" a\tb\nc\vd\fe\rf "), "abcdef");

    struct FormCase {
        const char* text;
        bool ok;
    };
    // The form needs one '{' followed by a '}' with exactly two non-empty pieces between them.
    // Text outside the braces is ignored, while a second opening brace or a third piece makes it
    // fail.
    const FormCase forms[] = {
        {"{1,2}", true},  {"x{1,2}y", true}, {"", false},       {"1,2", false},
        {"}1,2{", false}, {"{}", false},     {"{{1,2}", false}, {"{1,2,3}", false},
        {",2", false},    {"{,2}", false},   {"{1,}", false},
    };
    for (const FormCase& f : forms) {
        std::vector<std::string> out;
        EXPECT_EQ(DS_Dictionary::splitWithForm(f.text, out), f.ok) << f.text;
    }

    EnginePoint p(9, 9);
    EXPECT_TRUE(DS_Dictionary::vec2FromString(" { 1.5 , -2 } ", p));
    EXPECT_EQ(p, EnginePoint(1.5f, -2));
    // Without the blank this is "{12}", a single piece, so it is refused.
    EXPECT_FALSE(DS_Dictionary::vec2FromString("{1 2}", p));
    EXPECT_EQ(p, EnginePoint(1.5f, -2));  // untouched on failure

    // The rectangle is compared only when the text is expected to parse.
    struct RectCase {
        const char* text;
        bool ok;
        EngineRect rect;
    };
    const RectCase rects[] = {
        {"{{0,0},{64,32}}", true, {0, 0, 64, 32}},
        {"{{-1.5,2e1},{3,4}}", true, {-1.5f, 20, 3, 4}},
        {"{{0,0},{64,32}", false, {}},
        {"{{0,0}{64,32}}", false, {}},
        {"{{0,0},{64}}", false, {}},
        {"{0,0,64,32}", false, {}},
        {"}}}{", false, {}},
        {"", false, {}},
    };
    for (const RectCase& c : rects) {
        EngineRect r(7, 7, 7, 7);
        EXPECT_EQ(DS_Dictionary::rectFromString(c.text, r), c.ok) << c.text;
        // On failure the output must still hold the sevens it started with, which shows that
        // nothing is written before the whole text has been accepted.
        EXPECT_EQ(r, c.ok ? c.rect : EngineRect(7, 7, 7, 7)) << c.text;
    }
}

TEST(DSDictionary, NewDictionarySavesAsAnEmptyPropertyList) {
    DS_Dictionary dict;
    std::string path = outPath("ds_empty.plist");
    ASSERT_TRUE(dict.saveRootSubDictToFile(path.c_str()));
    // The exact text matters here: no encoding in the declaration, tabs for indentation, and an
    // empty root written as a self-closing element.
    EXPECT_EQ(readText(path),
              "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n\t<dict />\n</plist>\n");
    // A folder that does not exist makes the save return false.
    EXPECT_FALSE(dict.saveRootSubDictToFile("/nonexistent-folder/x.plist"));
}

TEST(DSDictionary, SettersWriteEveryKindAndReadBack) {
    DS_Dictionary dict;
    dict.setStringForKey("s", "a<b");
    dict.setIntegerForKey("i", -7);
    // These four floats show the text form of reals: six significant digits without trailing
    // zeros, and an exponent for a million. So 0.5 and 100 stay short, 1e6 becomes 1e+06, and pi
    // is cut to 3.14159.
    dict.setFloatForKey("half", 0.5f);
    dict.setFloatForKey("hundred", 100.0f);
    dict.setFloatForKey("million", 1e6f);
    dict.setFloatForKey("pi", 3.14159265f);
    dict.setBoolForKey("t", true);
    dict.setBoolForKey("f", false);
    dict.setVec2ForKey("p", EnginePoint(12.5f, -3));
    dict.setRectForKey("r", EngineRect(0, 0, 64, 32));
    dict.setStringArrayForKey("names", {"x", "y"});
    dict.setVec2ArrayForKey("ps", {{1, 2}, {3.5f, 4}});
    dict.setRectArrayForKey("rs", {{1, 2, 3, 4}});
    // An empty array is still written, as a pair with an empty <array /> element.
    dict.setStringArrayForKey("none", {});
    dict.setSubDictForKey("sub");
    // The setter only adds the dictionary; without this step "deep" would be written at the root.
    ASSERT_TRUE(dict.stepIntoSubDictWithKey("sub"));
    dict.setStringForKey("deep", "down");
    dict.stepBackToRootSubDict();

    std::string path = outPath("ds_setters.plist");
    ASSERT_TRUE(dict.saveRootSubDictToFile(path.c_str()));
    std::string text = readText(path);
    // Looks for fragments instead of comparing the whole file. Those that carry tabs and newlines
    // also fix the nesting depth, and "a&lt;b" shows that text is escaped on the way out.
    for (const char* expected :
         {"\t\t<key>s</key>\n\t\t<string>a&lt;b</string>\n", "<integer>-7</integer>",
          "<real>0.5</real>", "<real>100</real>", "<real>1e+06</real>", "<real>3.14159</real>",
          "<true />", "<false />", "<string>{12.5,-3}</string>", "<string>{{0,0},{64,32}}</string>",
          "\t\t<array>\n\t\t\t<string>x</string>\n\t\t\t<string>y</string>\n\t\t</array>",
          "<string>{3.5,4}</string>", "<string>{{1,2},{3,4}}</string>", "<array />",
          "\t\t<dict>\n\t\t\t<key>deep</key>\n\t\t\t<string>down</string>\n\t\t</dict>"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin\n" << text;
    }

    DS_Dictionary back;
    ASSERT_TRUE(back.loadRootSubDictFromFile(path.c_str()));
    EXPECT_EQ(back.getStringForKey("s"), "a<b");
    EXPECT_EQ(back.getIntegerForKey("i"), -7);
    // Compared with the six digits that were written, since the rest of the original float is not
    // in the file.
    EXPECT_FLOAT_EQ(back.getFloatForKey("pi"), 3.14159f);
    EXPECT_TRUE(back.getBoolForKey("t"));
    EXPECT_FALSE(back.getBoolForKey("f"));
    EXPECT_EQ(back.getVec2ForKey("p"), EnginePoint(12.5f, -3));
    EXPECT_EQ(back.getRectForKey("r"), EngineRect(0, 0, 64, 32));
    EXPECT_EQ(back.getStringArrayForKey("names"), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(back.getVec2ArrayForKey("ps"), (std::vector<EnginePoint>{{1, 2}, {3.5f, 4}}));
    EXPECT_EQ(back.getRectArrayForKey("rs"), (std::vector<EngineRect>{{1, 2, 3, 4}}));
    EXPECT_TRUE(back.getStringArrayForKey("none").empty());
    ASSERT_TRUE(back.stepIntoSubDictWithKey("sub"));
    EXPECT_EQ(back.getStringForKey("deep"), "down");
}

TEST(DSDictionary, SettingAKeyAgainReplacesItsPair) {
    DS_Dictionary dict;
    dict.setStringForKey("a", "1");
    dict.setStringForKey("b", "2");
    dict.setIntegerForKey("a", 5);  // another type, moved to the end
    EXPECT_EQ(dict.getAllKeys(), (std::vector<std::string>{"b", "a"}));
    // The string pair under "a" was removed when the integer was set; had it stayed, "1" would be
    // found here.
    EXPECT_EQ(dict.getStringForKey("a"), "");
    EXPECT_EQ(dict.getIntegerForKey("a"), 5);
    EXPECT_EQ(dict.getNumKeys(), 2);
}

TEST(DSDictionary, OrderedInsertion) {
    DS_Dictionary dict;
    dict.setStringForKey("k1", "");
    dict.setStringForKey("k3", "");
    // The last argument asks for sorted insertion: k2 goes in front of k3, the first key that
    // sorts after it. The two keys before it were simply appended.
    dict.setStringForKey("k2", "", true);
    EXPECT_EQ(dict.getAllKeys(), (std::vector<std::string>{"k1", "k2", "k3"}));
    dict.setStringForKey("k9", "", true);  // sorts after every key: appended
    dict.setStringForKey("k0", "", true);
    dict.setStringForKey("k2", "again", true);  // replaced in place of the old pair
    EXPECT_EQ(dict.getAllKeys(), (std::vector<std::string>{"k0", "k1", "k2", "k3", "k9"}));
    EXPECT_EQ(dict.getStringForKey("k2"), "again");
    // Gives the position of the first key that sorts after the text. Against k2 the digit 2 ties
    // and k25 has one more digit, so it sorts later; against k3, 2 is less than 3, so the answer
    // is position 3.
    EXPECT_EQ(dict.getIndexOfKeyWithClosestAlphaNumericalMatch("k25"), 3);
    // k99 has one digit more than k9 and sorts after every key, so there is no position to give.
    EXPECT_EQ(dict.getIndexOfKeyWithClosestAlphaNumericalMatch("k99"), -1);
}

TEST(DSDictionary, AFileThatDoesNotParseReadsAsEmptyAndIgnoresWrites) {
    DS_Dictionary dict;
    dict.setStringForKey("before", "x");
    // The parser's message goes to stderr. Capturing it keeps the test output short and lets the
    // reason for the failure be checked.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(dict.loadRootSubDictFromFile(dataPath("plist_broken.plist").c_str()));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Start-end tags mismatch"), std::string::npos) << log;

    EXPECT_EQ(dict.getStringForKey("a"), "");
    // The failed load also drops what the dictionary held before it.
    EXPECT_EQ(dict.getStringForKey("before"), "");
    EXPECT_EQ(dict.getNumKeys(), 0);
    // With no document to write into, the setter has no effect, and both the getter and the step
    // below find nothing.
    dict.setStringForKey("after", "y");
    EXPECT_EQ(dict.getStringForKey("after"), "");
    EXPECT_FALSE(dict.stepIntoSubDictWithKey("after"));

    // A later load that succeeds brings the dictionary back.
    ASSERT_TRUE(dict.loadRootSubDictFromFile(dataPath("plist_keys.plist").c_str()));
    EXPECT_EQ(dict.getStringForKey("a"), "1");
}

TEST(DSDictionary, MissingFileOrMissingRootReadsAsEmpty) {
    DS_Dictionary dict;
    EXPECT_FALSE(dict.loadRootSubDictFromFile(dataPath("no_such_file.plist").c_str()));
    EXPECT_EQ(dict.getNumKeys(), 0);
    // A null path is refused like a missing file.
    EXPECT_FALSE(dict.loadRootSubDictFromFile(nullptr));

    // The file parses, so the load reports success even though it has no root dictionary. The
    // return value therefore does not promise a usable root: reads give defaults and the setter
    // below adds nothing.
    EXPECT_TRUE(dict.loadRootSubDictFromFile(dataPath("plist_no_root.plist").c_str()));
    EXPECT_EQ(dict.getStringForKey("a"), "");
    dict.setStringForKey("b", "1");
    EXPECT_EQ(dict.getNumKeys(), 0);
}

// Runs each ValuesFile test twice, with false for the ordinary load and true for the one for
// readers only. The function supplies the last part of the test name, so a failure shows which
// load it came from.
INSTANTIATE_TEST_SUITE_P(Loads, ValuesFile, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ToRead" : "Ordinary";
                         });
