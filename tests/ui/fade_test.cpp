// Fades: ZrAlphaTo's alpha at fixed time steps, its copy, the alpha cascade it drives seen in
// pixels (truncated opacities, ignore-alpha children), and a fade whose node goes away.
#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineNode.h"
#include "engine/EngineScene.h"
#include "engine/EngineScheduler.h"
#include "engine/EngineSprite.h"
#include "support/GLTestContext.h"
#include "ui/ZrAlphaTo.h"
#include "ui/ZrBaseNode.h"

using engine::EngineNode;
using engine::EnginePoint;
using engine::EngineSprite;
using velk::ZrAlphaTo;
using velk::ZrBaseNode;
using zrtest::rgba;

namespace {

class FadeTest : public zrtest::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        drawFrame();  // the scene enters the stage, so that actions on its nodes run
    }
    static void tick(float dt) { engine::EngineScheduler::sharedScheduler()->tick(dt); }

    /// A white 20x20 sprite with its lower-left corner at (x, y) in the parent.
    static EngineSprite* white(EngineNode* parent, float x, float y) {
        EngineSprite* sprite =
            EngineSprite::createWithTexture(zrtest::solidTexture(20, 20, rgba(255, 255, 255)));
        sprite->setAnchorPoint(EnginePoint(0, 0));
        sprite->setPosition(x, y);
        parent->addChild(sprite);
        return sprite;
    }
};

TEST_F(FadeTest, AlphaFollowsTheProgressFromTheAlphaAtTheStart) {
    ZrBaseNode* node = ZrBaseNode::node();
    add(node);
    node->setAlpha(0.8f);
    node->runAction(ZrAlphaTo::actionWithDuration(1.0f, 0.0f));
    // The first step starts the action at progress 0; then quarter seconds.
    std::vector<float> alphas;
    for (int i = 0; i < 6; ++i) {
        tick(i == 0 ? 5.0f : 0.25f);
        alphas.push_back(node->getAlpha());
    }
    const std::vector<float> expected = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(alphas[i], expected[i], 1e-6) << "step " << i;
    }
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    // Upwards, and past 1 when asked: the own alpha is not clamped (drawing clamps).
    node->runAction(ZrAlphaTo::actionWithDuration(0.5f, 1.5f));
    tick(0.1f);
    tick(0.25f);
    EXPECT_NEAR(node->getAlpha(), 0.75f, 1e-6);
    tick(0.25f);
    EXPECT_FLOAT_EQ(node->getAlpha(), 1.5f);
}

TEST_F(FadeTest, ACopyFadesToTheSameTargetFromItsOwnStart) {
    ZrAlphaTo* original = ZrAlphaTo::actionWithDuration(2.0f, 0.25f);
    engine::EngineAction* copy = original->copy();
    ASSERT_NE(dynamic_cast<ZrAlphaTo*>(copy), nullptr);
    EXPECT_FLOAT_EQ(static_cast<ZrAlphaTo*>(copy)->getDuration(), 2.0f);

    ZrBaseNode* a = ZrBaseNode::node();
    ZrBaseNode* b = ZrBaseNode::node();
    add(a);
    add(b);
    b->setAlpha(0.5f);
    a->runAction(original);
    b->runAction(copy);
    tick(0);
    tick(1.0f);
    EXPECT_NEAR(a->getAlpha(), 0.625f, 1e-6);
    EXPECT_NEAR(b->getAlpha(), 0.375f, 1e-6);
    tick(1.0f);
    EXPECT_FLOAT_EQ(a->getAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(b->getAlpha(), 0.25f);
}

TEST_F(FadeTest, TheCascadeMultipliesDownTheTreeAndTruncatesInPixels) {
    ZrBaseNode* parent = ZrBaseNode::node();
    add(parent);
    EngineSprite* child = white(parent, 10, 10);
    EngineSprite* ignoring = white(parent, 40, 10);
    ignoring->setIgnoreAlpha(true);
    EngineSprite* sibling = white(scene(), 70, 10);

    parent->setAlpha(0.5f);
    child->setAlpha(0.5f);
    ignoring->setAlpha(0.5f);  // ignored as well: the effective alpha is 1
    drawFrame();
    EXPECT_EQ(child->getOpacity(), 63);  // 0.25 x 255 = 63.75
    EXPECT_TRUE(rgbNear(20, 20, rgba(63, 63, 63), 1));
    EXPECT_TRUE(rgbNear(50, 20, rgba(255, 255, 255), 0));
    EXPECT_TRUE(rgbNear(80, 20, rgba(255, 255, 255), 0));

    // Fading the parent fades the child with it, frame by frame; the sibling stays.
    parent->runAction(ZrAlphaTo::actionWithDuration(1.0f, 0.0f));
    tick(0);
    tick(0.5f);
    drawFrame();
    EXPECT_EQ(child->getOpacity(), 31);  // 0.25 x 0.5 x 255 = 31.875
    EXPECT_TRUE(rgbNear(20, 20, rgba(31, 31, 31), 1));
    EXPECT_TRUE(rgbNear(50, 20, rgba(255, 255, 255), 0));
    tick(0.5f);
    drawFrame();
    EXPECT_EQ(child->getOpacity(), 0);
    EXPECT_TRUE(rgbNear(20, 20, rgba(0, 0, 0), 0));
    EXPECT_TRUE(rgbNear(80, 20, rgba(255, 255, 255), 0));
    EXPECT_EQ(sibling->getAlpha(), 1.0f);
}

TEST_F(FadeTest, ANodeRemovedMidFadeStopsOrGoesAwayCleanly) {
    // Removed with cleanup: the fade stops where it was.
    ZrBaseNode* cleaned = ZrBaseNode::node();
    add(cleaned);
    cleaned->retain();
    cleaned->runAction(ZrAlphaTo::actionWithDuration(1.0f, 0.0f));
    tick(0);
    tick(0.5f);
    cleaned->removeFromParentAndCleanup(true);
    EXPECT_EQ(cleaned->numberOfRunningActions(), 0u);
    tick(0.25f);
    EXPECT_FLOAT_EQ(cleaned->getAlpha(), 0.5f);
    cleaned->release();

    // Removed without cleanup and destroyed mid-fade: its action goes with it.
    ZrBaseNode* dropped = ZrBaseNode::node();
    add(dropped);
    dropped->runAction(ZrAlphaTo::actionWithDuration(1.0f, 0.0f));
    tick(0);
    tick(0.25f);
    dropped->removeFromParentAndCleanup(false);
    engine::EngineAutoreleasePool::instance()->drain();
    tick(0.25f);
    tick(1.0f);
    drawFrame();
}

}  // namespace
