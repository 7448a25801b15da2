// Symbol registry and string tables: id numbering, the symbol index and lazy loading file by
// file.
#include <gtest/gtest.h>

#include "MovieClipTestSupport.h"
#include "movieclip/InitStaticInt.h"
#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrMovieClipSymbolFileInfo.h"
#include "movieclip/ZrMovieClipSymbolInfo.h"
#include "movieclip/ZrResFileNameStr.h"
#include "movieclip/ZrStringIntDict.h"

using namespace velk;

TEST(StringIntDict, NumbersStringsFromItsBase) {
    // The base itself is not given out: the first string gets base + 1, here 6.
    auto* table = new ZrStringIntDict(5);
    int id = 0;
    EXPECT_TRUE(table->addString("a", id));
    EXPECT_EQ(id, 6);
    EXPECT_TRUE(table->addString("b", id));
    EXPECT_EQ(id, 7);
    // The result tells whether the string was new, not whether the id is valid: for a known string
    // the existing id is still written.
    EXPECT_FALSE(table->addString("a", id));
    EXPECT_EQ(id, 6);
    EXPECT_FALSE(table->addString("b"));
    EXPECT_STREQ(table->getStringFromInt(7), "b");
    EXPECT_EQ(table->getStringFromInt(8), nullptr);
    // 42 is a marker to show that a failed lookup does not touch the out parameter.
    id = 42;
    EXPECT_FALSE(table->getInt("c", id));
    EXPECT_EQ(id, 42);
    EXPECT_TRUE(table->getInt("a", id));
    EXPECT_EQ(id, 6);
    table->release();

    auto* defaults = new ZrStringIntDict();
    defaults->addString("first", id);
    // Without an argument the base is 10000, so the first id is 10001.
    EXPECT_EQ(id, 10001);
    defaults->release();
}

TEST(InitStaticInt, NamesEventTypesInOrder) {
    ZrStringIntDict* table = InitStaticInt::eventStrIntDict();
    // The event table is shared by the whole process and may already hold names, so the expected
    // ids are counted from its last id instead of being fixed.
    int next = table->getLastId() + 1;
    EXPECT_GT(next, 10000);
    int a = InitStaticInt::getEventTypeFromStr("registryTest.first");
    int b = InitStaticInt::getEventTypeFromStr("registryTest.second");
    int c = InitStaticInt::getEventTypeFromStr("registryTest.third");
    EXPECT_EQ(a, next);
    EXPECT_EQ(b, next + 1);
    EXPECT_EQ(c, next + 2);
    EXPECT_EQ(InitStaticInt::getEventTypeFromStr("registryTest.first"), a);

    int defined = 0;
    // The constructor writes the id through the pointer. A known name gets the id it already has,
    // so an event type is the same whether a lookup or a definition comes first.
    InitStaticInt definition("registryTest.second", &defined);
    EXPECT_EQ(defined, b);
    InitStaticInt fresh(std::string("registryTest.fourth"), &defined);
    EXPECT_EQ(defined, next + 3);
}

namespace {

class SymbolRegistry : public mctest::ResourceFolder {
  protected:
    void SetUp() override {
        // The base fixture is set up first and, in TearDown, taken down last, so the suffix is set
        // and cleared while the base's setup is in place.
        mctest::ResourceFolder::SetUp();
        ZrMovieClipInfoLib::animFileExtensionStr = ".plist";
    }
    void TearDown() override {
        ZrMovieClipInfoLib::animFileUrlPreStr.clear();
        ZrMovieClipInfoLib::animFileExtensionStr.clear();
        mctest::ResourceFolder::TearDown();
    }
    // Looks the name up without interning it, so calling it cannot shift the ids under test; -1
    // means unknown.
    int idOf(const char* name) {
        int id = -1;
        lib.getLibNameStringToInt()->getInt(name, id);
        return id;
    }

    // With true the library has its own name tables, so ids start at 360001 in each test whatever
    // ran before.
    ZrMovieClipInfoLib lib{true};
};

}  // namespace

TEST_F(SymbolRegistry, ReadingTheIndexFixesTheIds) {
    ASSERT_TRUE(lib.getSymbolFileInfo()->acceptOneFileDictAutoChoseParse("symbol_index.plist"));
    // Entries in document order, each "libItems" from its last item to its first.
    EXPECT_EQ(idOf("Shared"), 360001);
    EXPECT_EQ(idOf("Coin"), 360002);
    EXPECT_EQ(idOf("Hero"), 360003);
    EXPECT_EQ(idOf("GlobalThing"), 360004);
    EXPECT_EQ(idOf("Gem"), 360005);
    EXPECT_EQ(idOf("Ghost"), 360006);
    EXPECT_EQ(lib.getSymbolCount(), 0u);  // nothing is loaded yet

    ZrMovieClipSymbolFileInfo* index = lib.getSymbolFileInfo();
    EXPECT_EQ(index->getFileNameFromSymbol(idOf("Hero"))->fileName, "symbols_a.plist");
    // Listed in two entries: the entry read last wins.
    EXPECT_EQ(index->getFileNameFromSymbol(idOf("Shared"))->fileName, "symbols_b.plist");
    // GlobalThing has an id but no file: being interned does not mean a symbol can be loaded.
    EXPECT_EQ(index->getFileNameFromSymbol(idOf("GlobalThing")), nullptr);
}

TEST_F(SymbolRegistry, LoadsAFileTheFirstTimeOneOfItsSymbolsIsAskedFor) {
    ZrMovieClipInfoLib::animFileUrlPreStr = "./";
    ASSERT_TRUE(lib.getSymbolFileInfo()->acceptOneFileDictAutoChoseParse("symbol_index.plist"));
    EXPECT_FALSE(lib.isSymbolInfoExist("Shared"));
    ZrMovieClipSymbolInfo* shared = lib.getOneSymbolInfo("Shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->frameRate, 30);  // from symbols_b, the entry read last
    EXPECT_TRUE(lib.isSymbolInfoExist("Shared"));
    EXPECT_TRUE(lib.isSymbolInfoExist("Gem"));  // the whole file was read
    EXPECT_FALSE(lib.isSymbolInfoExist("Hero"));
    ZrResFileNameStr* fileB = lib.getSymbolFileInfo()->getFileNameFromSymbol(idOf("Shared"));
    EXPECT_EQ(fileB->fileName, "./symbols_b.plist");
    EXPECT_TRUE(fileB->isLoaded);

    // Loading Hero reads symbols_a, which also defines Shared. The pointer comparison that follows
    // shows that the description already registered is kept, not replaced by an equal one.
    EXPECT_TRUE(lib.checkAndLoadOneSymbol("Hero"));
    EXPECT_EQ(lib.getOneSymbolInfo("Shared"), shared);  // symbols_a's Shared was not taken
    EXPECT_EQ(lib.getOneSymbolInfo(idOf("Hero"))->frameRate, 24);
}

TEST_F(SymbolRegistry, UnknownNamesAndMissingFilesGiveNothing) {
    ASSERT_TRUE(lib.getSymbolFileInfo()->acceptOneFileDictAutoChoseParse("symbol_index.plist"));
    int last = lib.getLibNameStringToInt()->getLastId();
    EXPECT_EQ(lib.getOneSymbolInfo("Nope"), nullptr);
    EXPECT_FALSE(lib.isSymbolInfoExist("Nope"));
    EXPECT_FALSE(lib.checkAndLoadOneSymbol("Nope"));
    // The cast picks the name overload; a bare nullptr would not say which pointer type is meant.
    EXPECT_EQ(lib.getOneSymbolInfo(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(lib.getLibNameStringToInt()->getLastId(), last);  // no id was created

    // Listed, but its file does not exist: null every time, and the file stays marked.
    EXPECT_EQ(lib.getOneSymbolInfo("Ghost"), nullptr);
    // The file is marked even though reading it failed, so later requests do not try it again.
    EXPECT_TRUE(lib.getSymbolFileInfo()->getFileNameFromSymbol(idOf("Ghost"))->isLoaded);
    EXPECT_EQ(lib.getOneSymbolInfo("Ghost"), nullptr);
    // Interned by the index but in no file.
    EXPECT_EQ(lib.getOneSymbolInfo("GlobalThing"), nullptr);
    EXPECT_EQ(lib.getOneSymbolInfo(999), nullptr);
}

TEST_F(SymbolRegistry, ClearingTheDescriptionsKeepsIdsAndLoadedMarks) {
    ZrMovieClipSymbolFileInfo* index = lib.getSymbolFileInfo();
    ASSERT_TRUE(index->acceptOneFileDictAutoChoseParse("symbol_index.plist"));
    ASSERT_NE(lib.getOneSymbolInfo("Hero"), nullptr);
    int heroId = idOf("Hero");

    // This drops the descriptions but not the marks in the index, so a symbol cannot be loaded
    // again until the index itself is cleared and read anew, as the second half of the test does.
    lib.clearInfo();
    EXPECT_FALSE(lib.isSymbolInfoExist("Hero"));
    EXPECT_EQ(lib.getOneSymbolInfo("Hero"), nullptr);  // its file is still marked loaded

    index->clearInfo();
    EXPECT_EQ(index->getFileNameFromSymbol(heroId), nullptr);
    ASSERT_TRUE(index->acceptOneFileDictAutoChoseParse("symbol_index.plist"));
    ASSERT_NE(lib.getOneSymbolInfo("Hero"), nullptr);
    // The name table survives both clears, so reading the index again finds "Hero" already
    // interned and ids held elsewhere stay valid.
    EXPECT_EQ(idOf("Hero"), heroId);
}

TEST_F(SymbolRegistry, TheEngineReaderOfTheIndexTakesEntriesInKeyOrder) {
    ZrMovieClipSymbolFileInfo* index = lib.getSymbolFileInfo();
    // This reader goes through an engine dictionary and so loses document order. Ghost, listed
    // under missing_file, comes first here, while the other reader gives it 360006. Ids therefore
    // depend on which reader was used.
    ASSERT_TRUE(index->acceptOneFileDict("symbol_index.plist"));
    // broken (skipped), missing_file, symbols_a, symbols_b.
    EXPECT_EQ(idOf("Ghost"), 360001);
    EXPECT_EQ(idOf("Shared"), 360002);
    EXPECT_EQ(index->getFileNameFromSymbol(idOf("Shared"))->fileName, "symbols_b.plist");
    EXPECT_EQ(index->getFileNameFromSymbol(idOf("Coin"))->fileName, "symbols_a.plist");
    EXPECT_FALSE(index->acceptOneFileDict("no_such_index.plist"));
}

TEST_F(SymbolRegistry, ARegistryWithoutTablesFindsNothing) {
    // Built without tables, so names cannot be turned into ids. The readers still return true,
    // which means the file was accepted, not that symbols were registered.
    ZrMovieClipInfoLib bare;
    EXPECT_EQ(bare.getLibNameStringToInt(), nullptr);
    EXPECT_TRUE(bare.getSymbolFileInfo()->acceptOneFileDsDict("symbol_index.plist"));
    EXPECT_EQ(bare.getOneSymbolInfo("Hero"), nullptr);
    EXPECT_FALSE(bare.isSymbolInfoExist("Hero"));
    EXPECT_TRUE(bare.loadOneAnimXmlFile(ZrResFileNameStr::create("symbols_a.plist")));
    EXPECT_EQ(bare.getSymbolCount(), 0u);
}

// A separate suite name is needed because GoogleTest does not allow TEST and TEST_F in the same
// suite, and SymbolRegistry is a fixture.
TEST(SymbolRegistryTables, SharedTablesAreRetained) {
    auto* names = new ZrStringIntDict(360000);
    auto* instances = new ZrStringIntDict(370000);
    {
        ZrMovieClipInfoLib lib(names, instances);
        // One reference belongs to the creator and one to the library. The index adds a third when
        // getSymbolFileInfo first creates it, and leaving the block gives back both of the added
        // ones.
        EXPECT_EQ(names->retainCount(), 2u);
        EXPECT_EQ(lib.getInstanceNameStringToInt(), instances);
        lib.getSymbolFileInfo();
        EXPECT_EQ(names->retainCount(), 3u);  // the index holds the library-name table too
    }
    EXPECT_EQ(names->retainCount(), 1u);
    EXPECT_EQ(instances->retainCount(), 1u);
    names->release();
    instances->release();

    ZrMovieClipInfoLib* shared = ZrMovieClipInfoLib::instance();
    EXPECT_EQ(shared, ZrMovieClipInfoLib::instance());
    ASSERT_NE(shared->getLibNameStringToInt(), nullptr);
    int id = 0;
    shared->getLibNameStringToInt()->addString("registryTest.shared", id);
    // Only a lower bound is checked, because other tests in the process may have added names to
    // the shared tables.
    EXPECT_GT(id, 360000);
    shared->getInstanceNameStringToInt()->addString("registryTest.instance", id);
    EXPECT_GT(id, 370000);
}
