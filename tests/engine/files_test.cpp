/*
 * Checks the shared file utilities on real files: how names become full paths, how whole files are
 * read, what a failure returns and logs, and how property lists become nested dictionaries and
 * arrays. A plist name is resolved, then read, then parsed, so a failure can come from the reading
 * or from the parser, and the log line tells which. The fixture points the package root at the
 * data folder. Afterwards it restores the root, the log switch and the conversion hook, since all
 * three sit in the shared object.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/EngineArray.h"
#include "engine/EngineDictionary.h"
#include "engine/EngineFileUtils.h"
#include "engine/EnginePlistReader.h"
#include "engine/EngineString.h"

using namespace engine;

namespace {

// The end slash matters: file names are appended to this string directly, and the root getter is
// compared with it.
const std::string kDataDir = std::string(ZR_TEST_SOURCE_DIR) + "/engine/data/files/";

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        utils = EngineFileUtils::sharedFileUtils();
        savedRoot = utils->getPackageRoot();
        utils->setPackageRoot(kDataDir);
    }
    // The switch and the hook are reset here rather than in the tests that change them, because a
    // failed ASSERT leaves the test body early but still reaches TearDown.
    void TearDown() override {
        utils->setPackageRoot(savedRoot);
        utils->setPopupNotify(true);
        utils->setPathConversionFunc(nullptr);
    }

    EngineFileUtils* utils = nullptr;
    std::string savedRoot;
};

// Turns a null or an object of another type into a marker text, so that a wrong tree shows as a
// failed comparison and not as a crash.
std::string textAt(EngineArray* array, unsigned int index) {
    auto* s = dynamic_cast<EngineString*>(array->objectAtIndex(index));
    return s != nullptr ? s->getString() : "<not a string>";
}

}  // namespace

TEST_F(FileUtilsTest, PathsJoinThePackageRootUnlessAbsolute) {
    EXPECT_EQ(utils->getPackageRoot(), kDataDir);
    EXPECT_EQ(utils->fullPathFromRelativePath("a/b.png"), kDataDir + "a/b.png");
    EXPECT_EQ(utils->fullPathFromRelativePath("/abs/b.png"), "/abs/b.png");
    // An empty name must fail to open, not name the root folder.
    EXPECT_EQ(utils->fullPathFromRelativePath(""), "");

    // A root given without an end slash gets one; otherwise the join below would give /pkgx.
    utils->setPackageRoot("/pkg");
    EXPECT_EQ(utils->getPackageRoot(), "/pkg/");
    EXPECT_EQ(utils->fullPathFromRelativePath("x"), "/pkg/x");
}

TEST_F(FileUtilsTest, ReadsWholeFilesByRelativeAndAbsolutePath) {
    std::string out;
    ASSERT_TRUE(utils->getFileData("hello.txt", out));
    EXPECT_EQ(out, "hello\nworld\n");

    // With a root that does not hold the file, the read can succeed only if the absolute path is
    // used as it stands.
    utils->setPackageRoot("/nonexistent-root");
    ASSERT_TRUE(utils->getFileData(kDataDir + "hello.txt", out));
    EXPECT_EQ(out, "hello\nworld\n");

    // Starts at 99 so that a size left unwritten would show. The 12 bytes are two words of 5
    // letters and two newlines.
    unsigned long size = 99;
    unsigned char* buffer = utils->getFileData((kDataDir + "hello.txt").c_str(), "rb", &size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(std::memcmp(buffer, "hello\nworld\n", 12), 0);
    EXPECT_EQ(buffer[size], 0);  // text parsers may read it as a C string
    // The caller owns the buffer and must release it with free, not with delete[].
    std::free(buffer);
}

TEST_F(FileUtilsTest, MissingFilesFailWithALogLineUnlessSilenced) {
    // Filled beforehand to show that a failed read empties the string and does not leave old
    // content in it.
    std::string out = "stale";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(utils->getFileData("missing.txt", out));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(log, "EngineFileUtils: cannot open " + kDataDir + "missing.txt\n");

    // A folder opens but cannot be read: it is not a file.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(utils->getFileData(kDataDir, out));
    EXPECT_FALSE(utils->getFileData("", out));
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");

    // Silencing takes away the log line only: the results are still false and null, and the size
    // still goes from 99 to 0.
    utils->setPopupNotify(false);
    EXPECT_FALSE(utils->isPopupNotify());
    unsigned long size = 99;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(utils->getFileData("missing.txt", out));
    EXPECT_EQ(utils->getFileData("missing.txt", "rb", &size), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(size, 0u);
}

TEST_F(FileUtilsTest, FileExistenceMeansARegularFile) {
    EXPECT_TRUE(utils->isFileExist("hello.txt"));
    EXPECT_TRUE(utils->isFileExist(kDataDir + "nested.plist"));
    EXPECT_FALSE(utils->isFileExist("missing.txt"));
    // This folder does exist, so the false is due to its kind and not to a bad path.
    EXPECT_FALSE(utils->isFileExist(kDataDir));
    EXPECT_FALSE(utils->isFileExist(""));
}

TEST_F(FileUtilsTest, WritablePathEndsInSlashAndIsCreated) {
    // Saved and put back by the test itself, because the fixture does not look after the writable
    // path.
    std::string saved = utils->getWritablePath();
    std::string dir = std::string(ZR_TEST_BINARY_DIR) + "/files_test_writable";
    // Clears what an earlier run may have left, so the folder found below was made by the call.
    // Both dir and data are then missing, so the creation has to make parent folders too.
    std::filesystem::remove_all(dir);
    utils->setWritablePath(dir + "/data");
    EXPECT_EQ(utils->getWritablePath(), dir + "/data/");
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/data"));
    utils->setWritablePath(saved);
    std::filesystem::remove_all(dir);
}

namespace {
std::string lastName, lastType;
// Keeps its arguments in the two variables above for the test to read, and adds a prefix so that a
// converted name can be told from an untouched one.
std::string recordingConversion(const std::string& name, const std::string& type) {
    lastName = name;
    lastType = type;
    return "release/" + name;
}
}  // namespace

TEST_F(FileUtilsTest, PathConversionHookAnswersWhenInstalled) {
    EXPECT_EQ(utils->getPathConversionFunc(), nullptr);
    EXPECT_EQ(utils->convertPath("ui/hero.plist"), "ui/hero.plist");

    utils->setPathConversionFunc(recordingConversion);
    // With the type left out, the hook must see the default, asset; a type that is given reaches
    // it unchanged.
    EXPECT_EQ(utils->convertPath("ui/hero.plist"), "release/ui/hero.plist");
    EXPECT_EQ(lastType, "asset");
    EXPECT_EQ(utils->convertPath("main", "script"), "release/main");
    EXPECT_EQ(lastName, "main");
    EXPECT_EQ(lastType, "script");

    utils->setPathConversionFunc(nullptr);
    EXPECT_EQ(utils->convertPath("ui/hero.plist"), "ui/hero.plist");
}

TEST_F(FileUtilsTest, PlistReadsNestedContainersAndEveryLeafAsText) {
    // The lookups below go level by level, with an ASSERT before each new container is used, so a
    // missing level ends the test instead of dereferencing null.
    EngineDictionary* root = utils->dictionaryWithContentsOfFile("nested.plist");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->count(), 5u);  // the repeated key counts once

    EngineDictionary* frames = root->dictionaryForKey("frames");
    ASSERT_NE(frames, nullptr);
    EngineDictionary* hero = frames->dictionaryForKey("hero.png");
    ASSERT_NE(hero, nullptr);
    // Leaves are stored as text whatever they stand for, so a rect, a flag or a number is compared
    // by its spelling, and callers convert it, as boolValue does below.
    EXPECT_EQ(hero->valueForKey("frame"), "{{2,4},{30,40}}");
    EXPECT_EQ(hero->valueForKey("offset"), "{0,-1}");
    EXPECT_EQ(hero->valueForKey("rotated"), "false");
    EXPECT_FALSE(hero->stringForKey("rotated")->boolValue());
    // An empty container is present with a count of 0; it must not come back as null, which means
    // a missing key.
    ASSERT_NE(frames->dictionaryForKey("empty"), nullptr);
    EXPECT_EQ(frames->dictionaryForKey("empty")->count(), 0u);

    EngineDictionary* metadata = root->dictionaryForKey("metadata");
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(metadata->valueForKey("format"), "2");
    EXPECT_EQ(metadata->valueForKey("scale"), "0.5");
    EXPECT_EQ(metadata->valueForKey("premultiplied"), "true");
    EXPECT_TRUE(metadata->stringForKey("premultiplied")->boolValue());

    auto* names = dynamic_cast<EngineArray*>(root->objectForKey("names"));
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->count(), 5u);
    EXPECT_EQ(textAt(names, 0), "a & b");
    // Spaces at the ends are kept, and the empty leaf after this one still takes its place, so
    // later indexes do not shift.
    EXPECT_EQ(textAt(names, 1), "  padded  ");
    EXPECT_EQ(textAt(names, 2), "");
    auto* inner = dynamic_cast<EngineArray*>(names->objectAtIndex(3));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(textAt(inner, 0), "-7");
    auto* innerDict = dynamic_cast<EngineDictionary*>(names->objectAtIndex(4));
    ASSERT_NE(innerDict, nullptr);
    EXPECT_EQ(innerDict->valueForKey("inner"), "x<raw>y");

    // Spaces inside a leaf are content, unlike the layout whitespace between elements.
    EXPECT_EQ(root->valueForKey("blank"), "   ");
    // The later of two equal keys wins, in line with the count of 5 above.
    EXPECT_EQ(root->valueForKey("dup"), "second");
}

TEST_F(FileUtilsTest, PlistThatIsNotWellFormedGivesNullAndALogLine) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Closes every tag it opens, so the depth of 100000 arrays is what must make it fail. A reader
    // that recursed without a limit could run out of stack here.
    std::string deep = "<plist><dict><key>k</key>";
    for (int i = 0; i < 100000; ++i) {
        deep += "<array>";
    }
    for (int i = 0; i < 100000; ++i) {
        deep += "</array>";
    }
    deep += "</dict></plist>";
    const Case cases[] = {
        {"empty text", ""},
        {"not XML", "frames = {}"},
        {"mismatched tags", "<plist><dict><key>a</key><string>x</dict></plist>"},
        {"no plist root", "<dict><key>a</key><string>x</string></dict>"},
        {"root is not a dict", "<plist><array/></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"two keys in a row", "<plist><dict><key>a</key><key>b</key><string/></dict></plist>"},
        {"value without key", "<plist><dict><string>x</string></dict></plist>"},
        {"unknown element", "<plist><dict><key>a</key><colour>red</colour></dict></plist>"},
        {"fault deep inside",
         "<plist><dict><key>a</key><array><dict><key>k</key></dict></array></dict></plist>"},
        {"hostile nesting", deep},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(utils->dictionaryWithContentsOfData(c.text), nullptr) << c.what;
        std::string log = ::testing::internal::GetCapturedStderr();
        // rfind from position 0 can match only at the very start, so this tests for a prefix. Text
        // passed in directly has no file name and is logged as <data>.
        EXPECT_EQ(log.rfind("EnginePlistReader: <data>: ", 0), 0u) << c.what << ": " << log;
    }

    ::testing::internal::CaptureStderr();
    // The two files fail at different stages: this one is read and then refused by the parser,
    // while the missing one never gets to the parser. Each must be logged by the stage that
    // failed, with its full path.
    EXPECT_EQ(utils->dictionaryWithContentsOfFile("malformed.plist"), nullptr);
    EXPECT_EQ(utils->dictionaryWithContentsOfFile("missing.plist"), nullptr);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("EnginePlistReader: " + kDataDir + "malformed.plist: not well-formed"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("EngineFileUtils: cannot open " + kDataDir + "missing.plist"),
              std::string::npos)
        << log;
}

namespace {
// A root dict holding `arrays` nested arrays around one string.
std::string nestedArrays(int arrays) {
    // With arrays = 2, k holds two arrays, one in the other, around the leaf: three container
    // levels, counting the dict.
    std::string text = "<plist><dict><key>k</key>";
    for (int i = 0; i < arrays; ++i) {
        text += "<array>";
    }
    text += "<string>leaf</string>";
    for (int i = 0; i < arrays; ++i) {
        text += "</array>";
    }
    return text + "</dict></plist>";
}
}  // namespace

TEST_F(FileUtilsTest, PlistNestingUpToTheLimitIsRead) {
    // The root dict is one level; arrays fill the rest.
    const int arrays = EnginePlistReader::kMaxDepth - 1;
    ::testing::internal::CaptureStderr();
    // One array too many: the dict and kMaxDepth arrays make kMaxDepth + 1 levels. With the read
    // below, this pins the limit from both sides whatever its value is.
    EXPECT_EQ(utils->dictionaryWithContentsOfData(nestedArrays(arrays + 1)), nullptr);
    ::testing::internal::GetCapturedStderr();

    EngineDictionary* root = utils->dictionaryWithContentsOfData(nestedArrays(arrays));
    ASSERT_NE(root, nullptr);
    EngineObject* at = root->objectForKey("k");
    // Goes down one array per step, so the leaf is reached only if no level was lost or added on
    // the way.
    for (int i = 0; i < arrays; ++i) {
        auto* array = dynamic_cast<EngineArray*>(at);
        ASSERT_NE(array, nullptr);
        at = array->objectAtIndex(0);
    }
    auto* leaf = dynamic_cast<EngineString*>(at);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->getString(), "leaf");
}
