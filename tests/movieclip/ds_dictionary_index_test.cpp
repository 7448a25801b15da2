// Property-list dictionary: what it remembers about a dictionary level (positions and keys)
// must follow every change, every step and every load; points and rectangles read through
// the copy-free parsers must match the string helpers they stand for.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "movieclip/DS_Dictionary.h"

using engine::EnginePoint;
using engine::EngineRect;

namespace {

// Checks that lookups by key and by position stay right while a DS_Dictionary is changed, stepped
// through, saved and loaded again. Most file-based tests write a small property list into the
// build folder, load it and compare the key list, positions and typed getters after each change;
// each list has its own file name, so tests do not overwrite one another's input. A subclass edits
// the XML nodes directly to check that the dictionary can be told of such changes. The last test
// runs the point and rectangle parsers against two reference parsers composed from the string
// helpers.
std::string outPath(const std::string& name) {
    return std::string(ZR_TEST_BINARY_DIR) + "/" + name;
}

// Writes a property list whose root dictionary holds the given pairs, and returns its path.
std::string writePlist(const std::string& name, const std::string& rootPairs) {
    std::string path = outPath(name);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the path is returned. The pairs go in as they are: callers must pass well-formed XML with
    // its special characters already escaped.
    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        << rootPairs << "</dict>\n</plist>\n";
    return path;
}

std::vector<std::string> keysOf(DS_Dictionary& dict) {
    return dict.getAllKeys();
}

// Edits the nodes of the current level without going through a setter, then reports the change
// itself.
class RawDictionary : public DS_Dictionary {
  public:
    void appendRawPair(const char* key, const char* valueElement, const char* text) {
        current().append_child("key").append_child(pugi::node_pcdata).set_value(key);
        current().append_child(valueElement).append_child(pugi::node_pcdata).set_value(text);
        // Needed after a direct edit: what the dictionary remembers about this level was gathered
        // without the new pair.
        currentDictChanged();
    }
};

}  // namespace

TEST(DSDictionaryIndex, DuplicateKeysFollowRemovalAndReplacement) {
    std::string path = writePlist("ds_index_duplicates.plist",
                                  "<key>a</key><string>1</string>"
                                  "<key>b</key><string>b</string>"
                                  "<key>a</key><integer>2</integer>"
                                  "<key>a</key><string>3</string>");
    DS_Dictionary dict;
    ASSERT_TRUE(dict.loadRootSubDictFromFile(path.c_str()));
    // Each getter takes the first pair of the key whose value has its own type. The string getter
    // stops at position 0, while the integer getter passes over it and finds 2 at position 2.
    EXPECT_EQ(dict.getStringForKey("a"), "1");
    EXPECT_EQ(dict.getIntegerForKey("a"), 2);
    EXPECT_EQ(dict.getIndexOfKey("a"), 0);

    dict.removeKey("a");  // the first pair; the later ones are found now
    // The level now holds b, a=2 (integer) and a=3 (string), so the string getter passes over
    // position 1 and returns the last pair.
    EXPECT_EQ(dict.getStringForKey("a"), "3");
    EXPECT_EQ(dict.getIntegerForKey("a"), 2);
    EXPECT_EQ(dict.getIndexOfKey("a"), 1);
    EXPECT_EQ(keysOf(dict), (std::vector<std::string>{"b", "a", "a"}));

    // A setter removes the first pair of the key (the integer), then appends.
    dict.setStringForKey("a", "new");
    // The level is now b, a="3", a="new". The older string still comes first, and no integer is
    // left under the key, which gives the default 0.
    EXPECT_EQ(dict.getStringForKey("a"), "3");
    EXPECT_EQ(dict.getIntegerForKey("a"), 0);
    EXPECT_EQ(keysOf(dict), (std::vector<std::string>{"b", "a", "a"}));
    EXPECT_EQ(dict.getKey(2), "a");

    // The integer overload removes by position: position 1 is a="3", which uncovers "new".
    dict.removeKey(1);
    EXPECT_EQ(dict.getStringForKey("a"), "new");
    dict.removeAllKeys();
    EXPECT_EQ(dict.getNumKeys(), 0);
    EXPECT_EQ(dict.getStringForKey("a"), "");
    EXPECT_EQ(dict.getIndexOfKey("b"), -1);
    // The third argument asks for sorted insertion. With no other key to compare against, the pair
    // lands at position 0.
    dict.setIntegerForKey("c", 4, true);
    EXPECT_EQ(dict.getIntegerForKey("c"), 4);
    EXPECT_EQ(dict.getKey(0), "c");
}

TEST(DSDictionaryIndex, PositionsCountElementsWhileLookupsWalkKeyElements) {
    // The value of "a" is itself a <key>: positions and key lookups then disagree, as they
    // always have.
    std::string path = writePlist("ds_index_key_value.plist",
                                  "<key>a</key><key>b</key><string>x</string>"
                                  "<key>c</key><integer>1</integer>");
    DS_Dictionary dict;
    ASSERT_TRUE(dict.loadRootSubDictFromFile(path.c_str()));
    // The level has five elements: key a, key b, string x, key c, integer 1. Positions take them
    // two at a time, so the elements at 0, 2 and 4 count as keys, and the last one counts without
    // a partner.
    EXPECT_EQ(dict.getNumKeys(), 3);
    EXPECT_EQ(keysOf(dict), (std::vector<std::string>{"a", "x", "1"}));
    EXPECT_EQ(dict.getKey(1), "x");
    // A search by name counts only the <key> elements passed on the way: a is 0, b is 1, c is 2.
    // Position 1 is therefore "x" for getKey but "b" for getIndexOfKey.
    EXPECT_EQ(dict.getIndexOfKey("b"), 1);
    EXPECT_EQ(dict.getIndexOfKey("c"), 2);
    // The element after key a is another <key>, not a string, so the getter falls back to its
    // default.
    EXPECT_EQ(dict.getStringForKey("a"), "");
    EXPECT_EQ(dict.getStringForKey("b"), "x");
    EXPECT_EQ(dict.getIntegerForKey("c"), 1);
}

TEST(DSDictionaryIndex, ADictionaryReplacedUnderTheSameKeyIsReadAfresh) {
    DS_Dictionary dict;
    dict.setStringForKey("keep", "k");
    for (int round = 0; round < 5; ++round) {
        dict.setSubDictForKey("sub");
        ASSERT_TRUE(dict.stepIntoSubDictWithKey("sub"));
        // The new dictionary must not show pairs of the one removed in the round before. In round
        // 1 a leftover value from round 0 would also read as 0, so there it is the count that
        // tells them apart.
        EXPECT_EQ(dict.getNumKeys(), 0) << round;
        EXPECT_EQ(dict.getIntegerForKey("round"), 0) << round;
        dict.setIntegerForKey("round", round);
        dict.setStringForKey("tag", "t" + std::to_string(round));
        EXPECT_EQ(dict.getIntegerForKey("round"), round);
        dict.stepOutOfSubDict();
        EXPECT_EQ(dict.getStringForKey("keep"), "k");
        // Stepping in a second time must reach the dictionary just filled, not an empty one.
        ASSERT_TRUE(dict.stepIntoSubDictWithKey("sub"));
        EXPECT_EQ(dict.getStringForKey("tag"), "t" + std::to_string(round));
        dict.stepBackToRootSubDict();
        dict.removeKey("sub");
        // Once the pair is removed, the step must fail rather than enter the dictionary that used
        // to be there.
        EXPECT_FALSE(dict.stepIntoSubDictWithKey("sub"));
    }
    EXPECT_EQ(keysOf(dict), (std::vector<std::string>{"keep"}));
}

TEST(DSDictionaryIndex, ChangesInsideANestedDictionaryLeaveTheParentReadable) {
    DS_Dictionary dict;
    dict.setSubDictForKey("child");
    dict.setStringForKey("after", "a");
    EXPECT_EQ(keysOf(dict), (std::vector<std::string>{"child", "after"}));
    ASSERT_TRUE(dict.stepIntoSubDictWithKey("child"));
    // Adding a dictionary does not enter it; the step below is what makes it current.
    dict.setSubDictForKey("grandchild");
    ASSERT_TRUE(dict.stepIntoSubDictWithKey("grandchild"));
    dict.setStringForKey("deep", "d");
    dict.stepOutOfSubDict();
    dict.setIntegerForKey("n", 3);
    // One step out of grandchild lands in child, whose list shows the pair added after the return.
    EXPECT_EQ(keysOf(dict), (std::vector<std::string>{"grandchild", "n"}));
    dict.stepOutOfSubDict();
    EXPECT_EQ(keysOf(dict), (std::vector<std::string>{"child", "after"}));
    EXPECT_EQ(dict.getStringForKey("after"), "a");
    // Goes down again from the root to show that both nested levels kept their values while the
    // parent was being read.
    ASSERT_TRUE(dict.stepIntoSubDictWithKey("child"));
    EXPECT_EQ(dict.getIntegerForKey("n"), 3);
    ASSERT_TRUE(dict.stepIntoSubDictWithKey("grandchild"));
    EXPECT_EQ(dict.getStringForKey("deep"), "d");
}

TEST(DSDictionaryIndex, ALargeDictionaryWalkedByIndexInBothDirections) {
    const int count = 3000;
    std::string pairs;
    for (int i = 0; i < count; ++i) {
        // Each value is a dictionary holding its own index, so a step into the wrong pair shows up
        // as a wrong number.
        pairs += "<key>k" + std::to_string(i) + "</key><dict><key>v</key><integer>" +
                 std::to_string(i) + "</integer></dict>\n";
    }
    std::string path = writePlist("ds_index_large.plist", pairs);
    DS_Dictionary dict;
    ASSERT_TRUE(dict.loadRootSubDictFromFile(path.c_str()));
    ASSERT_EQ(dict.getNumKeys(), count);
    // Mismatches are added up and checked once at the end, so that one mistake does not print
    // thousands of failures.
    int wrong = 0;
    for (int i = 0; i < count; ++i) {
        std::string key = dict.getKey(i);
        wrong += key != "k" + std::to_string(i);
        wrong += dict.getIndexOfKey(key.c_str()) != i;
        if (!dict.stepIntoSubDictWithKey(key.c_str())) {
            ++wrong;
            // A failed step leaves the current level as it was, so the step out is skipped as
            // well.
            continue;
        }
        wrong += dict.getIntegerForKey("v") != i;
        dict.stepOutOfSubDict();
    }
    // Walks back from 2999 in steps of 7, down to index 3, so that lookups also jump against the
    // order of the elements.
    for (int i = count - 1; i >= 0; i -= 7) {
        wrong += dict.getKey(i) != "k" + std::to_string(i);
    }
    EXPECT_EQ(wrong, 0);
    // The index one past the last pair gives an empty key.
    EXPECT_EQ(dict.getKey(count), "");
}

TEST(DSDictionaryIndex, ALaterLoadReplacesEverythingKnown) {
    std::string first = writePlist("ds_index_first.plist",
                                   "<key>only_first</key><string>1</string>"
                                   "<key>sub</key><dict><key>x</key><integer>1</integer></dict>");
    std::string second = writePlist("ds_index_second.plist",
                                    "<key>sub</key><dict><key>y</key><integer>2</integer></dict>");
    DS_Dictionary dict;
    ASSERT_TRUE(dict.loadRootSubDictFromFile(first.c_str()));
    ASSERT_TRUE(dict.stepIntoSubDictWithKey("sub"));
    EXPECT_EQ(dict.getIntegerForKey("x"), 1);
    // The load must leave the nested level of the old document and start at the root of the new
    // one.
    ASSERT_TRUE(dict.loadRootSubDictFromFile(second.c_str()));  // from inside "sub"
    EXPECT_EQ(dict.getStringForKey("only_first"), "");
    EXPECT_EQ(keysOf(dict), (std::vector<std::string>{"sub"}));
    ASSERT_TRUE(dict.stepIntoSubDictWithKey("sub"));
    // Both files have a "sub", but x belongs only to the first one's; finding it here would mean
    // the old level was still being read.
    EXPECT_EQ(dict.getIntegerForKey("x"), 0);
    EXPECT_EQ(dict.getIntegerForKey("y"), 2);
}

TEST(DSDictionaryIndex, ALoadedDocumentChangesSavesAndLoadsOverItself) {
    std::string path = writePlist("ds_index_resave.plist",
                                  "<key>name</key><string>old</string>"
                                  "<key>sub</key><dict><key>n</key><integer>1</integer></dict>");
    DS_Dictionary dict;
    ASSERT_TRUE(dict.loadRootSubDictFromFile(path.c_str()));
    dict.setStringForKey("name", "a much longer text than the one it replaces");
    ASSERT_TRUE(dict.stepIntoSubDictWithKey("sub"));
    dict.setIntegerForKey("n", 12345);
    dict.stepOutOfSubDict();
    ASSERT_TRUE(dict.saveRootSubDictToFile(path.c_str()));
    // The same object reads the file it wrote.
    ASSERT_TRUE(dict.loadRootSubDictFromFile(path.c_str()));
    EXPECT_EQ(dict.getStringForKey("name"), "a much longer text than the one it replaces");
    // Setting "name" removed its pair and appended a new one, so it now follows "sub", and the
    // saved file keeps that order.
    EXPECT_EQ(keysOf(dict), (std::vector<std::string>{"sub", "name"}));
    ASSERT_TRUE(dict.stepIntoSubDictWithKey("sub"));
    EXPECT_EQ(dict.getIntegerForKey("n"), 12345);
}

TEST(DSDictionaryIndex, ASubclassChangingTheDocumentTellsTheDictionary) {
    RawDictionary dict;
    dict.setStringForKey("a", "1");
    // Reading first lets the dictionary take note of the level while it holds only "a"; the raw
    // pair added next must still be found.
    EXPECT_EQ(dict.getStringForKey("a"), "1");
    dict.appendRawPair("b", "string", "2");
    EXPECT_EQ(dict.getStringForKey("b"), "2");
    EXPECT_EQ(dict.getNumKeys(), 2);
}

// The string helpers composed as the point and rectangle forms are defined, for comparison.
namespace {

// Strips white space, splits the braced form and converts both pieces with strtod, which stops at
// the first character it cannot use: "1.5abc" gives 1.5. The output is written only on success.
bool referencePoint(const std::string& text, EnginePoint& out) {
    std::vector<std::string> pieces;
    if (!DS_Dictionary::splitWithForm(DS_Dictionary::cleanStringWhiteSpace(text), pieces)) {
        return false;
    }
    out = EnginePoint(static_cast<float>(std::strtod(pieces[0].c_str(), nullptr)),
                      static_cast<float>(std::strtod(pieces[1].c_str(), nullptr)));
    return true;
}

// Takes the text between the first '{' and the third '}', then cuts it at the first comma after
// the origin's '}'. For "{{0,0},{64,32}}" the inner text is "{0,0},{64,32}", which gives "{0,0}"
// and "{64,32}". The output is written only when both halves split.
bool referenceRect(const std::string& text, EngineRect& out) {
    std::string clean = DS_Dictionary::cleanStringWhiteSpace(text);
    size_t open = clean.find('{');
    size_t close = clean.find('}');
    // Two more searches lead from the first '}' to the third. The loop must stop at npos, because
    // npos + 1 wraps to 0 and would start again from the beginning of the text.
    for (int i = 0; i < 2 && close != std::string::npos; ++i) {
        close = clean.find('}', close + 1);
    }
    if (open == std::string::npos || close == std::string::npos) {
        return false;
    }
    // When the third '}' comes before the first '{', as in "}}}{", the length would underflow. The
    // inner text is left empty instead, and the search for the origin's end then fails.
    std::string inner = open < close ? clean.substr(open + 1, close - open - 1) : "";
    size_t originEnd = inner.find('}');
    size_t comma = originEnd == std::string::npos ? std::string::npos : inner.find(',', originEnd);
    if (comma == std::string::npos) {
        return false;
    }
    std::vector<std::string> origin;
    std::vector<std::string> size;
    if (!DS_Dictionary::splitWithForm(inner.substr(0, comma), origin) ||
        !DS_Dictionary::splitWithForm(inner.substr(comma + 1), size)) {
        return false;
    }
    auto f = [](const std::string& s) {
        return static_cast<float>(std::strtod(s.c_str(), nullptr));
    };
    out = EngineRect(f(origin[0]), f(origin[1]), f(size[0]), f(size[1]));
    return true;
}

}  // namespace

TEST(DSDictionaryIndex, PointAndRectangleTextsReadAsTheStringHelpersDefineThem) {
    // Eighty zeros after the point make the digits worth 1e-81, and the exponent brings the value
    // back to 10. A parser that cut this 86-character number short would read something else.
    const std::string longNumber = "0." + std::string(80, '0') + "1e82";
    // No results are listed here, since the reference parser supplies them. Blanks are removed
    // before splitting, so "{1 2,3}" reads as 12 and 3.
    const std::vector<std::string> points = {
        "{1,2}",
        "{ 1 , 2 }",
        "{1 2,3}",
        "\t{-1.5e1,\n2}\r",
        "x{1,2}y{",
        "{1,2}}",
        "{{1,2}",
        "{1,2,3}",
        "{,2}",
        "{1,}",
        "{}",
        "}{1,2}",
        "",
        "1,2",
        "{1.5abc,2x}",
        "{inf,nan}",
        "{0x10,1e-50}",
        "{+1,-0}",
        "{1,2",
        "{" + longNumber + ",1}",
        "{1," + longNumber + "}",
    };
    for (const std::string& text : points) {
        // Both points start from the same odd value, so a parser that writes its output and then
        // fails is caught by the comparison below.
        EnginePoint expected(7, 7);
        EnginePoint actual(7, 7);
        bool ok = referencePoint(text, expected);
        EXPECT_EQ(DS_Dictionary::vec2FromString(text, actual), ok) << text;
        // NaN is not equal even to itself, so the "{inf,nan}" case cannot go through the equality
        // check.
        if (ok && std::isnan(expected.y)) {
            EXPECT_TRUE(std::isnan(actual.y)) << text;
        } else {
            EXPECT_EQ(actual, expected) << text;
        }
    }
    // The number of closing braces decides many of these: "{{0,0},{64,32}" has only two and is
    // refused, while a fourth one, as in "{{1,2},{3,4}}}}", lies beyond the part that is read.
    const std::vector<std::string> rects = {
        "{{0,0},{64,32}}",
        "{ {1 ,2} , {3, 4} }",
        "{{1 2,3},{4,5}}",
        "{{0,0},{64,32}",
        "{{0,0}{64,32}}",
        "{{0,0},{64}}",
        "{0,0,64,32}",
        "}}}{",
        "",
        "{{1,2},{3,4}}}}",
        "a{{1,2},{3,4}}b",
        "{{1,2},{3,4},{5,6}}",
        "}{{1,2},{3,4}}",
        "{{1,2}},{3,4}}",
        "{{" + longNumber + ",2},{3," + longNumber + "}}",
    };
    for (const std::string& text : rects) {
        EngineRect expected(7, 7, 7, 7);
        EngineRect actual(7, 7, 7, 7);
        bool ok = referenceRect(text, expected);
        EXPECT_EQ(DS_Dictionary::rectFromString(text, actual), ok) << text;
        EXPECT_EQ(actual, expected) << text;
    }

    // The getters read the element's text the same way.
    DS_Dictionary dict;
    dict.setStringForKey("p", " {1 2 , -3} ");
    dict.setStringForKey("r", "{{1, 2}, {3 ,4 }}");
    dict.setStringForKey("bad", "{1,2,3}");
    EXPECT_EQ(dict.getVec2ForKey("p"), EnginePoint(12, -3));
    EXPECT_EQ(dict.getRectForKey("r"), EngineRect(1, 2, 3, 4));
    // A malformed text gives the default point, not the pieces that could be read.
    EXPECT_EQ(dict.getVec2ForKey("bad"), EnginePoint());
    dict.setStringArrayForKey("ps", {"{1,2}", " { 3 , 4 } "});
    EXPECT_EQ(dict.getVec2ArrayForKey("ps"), (std::vector<EnginePoint>{{1, 2}, {3, 4}}));
}
