// The renderer initialisation: the design size of each surface, the origin screen values, the
// second call after a context loss, and the pause and resume hooks.
#include "BootTestSupport.h"
#include "app/DesignSize.h"
#include "boot/HostEntryPoints.h"
#include "engine/EngineAudio.h"
#include "engine/EngineDirector.h"
#include "engine/EngineGLView.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureCache.h"

namespace boottest {
namespace {

// A surface in pixels and the design size expected for it.
struct SurfaceCase {
    int width, height;
    int designWidth, designHeight;
};

TEST(DesignSizeTest, EverySurfaceOfTheTable) {
    // The phone rows keep a width of 320 and scale the height, cutting off the fraction: 540x960
    // gives 320 * 960 / 540 = 568.9 and so 568, not 569. Equal proportions give equal sizes, as
    // 768x1024 and 1536x2048 both show with 369x492.
    const SurfaceCase cases[] = {
        {480, 800, 320, 533},
        {480, 854, 320, 569},
        {540, 960, 320, 568},
        {640, 960, 320, 480},
        {480, 720, 320, 480},
        {600, 1024, 320, 546},
        {800, 1280, 320, 512},
        {768, 1024, 369, 492},
        {1536, 2048, 369, 492},
        {320, 480, 320, 480},
        {1080, 1920, 320, 568},
        // Landscape surfaces take the tablet branch.
        {800, 480, 1142, 685},
    };
    for (const SurfaceCase& c : cases) {
        DesignSize size = DesignSize::forSurface(c.width, c.height);
        EXPECT_EQ(size.width, c.designWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.designHeight) << c.width << "x" << c.height;
    }
}

TEST(DesignSizeTest, NoDesignSizeWithoutASensibleSurface) {
    // Zero or negative sides are refused, and so are positive surfaces that are far too wide, here
    // 4 to 1 and 20 to 1. The answer is then 0x0, which callers can test for.
    for (auto wh : {std::make_pair(0, 800), std::make_pair(480, 0), std::make_pair(-1, -1),
                    std::make_pair(1000, 250), std::make_pair(2000, 100)}) {
        DesignSize size = DesignSize::forSurface(wh.first, wh.second);
        EXPECT_EQ(size.width, 0) << wh.first << "x" << wh.second;
        EXPECT_EQ(size.height, 0) << wh.first << "x" << wh.second;
    }
}

// The design height 533 is a cut-off 533.33, so 800 / 533 is slightly more than 1.5 and the width
// decides the scale. The origin height is 800 / 1.5 = 533.33, a little more than the window's 533.
TEST_F(BootTest, PhoneSurfaceGetsItsDesignSizeAndOrigin) {
    devGame();
    ASSERT_TRUE(boot(480, 800));
    engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
    engine::EngineGLView* view = director->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->getFrameSize().width, 480);
    EXPECT_FLOAT_EQ(view->getFrameSize().height, 800);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 320);
    EXPECT_FLOAT_EQ(director->getWinSize().height, 533);
    // The smaller of 480 / 320 and 800 / 533.
    const float scale = 1.5f;
    EXPECT_FLOAT_EQ(view->getScaleX(), scale);
    AppInformation* info = AppInformation::getInstance();
    EXPECT_FLOAT_EQ(info->originScreenWidth, 480 / scale);
    EXPECT_FLOAT_EQ(info->originScreenHeight, 800 / scale);
    EXPECT_FLOAT_EQ(info->originScaleX, scale);
    EXPECT_FLOAT_EQ(info->originScaleY, scale);
}

TEST_F(BootTest, TabletSurfaceGetsTheWiderDesignSize) {
    devGame();
    ASSERT_TRUE(boot(768, 1024));
    engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
    EXPECT_FLOAT_EQ(director->getWinSize().width, 369);
    EXPECT_FLOAT_EQ(director->getWinSize().height, 492);
    // Both quotients are about 2.0813, since 369x492 has exactly the proportions of the surface.
    // The origin size therefore equals the design size, unlike on the phone surface above.
    const float scale = std::min(768.0f / 369.0f, 1024.0f / 492.0f);
    AppInformation* info = AppInformation::getInstance();
    EXPECT_FLOAT_EQ(info->originScaleX, scale);
    EXPECT_FLOAT_EQ(info->originScreenWidth, 768 / scale);
    EXPECT_FLOAT_EQ(info->originScreenHeight, 1024 / scale);
}

TEST_F(BootTest, NoViewMeansNoApplication) {
    devGame();
    // The factory is the only source of a view, so a null from it must end the initialisation
    // before the application or the script exists.
    EXPECT_FALSE(GameApplication::initRenderer(480, 800, [] { return nullptr; }));
    EXPECT_EQ(GameApplication::sharedApplication(), nullptr);
    EXPECT_EQ(mainRuns(), 0);
}

TEST_F(BootTest, ASecondInitOnlyReloadsTextures) {
    devGame();
    ASSERT_TRUE(boot(480, 800));
    GameApplication* app = GameApplication::sharedApplication();
    engine::EngineGLView* view = engine::EngineDirector::sharedDirector()->getOpenGLView();
    // Loaded before the context is lost, so that the reload has a texture to bring back.
    engine::EngineTexture* texture = engine::EngineTextureCache::sharedTextureCache()->addImage(
        std::string(ZR_TEST_SOURCE_DIR) + "/engine/data/sheet_test.png");
    ASSERT_NE(texture, nullptr);
    // The context is lost: every GL name it had is gone.
    ASSERT_TRUE(static_cast<engine::EngineHeadlessGLView*>(view)->recreateContext());
    // Drops the boot's own calls for the device id and storage, leaving only those of the second
    // initialisation.
    host->clearCalls();
    // Cleared by hand, so that finding it true at the end proves the reload set it.
    AppInformation::getInstance()->texture_step_reload = false;

    bool madeView = false;
    // Another size and a factory that records its use: neither may have an effect, because the
    // view of the first call stays.
    EXPECT_TRUE(GameApplication::initRenderer(600, 1024, [&madeView] {
        madeView = true;
        return engine::EngineHeadlessGLView::create(600, 1024);
    }));
    EXPECT_FALSE(madeView);
    EXPECT_EQ(GameApplication::sharedApplication(), app);
    EXPECT_EQ(engine::EngineDirector::sharedDirector()->getOpenGLView(), view);
    // Still the height for 480x800; a surface of 600x1024 would have given 546.
    EXPECT_FLOAT_EQ(engine::EngineDirector::sharedDirector()->getWinSize().height, 533);
    EXPECT_EQ(mainRuns(), 1);
    // The short reload ran: loading screen shown and hidden, texture back, next one stepped.
    std::vector<std::string> actions;
    for (const auto& call : host->calls()) {
        ASSERT_EQ(call.name, "doPlatformAction");
        actions.push_back(call.args.at(0).value_or(""));
    }
    EXPECT_EQ(actions, (std::vector<std::string>{
                           "{\"action\":\"BasePlatformToolShowLoading\",\"style\":1}",
                           "{\"action\":\"BasePlatformToolShowLoading\",\"style\":0}"}));
    // The same texture object has a GL name again, so pointers held by the game stay usable after
    // the reload.
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_TRUE(AppInformation::getInstance()->texture_step_reload);
}

TEST_F(BootTest, PauseAndResumeStopAndStartTheLoopAndTheSound) {
    devGame();
    ASSERT_TRUE(boot());
    engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
    engine::EngineAudio* audio = engine::EngineAudio::sharedEngine();
    audio->playBackgroundMusic("music.ogg", true);
    // The effect loops so that it cannot end by itself between the state checks. An id of 0 would
    // mean that nothing was started.
    unsigned int effect = audio->playEffect("loop.wav", true);
    ASSERT_NE(effect, 0u);
    EXPECT_TRUE(director->isAnimating());

    HostEntryPoints::pause();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_EQ(audio->getBackgroundMusicState(), engine::EngineAudioState::kPaused);
    EXPECT_EQ(audio->getEffectState(effect), engine::EngineAudioState::kPaused);
    // The loop is driven by hand while paused: the call must return without counting a frame.
    // After the resume the same call counts exactly one.
    unsigned int frames = director->getTotalFrames();
    director->mainLoopWithDelta(1.0f / 30);
    EXPECT_EQ(director->getTotalFrames(), frames);

    HostEntryPoints::resume();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(audio->getBackgroundMusicState(), engine::EngineAudioState::kPlaying);
    EXPECT_EQ(audio->getEffectState(effect), engine::EngineAudioState::kPlaying);
    director->mainLoopWithDelta(1.0f / 30);
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
}

// Names are compared whole, so a trailing space is enough to miss. The order of the rows matters
// as well: "WIFI" comes right after "mobile", which shows that an unknown name resets the type and
// does not keep the last one.
TEST(NetworkStatusTest, ExactCaseSensitiveNames) {
    const std::pair<const char*, int> cases[] = {
        {"wifi", APP_NETWORK_WIFI}, {"mobile", APP_NETWORK_3G}, {"WIFI", APP_NETWORK_NO},
        {"Mobile", APP_NETWORK_NO}, {"", APP_NETWORK_NO},       {"wifi ", APP_NETWORK_NO},
        {"none", APP_NETWORK_NO},
    };
    for (const auto& c : cases) {
        HostEntryPoints::updateNetworkStatus(c.first);
        EXPECT_EQ(AppInformation::getInstance()->networkType, c.second) << '"' << c.first << '"';
    }
}

}  // namespace
}  // namespace boottest
