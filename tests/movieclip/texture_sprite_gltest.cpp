// How a frame becomes a sprite: from the engine's sprite-frame cache when it holds the frame,
// otherwise after the frame's atlas from the index was added to that cache.
#include <gtest/gtest.h>

#include "MovieClipTestSupport.h"
#include "engine/EngineSprite.h"
#include "engine/EngineSpriteFrame.h"
#include "engine/EngineSpriteFrameCache.h"
#include "engine/EngineTextureCache.h"
#include "movieclip/ZrTextureInfoLib.h"
#include "support/GLTestContext.h"

using velk::ZrTextureInfoLib;

namespace {

// Indexes gl/index.plist and requests sprites from it, probing the shared sprite-frame cache or
// clearing the index to see which of the two served a request. Resource lookup is pointed at the
// test data before the index is read, and the changed settings are put back after each test.
class FrameSprites : public zrtest::GLTest {
  protected:
    void SetUp() override {
        zrtest::GLTest::SetUp();
        AppInformation* app = AppInformation::getInstance();
        // These settings live in a process-wide singleton, so the old values are saved; otherwise
        // later tests would look for files in this folder.
        savedPrefix_ = app->android_dev_res_path_prefix;
        savedReslib_ = app->search_file_from_reslib;
        app->android_dev_res_path_prefix = mctest::dataDir();
        app->search_file_from_reslib = false;
        ZrTextureInfoLib::textureFileUrlPreStr = "gl/";
        ZrTextureInfoLib::textureFileExtensionStr = ".plist";
        // This must come after the settings above: they steer the file lookup, and the prefix and
        // extension become part of each stored name, as in "gl/ghost.plist".
        lib.acceptOneFileDictAutoChoseParse("gl/index.plist");
    }
    void TearDown() override {
        ZrTextureInfoLib::textureFileUrlPreStr.clear();
        ZrTextureInfoLib::textureFileExtensionStr.clear();
        AppInformation* app = AppInformation::getInstance();
        app->android_dev_res_path_prefix = savedPrefix_;
        app->search_file_from_reslib = savedReslib_;
        zrtest::GLTest::TearDown();
    }
    engine::EngineSpriteFrameCache* cache() {
        return engine::EngineSpriteFrameCache::sharedSpriteFrameCache();
    }

    ZrTextureInfoLib lib;

  private:
    std::string savedPrefix_;
    bool savedReslib_ = false;
};

}  // namespace

TEST_F(FrameSprites, TheFirstRequestOfAFrameLoadsItsWholeAtlas) {
    ASSERT_TRUE(lib.haveFrame("red.png"));
    // Indexing alone loads no atlas; the frame must be absent here for the next call to prove that
    // it triggers the load.
    EXPECT_EQ(cache()->spriteFrameByName("red.png"), nullptr);
    engine::EngineSprite* sprite = lib.spriteByFrameName("red.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTextureRect(), engine::EngineRect(0, 0, 16, 16));
    // The other frames of the atlas came with it.
    EXPECT_NE(cache()->spriteFrameByName("quad.png"), nullptr);
    EXPECT_NE(lib.spriteByFrameName("quad.png"), nullptr);
}

TEST_F(FrameSprites, AFrameAlreadyInTheCacheNeedsNoIndex) {
    ASSERT_NE(lib.spriteByFrameName("red.png"), nullptr);
    // With the index gone, only the cache can supply the sprite, so a false haveFrame does not
    // mean that spriteByFrameName fails.
    lib.clearInfo();
    EXPECT_FALSE(lib.haveFrame("red.png"));
    EXPECT_NE(lib.spriteByFrameName("red.png"), nullptr);
}

TEST_F(FrameSprites, UnknownFramesAndMissingAtlasesGiveNoSprite) {
    EXPECT_EQ(lib.spriteByFrameName("nowhere.png"), nullptr);
    EXPECT_EQ(lib.spriteByFrameName(nullptr), nullptr);
    // The captured text is discarded unchecked, so the test does not depend on what a failed load
    // prints.
    testing::internal::CaptureStderr();
    EXPECT_EQ(lib.spriteByFrameName("ghost.png"), nullptr);  // gl/ghost.plist does not exist
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(lib.haveFrame("ghost.png"));  // the index is not corrected
}
