// A frame of an atlas zrclip wrote becomes a sprite through the texture index and the
// engine's sprite-frame cache, trimmed, with its untrimmed size and offset.
#include <gtest/gtest.h>

#include "ZrClipTestSupport.h"
#include "engine/EngineSprite.h"
#include "engine/EngineSpriteFrame.h"
#include "engine/EngineSpriteFrameCache.h"
#include "support/GLTestContext.h"

namespace {

class DemoAtlas : public zrtest::GLTest {};

TEST_F(DemoAtlas, FramesBecomeSprites) {
    cliptest::LoadedContent demo(ZRCLIP_DEMO_DIR, "demo");
    engine::EngineSprite* sprite = demo.textures.spriteByFrameName("star.png");
    ASSERT_NE(sprite, nullptr);
    engine::EngineSpriteFrame* frame =
        engine::EngineSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("star.png");
    ASSERT_NE(frame, nullptr);
    // The star's 16x12 picture, trimmed out of 24x24 and centred in it.
    EXPECT_EQ(frame->getRectInPixels().size, engine::EngineSize(16, 12));
    EXPECT_EQ(frame->getOriginalSizeInPixels(), engine::EngineSize(24, 24));
    EXPECT_EQ(frame->getOffsetInPixels(), engine::EnginePoint(0, 0));
    EXPECT_NE(demo.textures.spriteByFrameName("button_down.png"), nullptr);
}

}  // namespace
