/*
 * Checks that the shared texture cache hands out one texture per image and lets go of it at the
 * right time. Files are found by full path or relative to the package root, and images already in
 * memory by a key of the caller's choice. The cache holds one reference to each entry, so the
 * tests follow reference counts to tell a texture still in use from one that can be dropped.
 */
#include <gtest/gtest.h>

#include "engine/EngineDirector.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineImage.h"
#include "engine/EngineSprite.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureCache.h"
#include "engine/EngineTextureReloader.h"
#include "support/GLTestContext.h"

using namespace engine;
using zrtest::rgba;

namespace {

class TextureCacheTest : public zrtest::GLTest {
  protected:
    void TearDown() override {
        // The package root belongs to the shared file utils and would otherwise change how later
        // tests find their files.
        EngineFileUtils::sharedFileUtils()->setPackageRoot("");
        GLTest::TearDown();
    }
};

}  // namespace

TEST_F(TextureCacheTest, OnePathGivesOneTexture) {
    EngineTextureCache* cache = EngineTextureCache::sharedTextureCache();
    // With the data folder as root, the short name and the full path mean the same file, so both
    // must lead to one cache entry.
    EngineFileUtils::sharedFileUtils()->setPackageRoot(dataPath(""));
    EngineTexture* a = cache->addImage(dataPath("render_rgba_2x2.png"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache->addImage("render_rgba_2x2.png"), a);  // relative to the package root
    EXPECT_EQ(cache->textureForKey("render_rgba_2x2.png"), a);
    EXPECT_EQ(cache->textureForKey(dataPath("render_rgba_2x2.png")), a);
    EXPECT_TRUE(a->hasPremultipliedAlpha());
    EXPECT_EQ(a->getContentSize(), EngineSize(2, 2));
    EngineTextureReloader::Kind kind;
    ASSERT_TRUE(EngineTextureReloader::sharedReloader()->getKind(a, kind));
    EXPECT_EQ(kind, EngineTextureReloader::kFromFile);

    EngineTexture* b = cache->addImage("render_rgb_3x2.png");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(cache->count(), 2u);

    EXPECT_EQ(cache->addImage("no_such_image.png"), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);
    // Failed loads must not leave empty entries behind.
    EXPECT_EQ(cache->count(), 2u);

    EngineSprite* sprite = EngineSprite::create("render_rgba_2x2.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), a);
    a->setAliasTexParameters();  // whole texels, no filtering across them
    EXPECT_FALSE(a->isAntiAlias());
    // The 2 x 2 picture now covers 90 to 110 both ways, each texel 10 pixels wide. With y pointing
    // up, (95, 105) is the middle of the top-left texel and (105, 95) of the bottom-right one.
    sprite->setScale(10);
    sprite->setPosition(100, 100);
    add(sprite);
    drawFrame();
    expectPixelNear(95, 105, rgba(255, 0, 0));      // the top-left pixel of the picture
    expectPixelNear(105, 95, rgba(128, 128, 128));  // white at half alpha over black
}

TEST_F(TextureCacheTest, PurgeDropsOnlyTexturesNobodyHolds) {
    EngineTextureCache* cache = EngineTextureCache::sharedTextureCache();
    EngineTexture* held = cache->addImage(dataPath("render_rgba_2x2.png"));
    EngineTexture* loose = cache->addImage(dataPath("render_rgb_3x2.png"));
    ASSERT_NE(held, nullptr);
    ASSERT_NE(loose, nullptr);
    // This second reference is what saves the texture from the purge; the other one has only the
    // cache's.
    held->retain();
    EngineDirector::sharedDirector()->purgeCachedData();
    EXPECT_EQ(cache->textureForKey(dataPath("render_rgba_2x2.png")), held);
    EXPECT_EQ(cache->textureForKey(dataPath("render_rgb_3x2.png")), nullptr);
    EXPECT_EQ(cache->count(), 1u);

    cache->removeTexture(held);
    EXPECT_EQ(cache->count(), 0u);
    // The cache has given up its reference and ours is left.
    EXPECT_EQ(held->retainCount(), 1u);
    // As the old texture is still alive, a new one can't get its address, so comparing the
    // pointers is a sound test for a fresh load.
    EXPECT_NE(cache->addImage(dataPath("render_rgba_2x2.png")), held);  // loaded anew
    held->release();

    cache->removeTextureForKey(dataPath("render_rgba_2x2.png"));
    EXPECT_EQ(cache->count(), 0u);
}

TEST_F(TextureCacheTest, ImagesInMemoryAreCachedByKey) {
    EngineTextureCache* cache = EngineTextureCache::sharedTextureCache();
    EngineImage* image = EngineImage::createWithImageFile(dataPath("render_rgb_3x2.png"));
    ASSERT_NE(image, nullptr);
    EngineTexture* t = cache->addImage(image, "generated");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache->addImage(image, "generated"), t);
    EXPECT_EQ(cache->textureForKey("generated"), t);
    // An unknown key with no image has nothing to make a texture from.
    EXPECT_EQ(cache->addImage(nullptr, "other"), nullptr);
    // The cache may have held the last reference to t, so only the key is looked up afterwards.
    cache->removeAllTextures();
    EXPECT_EQ(cache->textureForKey("generated"), nullptr);
}
