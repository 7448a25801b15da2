// A clip that ZrMovieClipFactory makes from the demo content (built at build time by
// zrclip_add_content, loaded through LoadInfoLib) plays on stage: its frames advance with the
// engine's clock and its tween moves the bitmap between the key frames.
#include <gtest/gtest.h>

#include "ZrClipTestSupport.h"
#include "engine/EngineDirector.h"
#include "engine/EngineScheduler.h"
#include "engine/EngineSprite.h"
#include "engine/EngineSpriteFrame.h"
#include "engine/EngineSpriteFrameCache.h"
#include "support/GLTestContext.h"
#include "ui/ZrMovieClip.h"
#include "ui/ZrMovieClipElement.h"
#include "ui/ZrMovieClipFactory.h"

namespace {

class BuiltClip : public zrtest::GLTest {
  protected:
    static engine::EngineNode* starOf(cliptest::LoadedContent& demo, velk::ZrMovieClip* clip) {
        auto found = clip->getElementCache().find(demo.libId("star.png"));
        if (found == clip->getElementCache().end() || found->second.empty()) {
            return nullptr;
        }
        return found->second.front().element->getNode();
    }
};

// The demo's images are drawn for the content scale games run at.
struct DoubleDensity {
    DoubleDensity() { engine::EngineDirector::sharedDirector()->setContentScaleFactor(2); }
    ~DoubleDensity() { engine::EngineDirector::sharedDirector()->setContentScaleFactor(1); }
};

TEST_F(BuiltClip, PlaysItsFramesAndTweens) {
    DoubleDensity scale;
    cliptest::LoadedContent demo(ZRCLIP_DEMO_DIR, "demo");
    drawFrame();  // the scene runs, so a clip added to it is on stage
    // 24 frames at 24 fps: a linear turn from 0 to 180 degrees over frames 0 to 12 while it
    // fades to 0.6, then on to 345 at frame 23.
    velk::ZrMovieClip* clip = velk::ZrMovieClipFactory::getMovieClipByName("SpinningStar");
    ASSERT_NE(clip, nullptr);
    add(clip);
    EXPECT_TRUE(clip->getIsPlaying());
    EXPECT_EQ(clip->getCurrentFrameIndex(), 0);
    engine::EngineNode* star = starOf(demo, clip);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getPosition(), engine::EnginePoint(0, 60));
    EXPECT_EQ(star->getRotation(), 0);

    // The node is as big as the picture before trimming, so that it turns about its centre.
    engine::EngineSpriteFrame* frame =
        engine::EngineSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("star.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(star->getContentSize(), frame->getOriginalSize());
    EXPECT_EQ(star->getContentSize(), engine::EngineSize(12, 12)) << "24 pixels at scale 2";

    // A quarter of a second in engine frames of 1/60 s: six frames on, give or take the last.
    int shown = 0;
    for (int i = 0; i < 15; ++i) {
        engine::EngineScheduler::sharedScheduler()->tick(1.0f / 60);
        const int now = clip->getCurrentFrameIndex();
        EXPECT_GE(now, shown) << "engine frame " << i;
        shown = now;
    }
    EXPECT_GE(shown, 5);
    EXPECT_LE(shown, 6);
    drawFrame();
    // Whichever frame it reached, the star stands where the tween puts it then.
    EXPECT_EQ(starOf(demo, clip), star);
    EXPECT_NEAR(star->getRotation(), 180.0 * shown / 12, 1e-3);
    EXPECT_NEAR(star->getAlpha(), 1 - 0.4 * shown / 12, 1e-3);

    struct Case {
        int frame;
        float rotation, alpha;
    } cases[] = {{6, 90, 0.8f}, {12, 180, 0.6f}, {23, 345, 1}};
    for (const Case& c : cases) {
        clip->gotoAndStop(c.frame);
        EXPECT_NEAR(star->getRotation(), c.rotation, 1e-3) << c.frame;
        EXPECT_NEAR(star->getAlpha(), c.alpha, 1e-3) << c.frame;
    }
    // Between 12 and 23 the turn goes on the shorter way, from 180 towards 345.
    clip->gotoAndStop(18);
    EXPECT_NEAR(star->getRotation(), 180 + 165.0 * 6 / 11, 1e-3);
}

}  // namespace
