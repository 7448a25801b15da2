// The symbol registry, the texture info library and the event-type names from scripts,
// through the real script host and binding.
#include <gtest/gtest.h>

#include <string>

#include "MovieClipTestSupport.h"
#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrMovieClipSymbolFileInfo.h"
#include "movieclip/ZrStringIntDict.h"
#include "movieclip/ZrTextureInfoLib.h"
#include "script/ScriptTestSupport.h"

namespace {

class ScriptRegistry : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal check here makes GoogleTest skip the test body, so no script runs without a
        // host.
        ASSERT_NE(world.host, nullptr);
        AppInformation::getInstance()->android_dev_res_path_prefix = mctest::dataDir();
        // Level 2 makes error() report the line that called check, not the line inside it. The
        // function is global, so the later chunks run on the same host can call it.
        lua(R"(
            function check(condition, what)
                if not condition then error("check failed: " .. what, 2) end
            end
        )");
    }
    // These strings are static members and outlive the fixture, so a prefix or extension set by
    // one test would otherwise change the file names used by the next.
    void TearDown() override {
        velk::ZrTextureInfoLib::textureFileUrlPreStr.clear();
        velk::ZrTextureInfoLib::textureFileExtensionStr.clear();
        velk::ZrMovieClipInfoLib::animFileUrlPreStr.clear();
        velk::ZrMovieClipInfoLib::animFileExtensionStr.clear();
    }
    // A failed check raises a Lua error, which ends that chunk and comes back as a nonzero result.
    // This is a non-fatal expectation, so the C++ lines after the call still run.
    void lua(const std::string& code) { EXPECT_EQ(world.host->executeString(code.c_str()), 0); }

    scripttest::ScriptWorld world;
};

}  // namespace

TEST_F(ScriptRegistry, TexturesAreFoundByFrameName) {
    // The native out parameter of getTextureListNameByFrameName becomes a second return value in
    // Lua, and the argument passed in supplies its starting value. That is why a failed lookup
    // hands back "unchanged".
    lua(R"(
        ZrTextureInfoLib.textureFileUrlPreStr = "ui/"
        ZrTextureInfoLib.textureFileExtensionStr = ".plist"
        local lib = ZrTextureInfoLib:new()
        check(lib:acceptOneFileDictAutoChoseParse("atlas_index_1.plist"), "loaded")
        check(lib:haveFrame("a.png"), "a.png known")
        check(not lib:haveFrame("nope.png"), "nope.png unknown")
        local found, atlas = lib:getTextureListNameByFrameName("a.png", "")
        check(found == true and atlas == "ui/hero.plist", tostring(found) .. " " .. tostring(atlas))
        found, atlas = lib:getTextureListNameByFrameName("nope.png", "unchanged")
        check(found == false and atlas == "unchanged", "unknown frame leaves out alone")
        check(lib.plistNameVec ~= nil, "the atlas list is readable")
        lib:clearInfo()
        check(not lib:haveFrame("a.png"), "cleared")
        check(ZrTextureInfoLib.textureFileUrlPreStr == "ui/", "prefix kept")
        lib:delete()
        check(ZrTextureInfoLib:instance() == ZrTextureInfoLib:instance(), "one shared library")
    )");
    // Read from C++ to show that the script's assignment reached the native static member and did
    // not just create a field on the Lua side.
    EXPECT_EQ(velk::ZrTextureInfoLib::textureFileUrlPreStr, "ui/");
}

TEST_F(ScriptRegistry, SymbolsLoadLazilyByNameOrId) {
    // Scripts read the index through the library loader of the factory; here it is read
    // natively into the shared registry.
    velk::ZrMovieClipInfoLib::animFileExtensionStr = ".plist";
    velk::ZrMovieClipInfoLib* shared = velk::ZrMovieClipInfoLib::instance();
    shared->getSymbolFileInfo()->acceptOneFileDictAutoChoseParse("symbol_index.plist");
    // Stays -1 if the index did not intern "Hero", because a failed getInt leaves its argument
    // alone; the script's lookup by id would then fail.
    int heroId = -1;
    shared->getLibNameStringToInt()->getInt("Hero", heroId);
    // The id is handed over as Lua source text that sets a global, which the next chunk reads.
    lua("heroId = " + std::to_string(heroId));
    // The order matters: isSymbolInfoExist only reports what is loaded, while getOneSymbolInfo
    // triggers the load, so the "not loaded yet" check has to come first.
    lua(R"(
        local lib = ZrMovieClipInfoLib:instance()
        check(lib == ZrMovieClipInfoLib:instance(), "one shared registry")
        check(lib:getSymbolFileInfo() ~= nil, "has its index")
        check(not lib:isSymbolInfoExist("Hero"), "not loaded yet")
        check(lib:getOneSymbolInfo("Hero") ~= nil, "loaded on request")
        check(lib:isSymbolInfoExist("Hero"), "loaded now")
        check(lib:isSymbolInfoExist(heroId), "by id")
        check(lib:getOneSymbolInfo("NoSuchSymbol") == nil, "unknown name")
        check(not lib:isSymbolInfoExist("NoSuchSymbol"), "still unknown")
        check(lib:getLibNameStringToInt() ~= nil and lib:getInstanceNameStringToInt() ~= nil, "tables")
        lib:clearInfo()
        check(not lib:isSymbolInfoExist("Hero"), "cleared")
        local own = ZrMovieClipInfoLib:new(true)
        check(own:getOneSymbolInfo("Hero") == nil, "a registry of its own has no index")
        own:delete()
    )");
    // The shared registry lives on after this test. The script cleared only the descriptions, so
    // the index would still mark Hero's file as loaded, and a later request for Hero would find
    // nothing.
    shared->getSymbolFileInfo()->clearInfo();
}
