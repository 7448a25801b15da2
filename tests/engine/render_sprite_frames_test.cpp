/*
 * Loads sprite sheets into the shared frame cache and checks the frames, the sprites made from
 * them and the pixels they draw. A sheet's frames share one texture from the texture cache, so
 * frame lifetime decides texture lifetime, and the purge test follows both. References still
 * waiting in the autorelease pool count as use, so the pool is drained before a purge. Other tests
 * cover converted sheet names, missing files and a texture supplied by the caller.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineSprite.h"
#include "engine/EngineSpriteFrame.h"
#include "engine/EngineSpriteFrameCache.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureCache.h"
#include "support/GLTestContext.h"

using namespace engine;
using zrtest::rgba;

namespace {

const EngineColor4B kBlack = rgba(0, 0, 0);

// Holds the path the conversion should give. The conversion is a plain function without room for
// state, so test and function share this string.
std::string& convertedSheet() {
    static std::string path;
    return path;
}

// Converts just the one asset name and returns everything else unchanged, so other lookups made
// during the load keep their paths.
std::string convertAtlasName(const std::string& name, const std::string& type) {
    return type == "asset" && name == "atlas/test" ? convertedSheet() : name;
}

class RenderSpriteFramesTest : public zrtest::GLTest {
  protected:
    // The file utilities are shared, so a conversion left installed would redirect lookups in
    // later tests.
    void TearDown() override {
        EngineFileUtils::sharedFileUtils()->setPathConversionFunc(nullptr);
        GLTest::TearDown();
    }
    EngineSpriteFrameCache* cache() const {
        return EngineSpriteFrameCache::sharedSpriteFrameCache();
    }
};

}  // namespace

TEST_F(RenderSpriteFramesTest, SheetDescribesRectanglesRotationAndTrimming) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(dataPath("sheet_test.plist")));
    EXPECT_EQ(cache()->count(), 3u);  // the malformed entry is skipped
    EXPECT_EQ(cache()->spriteFrameByName("broken.png"), nullptr);

    EngineSpriteFrame* red = cache()->spriteFrameByName("red.png");
    EngineSpriteFrame* quad = cache()->spriteFrameByName("quad.png");
    EngineSpriteFrame* trimmed = cache()->spriteFrameByName("trimmed.png");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(red->getRect(), EngineRect(0, 0, 16, 16));
    EXPECT_FALSE(red->isRotated());
    EXPECT_TRUE(quad->isRotated());
    // The size is given upright, 16 wide and 8 high, although the picture is stored turned in the
    // sheet.
    EXPECT_EQ(quad->getOriginalSize(), EngineSize(16, 8));
    EXPECT_EQ(trimmed->getOffset(), EnginePoint(4, -4));
    EXPECT_EQ(trimmed->getOriginalSize(), EngineSize(16, 16));
    EXPECT_EQ(red->getTexture(), quad->getTexture());
    // The texture is cached under its full path, found beside the list.
    EXPECT_EQ(red->getTexture(),
              EngineTextureCache::sharedTextureCache()->textureForKey(dataPath("sheet_test.png")));

    EngineSprite* r = EngineSprite::createWithSpriteFrameName("red.png");
    EngineSprite* q = EngineSprite::createWithSpriteFrameName("quad.png");
    EngineSprite* t = EngineSprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(r, nullptr);
    ASSERT_NE(q, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(EngineSprite::createWithSpriteFrameName("missing.png"), nullptr);
    r->setPosition(40, 40);
    q->setPosition(100, 100);
    t->setPosition(200, 200);
    add(r);
    add(q);
    add(t);
    EXPECT_EQ(q->getContentSize(), EngineSize(16, 8));
    EXPECT_EQ(t->getContentSize(), EngineSize(16, 16));
    drawFrame();

    // Sprites are centred on their position: the 16 x 16 red one covers 32 to 48, so x = 49 is
    // just outside.
    expectPixelNear(40, 40, rgba(255, 0, 0));
    expectPixelNear(49, 40, kBlack);
    // Stored turned clockwise: shown again as green left half and blue right half.
    expectPixelNear(94, 98, rgba(0, 255, 0));
    expectPixelNear(94, 102, rgba(0, 255, 0));
    expectPixelNear(106, 98, rgba(0, 0, 255));
    expectPixelNear(106, 102, rgba(0, 0, 255));
    // Upright, the sprite reaches only from 96 to 104 in height; drawn still turned, it would
    // cover this point.
    expectPixelNear(100, 106, kBlack);
    // The 8 x 8 trimmed picture sits 4 right and 4 down of the 16 x 16 box's centre.
    expectPixelNear(204, 196, rgba(255, 255, 255));
    // The picture covers 200 to 208 across and 192 to 200 up. This point is within the untrimmed
    // box but in its transparent part.
    expectPixelNear(196, 196, kBlack);
    expectPixelNear(204, 204, kBlack);

    q->setFlipX(true);
    // Mirrored, the offset becomes (-4, -4) and the picture covers 192 to 200 across. Flipping the
    // picture alone would leave it on the right.
    t->setFlipX(true);  // the offset mirrors too
    drawFrame();
    expectPixelNear(94, 100, rgba(0, 0, 255));
    expectPixelNear(106, 100, rgba(0, 255, 0));
    expectPixelNear(196, 196, rgba(255, 255, 255));
    expectPixelNear(204, 196, kBlack);

    EXPECT_TRUE(q->isFrameDisplayed(quad));
    // Changing the frame also changes the content size, from 16 x 8 to 16 x 16.
    q->setDisplayFrame(red);
    EXPECT_TRUE(q->isFrameDisplayed(red));
    EXPECT_FALSE(q->isFrameDisplayed(quad));
    EXPECT_EQ(q->getContentSize(), EngineSize(16, 16));
    EngineSpriteFrame* shown = q->displayFrame();
    ASSERT_NE(shown, nullptr);
    // Compares rectangles, not pointers, so the sprite may hand back a different frame object that
    // describes the same picture.
    EXPECT_EQ(shown->getRect(), red->getRect());

    // Adding the same sheet again reads nothing.
    EXPECT_TRUE(cache()->addSpriteFramesWithFile(dataPath("sheet_test.plist")));
    EXPECT_EQ(cache()->count(), 3u);
}

TEST_F(RenderSpriteFramesTest, SheetNamesGoThroughThePathConversion) {
    convertedSheet() = dataPath("sheet_test.plist");
    // From here the short name resolves to the real list, which the load below must go through to
    // find the file.
    EngineFileUtils::sharedFileUtils()->setPathConversionFunc(convertAtlasName);
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas/test"));
    EXPECT_NE(cache()->spriteFrameByName("red.png"), nullptr);
}

TEST_F(RenderSpriteFramesTest, PurgeKeepsHeldFramesAndLetsTheSheetLoadAgain) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(dataPath("sheet_test.plist")));
    EngineSpriteFrame* held = cache()->spriteFrameByName("red.png");
    // A reference from outside the cache is what keeps this frame through the purge.
    held->retain();
    // Pool references would make the other frames look used, and the purge would keep them too.
    EngineAutoreleasePool::instance()->drain();  // the end of the frame that made them
    EngineDirector::sharedDirector()->purgeCachedData();
    // Two of the three frames go. The texture stays, because the held frame still uses it.
    EXPECT_EQ(cache()->count(), 1u);
    EXPECT_EQ(cache()->spriteFrameByName("red.png"), held);
    EXPECT_NE(EngineTextureCache::sharedTextureCache()->textureForKey(dataPath("sheet_test.png")),
              nullptr);

    // After a purge the sheet must not count as already loaded, or the two dropped frames could
    // never return. They join the held one to make three again.
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(dataPath("sheet_test.plist")));
    EXPECT_EQ(cache()->count(), 3u);
    EXPECT_EQ(cache()->spriteFrameByName("red.png"), held);  // the existing frame stays
    // The second load made new frames, so their pool references have to go before the next purge.
    EngineAutoreleasePool::instance()->drain();

    cache()->removeSpriteFrameByName("quad.png");
    EXPECT_EQ(cache()->spriteFrameByName("quad.png"), nullptr);
    // Balances the retain above, leaving the cache as the frame's last holder.
    held->release();

    // Nothing held any more: the frames go, and with them the sheet's texture.
    EngineDirector::sharedDirector()->purgeCachedData();
    EXPECT_EQ(cache()->count(), 0u);
    EXPECT_EQ(EngineTextureCache::sharedTextureCache()->textureForKey(dataPath("sheet_test.png")),
              nullptr);

    ASSERT_TRUE(cache()->addSpriteFramesWithFile(dataPath("sheet_test.plist")));
    // Removing by file takes out the frames that the sheet names, without waiting for a purge.
    cache()->removeSpriteFramesFromFile(dataPath("sheet_test.plist"));
    EXPECT_EQ(cache()->count(), 0u);
}

TEST_F(RenderSpriteFramesTest, MissingFilesAddNothing) {
    EXPECT_FALSE(cache()->addSpriteFramesWithFile(dataPath("sheet_no_such_list.plist")));
    // The list itself can be read here, but its texture cannot, so none of its frames may enter
    // the cache.
    EXPECT_FALSE(cache()->addSpriteFramesWithFile(dataPath("sheet_missing_texture.plist")));
    EXPECT_EQ(cache()->spriteFrameByName("orphan.png"), nullptr);
    EXPECT_EQ(cache()->count(), 0u);

    // With the texture given, the list's own texture name does not matter.
    EngineTexture* texture = zrtest::solidTexture(8, 8, rgba(0, 255, 0));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(dataPath("sheet_missing_texture.plist"), texture));
    ASSERT_NE(cache()->spriteFrameByName("orphan.png"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("orphan.png")->getTexture(), texture);
    // The cast gives the null a type, which selects the version taking a texture. A null texture
    // is refused; it does not fall back to the name in the list.
    EXPECT_FALSE(cache()->addSpriteFramesWithFile(dataPath("sheet_test.plist"),
                                                  static_cast<EngineTexture*>(nullptr)));
}
