// Texture info library: atlas-index files (the last registration of a frame wins), sprite
// sheets read directly (the first wins) and their list files.
#include <gtest/gtest.h>

#include "MovieClipTestSupport.h"
#include "engine/EngineDictionary.h"
#include "engine/EngineString.h"
#include "movieclip/ZrTextureInfoLib.h"

using namespace velk;

namespace {

// Feeds index files and sprite sheets into a library and reads the frame-to-atlas mapping back
// through two small helpers. The library is a fixture member, so each fixture test starts with an
// empty one, but the name prefix and extension are static and outlive it. The sheet loader also
// remembers its target library between calls, so one test can fill a library that a later call
// does not mention.
class TextureInfo : public mctest::ResourceFolder {
  protected:
    void TearDown() override {
        // With "ui/" left over, a later test that expects the bare name "hero" would read
        // "ui/hero".
        ZrTextureInfoLib::textureFileUrlPreStr.clear();
        ZrTextureInfoLib::textureFileExtensionStr.clear();
        mctest::ResourceFolder::TearDown();
    }
    std::string atlasOf(const char* frame) {
        std::string atlas = "<none>";
        lib.getTextureListNameByFrameName(frame, &atlas);
        return atlas;
    }
    std::vector<std::string> atlasNames() {
        std::vector<std::string> names;
        // The vector holds pointers in registration order; copying the text lets tests compare
        // both names and order by value.
        for (ZrConstString* name : lib.plistNameVec) {
            names.push_back(name->getString());
        }
        return names;
    }

    ZrTextureInfoLib lib;
};

}  // namespace

TEST_F(TextureInfo, AtlasNamesTakeThePrefixAndExtension) {
    // Names are built while the index is parsed, so both strings must be set first: key "hero" is
    // stored as "ui/" + "hero" + ".plist".
    ZrTextureInfoLib::textureFileUrlPreStr = "ui/";
    ZrTextureInfoLib::textureFileExtensionStr = ".plist";
    EXPECT_TRUE(lib.acceptOneFileDictAutoChoseParse("atlas_index_1.plist"));
    EXPECT_EQ(atlasOf("a.png"), "ui/hero.plist");
    EXPECT_EQ(atlasOf("b.png"), "ui/hero.plist");
    EXPECT_EQ(atlasOf("c.png"), "ui/ui.plist");
    EXPECT_TRUE(lib.haveFrame("a.png"));
    // A key holding a string is skipped; one without "frames" still names an atlas.
    EXPECT_EQ(atlasNames(),
              (std::vector<std::string>{"ui/hero.plist", "ui/ui.plist", "ui/noFrames.plist"}));
    // Frames of one atlas share one name object.
    EXPECT_EQ(lib.frameNameToTextureListNameDict.at("a.png"),
              lib.frameNameToTextureListNameDict.at("b.png"));
}

TEST_F(TextureInfo, AFrameListedAgainBelongsToTheLastAtlas) {
    lib.acceptOneFileDsDict("atlas_index_1.plist");
    EXPECT_EQ(atlasOf("x.png"), "hero");
    lib.acceptOneFileDsDict("atlas_index_2.plist");
    EXPECT_EQ(atlasOf("x.png"), "items");
    EXPECT_EQ(atlasOf("a.png"), "hero");
}

TEST_F(TextureInfo, UnknownFramesAndUnreadableFiles) {
    // A missing file still returns true, so the result cannot be used to detect a failed load; the
    // empty name list shows that nothing was registered.
    EXPECT_TRUE(lib.acceptOneFileDsDict("no_such_index.plist"));
    EXPECT_TRUE(lib.plistNameVec.empty());
    std::string out = "unchanged";
    EXPECT_FALSE(lib.getTextureListNameByFrameName("a.png", &out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_FALSE(lib.haveFrame("a.png"));
    EXPECT_FALSE(lib.haveFrame(nullptr));
}

TEST_F(TextureInfo, ClearingEmptiesTheIndexButKeepsPrefixAndExtension) {
    ZrTextureInfoLib::textureFileUrlPreStr = "ui/";
    ZrTextureInfoLib::textureFileExtensionStr = ".plist";
    lib.acceptOneFileDsDict("atlas_index_1.plist");
    lib.clearInfo();
    EXPECT_FALSE(lib.haveFrame("a.png"));
    EXPECT_TRUE(lib.plistNameVec.empty());
    EXPECT_EQ(ZrTextureInfoLib::textureFileUrlPreStr, "ui/");
    EXPECT_EQ(ZrTextureInfoLib::textureFileExtensionStr, ".plist");
    // The kept strings apply to the next load without being set again, so key "items" is stored as
    // "ui/items.plist".
    lib.acceptOneFileDsDict("atlas_index_2.plist");
    EXPECT_EQ(atlasOf("x.png"), "ui/items.plist");
}

TEST_F(TextureInfo, TheEngineReaderTakesEntriesInKeyOrder) {
    EXPECT_TRUE(lib.acceptOneFileDict("atlas_index_1.plist"));
    // Every entry that has a value names an atlas, a string one included.
    EXPECT_EQ(atlasNames(), (std::vector<std::string>{"hero", "noFrames", "notAtlas", "ui"}));
    EXPECT_EQ(atlasOf("c.png"), "ui");
    lib.acceptOneFileDict("atlas_index_2.plist");
    EXPECT_EQ(atlasOf("x.png"), "items");
    // The cast selects the dictionary overload; a null dictionary is accepted and also reports
    // true.
    EXPECT_TRUE(lib.acceptOneFileDict(static_cast<engine::EngineDictionary*>(nullptr)));
}

TEST_F(TextureInfo, SpriteSheetsKeepTheFirstSheetOfAFrame) {
    EXPECT_TRUE(ZrTextureInfoLibInitFromPlist::initInfoLibByPlistListFile("sheets.txt", &lib));
    // Passing a library makes it the target for later calls that leave the argument out.
    EXPECT_EQ(ZrTextureInfoLibInitFromPlist::targetLibrary(), &lib);
    EXPECT_EQ(atlasNames(), (std::vector<std::string>{"sheet_1.plist", "sheet_2.plist"}));
    EXPECT_EQ(atlasOf("shared.png"), "sheet_1.plist");
    EXPECT_EQ(atlasOf("f1.png"), "sheet_1.plist");
    EXPECT_EQ(atlasOf("f2.png"), "sheet_2.plist");
    EXPECT_FALSE(lib.haveFrame("metadata"));

    // No prefix or extension for sheets; a sheet that cannot be read registers its name.
    ZrTextureInfoLib::textureFileUrlPreStr = "ignored/";
    EXPECT_TRUE(ZrTextureInfoLibInitFromPlist::acceptOneFileDict("missing_sheet.plist", &lib));
    EXPECT_EQ(atlasNames().back(), "missing_sheet.plist");
    // Only the empty name is refused here; the unreadable sheet above returned true.
    EXPECT_FALSE(ZrTextureInfoLibInitFromPlist::acceptOneFileDict("", &lib));
}

TEST_F(TextureInfo, SheetsFillTheTargetThatWasNamedLast) {
    ZrTextureInfoLib other;
    ZrTextureInfoLibInitFromPlist::acceptOneFileDict("sheet_1.plist", &other);
    // No library is passed, so the sheet goes to the one named in the previous call: other ends
    // with two names and the fixture's lib stays empty.
    EXPECT_TRUE(ZrTextureInfoLibInitFromPlist::acceptOneFileDict("sheet_2.plist"));
    EXPECT_EQ(other.plistNameVec.size(), 2u);
    EXPECT_TRUE(lib.plistNameVec.empty());
}

TEST(TextureInfoLib, ValueForKey) {
    engine::EngineDictionary* dict = engine::EngineDictionary::create();
    dict->setObject(engine::EngineString::create("v"), "k");
    dict->setObject(engine::EngineDictionary::create(), "d");
    EXPECT_EQ(ZrTextureInfoLibInitFromPlist::valueForKey("k", dict), "v");
    // A value that is not a string reads as "", just like an absent key or a null dictionary, so
    // callers cannot tell these cases apart.
    EXPECT_EQ(ZrTextureInfoLibInitFromPlist::valueForKey("d", dict), "");
    EXPECT_EQ(ZrTextureInfoLibInitFromPlist::valueForKey("absent", dict), "");
    EXPECT_EQ(ZrTextureInfoLibInitFromPlist::valueForKey("k", nullptr), "");
}

TEST(TextureInfoLib, SharedInstance) {
    EXPECT_EQ(ZrTextureInfoLib::instance(), ZrTextureInfoLib::instance());
    // The line above has already called instance(), so _instance is set whichever operand is
    // evaluated first.
    EXPECT_EQ(ZrTextureInfoLib::_instance, ZrTextureInfoLib::instance());
}
