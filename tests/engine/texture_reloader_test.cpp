#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineDirector.h"
#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineImage.h"
#include "engine/EngineRenderTexture.h"
#include "engine/EngineSprite.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureCache.h"
#include "engine/EngineTextureReloader.h"
#include "support/GLTestContext.h"

using namespace engine;
using zrtest::rgba;

namespace {

class TextureReloaderTest : public zrtest::GLTest {
  protected:
    EngineSprite* show(EngineTexture* texture, float x, float y) {
        EngineSprite* sprite = EngineSprite::createWithTexture(texture);
        sprite->setScale(20.0f / texture->getContentSize().width);
        sprite->setPosition(x, y);
        add(sprite);
        return sprite;
    }
};

}  // namespace

TEST_F(TextureReloaderTest, EveryKindOfTextureComesBackAfterAContextLoss) {
    EngineTextureReloader* reloader = EngineTextureReloader::sharedReloader();
    // Made first, so that its name is the first one the next context hands out as well.
    EngineTexture* doomed = zrtest::solidTexture(4, 4, rgba(9, 9, 9));
    doomed->retain();

    EngineTexture* file =
        EngineTextureCache::sharedTextureCache()->addImage(dataPath("render_rgb_3x2.png"));
    ASSERT_NE(file, nullptr);
    file->setAliasTexParameters();  // single texels of a bigger picture: no filtering (kept across
                                    // the reload)
    show(file, 40, 40)->setTextureRect(EngineRect(0, 1, 1, 1));  // the red pixel of the lower row

    show(zrtest::solidTexture(8, 8, rgba(0, 255, 0)), 80, 40);

    const uint16_t blue565[4] = {0x001F, 0x001F, 0x001F, 0x001F};
    auto* rgb565 = new EngineTexture();
    ASSERT_TRUE(
        rgb565->initWithData(blue565, EngineTexture::kPixelFormatRGB565, 2, 2, EngineSize(2, 2)));
    show(rgb565, 120, 40);
    rgb565->release();

    EngineImage* image = EngineImage::createWithImageFile(dataPath("render_rgba_2x2.png"));
    auto* fromImage = new EngineTexture();
    ASSERT_TRUE(fromImage->initWithImage(image));
    fromImage->setAliasTexParameters();
    show(fromImage, 160, 40)->setTextureRect(EngineRect(1, 0, 1, 1));  // green
    fromImage->release();

    // A recipe of its own, as text labels will have.
    auto* custom = new EngineTexture();
    int customRuns = 0;
    auto fillYellow = [&customRuns](EngineTexture* t) {
        ++customRuns;
        const uint8_t yellow[4] = {255, 255, 0, 255};
        return t->initWithData(yellow, EngineTexture::kPixelFormatRGBA8888, 1, 1, EngineSize(1, 1));
    };
    ASSERT_TRUE(fillYellow(custom));
    reloader->registerCustomTexture(custom, "text", fillYellow);
    show(custom, 200, 40);
    custom->release();

    EngineRenderTexture* rt = EngineRenderTexture::create(20, 20);
    ASSERT_NE(rt, nullptr);
    rt->setPosition(240, 40);
    add(rt);

    drawFrame();
    expectPixelNear(40, 40, rgba(255, 0, 0));
    expectPixelNear(80, 40, rgba(0, 255, 0));
    expectPixelNear(120, 40, rgba(0, 0, 255));
    expectPixelNear(160, 40, rgba(0, 255, 0));
    expectPixelNear(200, 40, rgba(255, 255, 0));

    // The device drops the context: every GL name is gone.
    ASSERT_TRUE(view()->recreateContext());
    EngineDirector::sharedDirector()->setGLDefaultValues();

    // A texture made in the new context before the reload, with the number an old texture had.
    EngineTexture* fresh = zrtest::solidTexture(4, 4, rgba(255, 0, 255));
    ASSERT_EQ(fresh->getName(), doomed->getName()) << "the test needs the name numbers to repeat";
    show(fresh, 40, 120);
    doomed->release();  // must not delete the new texture's name

    EXPECT_EQ(reloader->reloadAllTextures(), 0);
    EXPECT_EQ(customRuns, 2);
    rt->beginWithClear(0, 1, 1, 1);  // the render texture's framebuffer is made again
    rt->end();
    drawFrame();
    expectPixelNear(40, 40, rgba(255, 0, 0));
    expectPixelNear(80, 40, rgba(0, 255, 0));
    expectPixelNear(120, 40, rgba(0, 0, 255));
    expectPixelNear(160, 40, rgba(0, 255, 0));
    expectPixelNear(200, 40, rgba(255, 255, 0));
    expectPixelNear(240, 40, rgba(0, 255, 255));
    expectPixelNear(40, 120, rgba(255, 0, 255));

    // The recipe stays the recipe for the next loss.
    EngineTextureReloader::Kind kind;
    ASSERT_TRUE(reloader->getKind(custom, kind));
    EXPECT_EQ(kind, EngineTextureReloader::kCustom);
    ASSERT_TRUE(view()->recreateContext());
    EXPECT_EQ(reloader->reloadAllTextures(), 0);
    EXPECT_EQ(customRuns, 3);
}

TEST_F(TextureReloaderTest, TexturesRegisterHowTheyWereMadeAndLeaveWhenDestroyed) {
    EngineTextureReloader* reloader = EngineTextureReloader::sharedReloader();
    std::size_t before = reloader->count();
    auto* texture = new EngineTexture();
    EXPECT_FALSE(reloader->isRegistered(texture));
    const uint8_t white[4] = {255, 255, 255, 255};
    ASSERT_TRUE(
        texture->initWithData(white, EngineTexture::kPixelFormatRGBA8888, 1, 1, EngineSize(1, 1)));
    EngineTextureReloader::Kind kind;
    ASSERT_TRUE(reloader->getKind(texture, kind));
    EXPECT_EQ(kind, EngineTextureReloader::kFromData);
    EXPECT_EQ(reloader->count(), before + 1);
    texture->release();
    EXPECT_EQ(reloader->count(), before);

    // A texture whose file vanished is reported and keeps no name; the others still come back.
    auto* lost = new EngineTexture();
    ASSERT_TRUE(
        lost->initWithData(white, EngineTexture::kPixelFormatRGBA8888, 1, 1, EngineSize(1, 1)));
    reloader->registerFileTexture(lost, dataPath("no_such_image.png"));
    EngineTexture* kept = zrtest::solidTexture(2, 2, rgba(0, 0, 255));
    ASSERT_TRUE(view()->recreateContext());
    EXPECT_EQ(reloader->reloadAllTextures(), 1);
    EXPECT_EQ(lost->getName(), 0u);
    EXPECT_NE(kept->getName(), 0u);
    lost->release();
}
