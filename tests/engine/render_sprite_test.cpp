/*
 * Puts sprites into the scene, draws whole frames and checks single pixels of the screen against
 * colours worked out by hand. The tests follow one pattern: build nodes, hand them to add(), call
 * drawFrame(), then probe points just inside and just outside the expected shape. A changed
 * property becomes visible only with the next drawFrame(), so each change is followed by a new
 * frame before the next probe. Positions count from the lower-left corner, with y growing upwards.
 */
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include "engine/EngineDirector.h"
#include "engine/EngineNode.h"
#include "engine/EngineSprite.h"
#include "engine/EngineTexture.h"
#include "support/GLTestContext.h"

using namespace engine;
using zrtest::rgba;

namespace {

class RenderSpriteTest : public zrtest::GLTest {};

// Also the colour expected wherever no sprite covers the screen, so a probe for kBlack means
// "nothing drawn here".
const EngineColor4B kBlack = rgba(0, 0, 0);
const EngineColor4B kRed = rgba(255, 0, 0);
const EngineColor4B kBlue = rgba(0, 0, 255);

}  // namespace

TEST_F(RenderSpriteTest, SpriteCoversItsRectangleAroundTheAnchor) {
    EngineSprite* sprite =
        EngineSprite::createWithTexture(zrtest::solidTexture(20, 20, rgba(255, 255, 255)));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), EngineSize(20, 20));
    sprite->setPosition(100, 200);
    sprite->setColor(EngineColor3B{0, 128, 255});
    add(sprite);
    drawFrame();
    // Centred on (100, 200): pixels 90..109 x 190..209.
    expectPixelNear(100, 200, rgba(0, 128, 255));
    expectPixelNear(90, 190, rgba(0, 128, 255));
    expectPixelNear(109, 209, rgba(0, 128, 255));
    // These four probes lie one pixel beyond each edge, so a sprite that is one pixel too large or
    // shifted by one fails here.
    expectPixelNear(89, 200, kBlack);
    expectPixelNear(110, 200, kBlack);
    expectPixelNear(100, 189, kBlack);
    expectPixelNear(100, 210, kBlack);

    // The position stays at (100, 200) but now names the lower-left corner, so the sprite covers
    // 100..119 x 200..219. Pixel 99 was inside before and is outside now.
    sprite->setAnchorPoint(EnginePoint(0, 0));
    drawFrame();
    expectPixelNear(100, 200, rgba(0, 128, 255));
    expectPixelNear(119, 219, rgba(0, 128, 255));
    expectPixelNear(99, 200, kBlack);
}

TEST_F(RenderSpriteTest, AlphaCascadeSetsTheOpacityAtEveryDraw) {
    // Premultiplied, so the vertex colour must be premultiplied by the opacity as well.
    EngineTexture* texture = zrtest::solidTexture(10, 10, rgba(255, 255, 255), true);
    EngineNode* parent = add(EngineNode::node());
    // Alpha multiplies down the tree: 0.5 of the parent times 0.5 of the child gives 0.25 for the
    // child.
    parent->setAlpha(0.5f);
    EngineSprite* child = EngineSprite::createWithTexture(texture);
    child->setAlpha(0.5f);
    child->setPosition(50, 50);
    child->setOpacity(200);  // overridden by the cascade
    parent->addChild(child);
    drawFrame();
    EXPECT_EQ(child->getOpacity(), 63);  // 0.25 x 255 = 63.75, truncated
    expectPixelNear(50, 50, rgba(63, 63, 63), 1);

    // Ignoring alpha leaves out the child's own 0.5 as well as the parent's: the result is 255,
    // not 127. The earlier setOpacity(200) does not come back either.
    child->setIgnoreAlpha(true);
    drawFrame();
    EXPECT_EQ(child->getOpacity(), 255);
    expectPixelNear(50, 50, rgba(255, 255, 255), 1);

    child->setIgnoreAlpha(false);
    // 3.0 x 255 is 765, which would wrap to 253 in a byte. The parent goes back to 1 because its
    // 0.5 would otherwise halve the result and hide the clamp.
    child->setAlpha(3.0f);  // out of range: clamped, not wrapped
    parent->setAlpha(1.0f);
    drawFrame();
    EXPECT_EQ(child->getOpacity(), 255);
}

TEST_F(RenderSpriteTest, BlendFunctionFollowsTheTextureKind) {
    // Half-transparent red over a white backdrop, once premultiplied and once straight: both
    // must give the same pink.
    EngineSprite* backdrop =
        EngineSprite::createWithTexture(zrtest::solidTexture(100, 40, rgba(255, 255, 255)));
    backdrop->setAnchorPoint(EnginePoint(0, 0));
    // Added before the other two sprites so that it is drawn beneath them; they blend with what is
    // already on the screen.
    add(backdrop);
    EngineSprite* premultiplied =
        EngineSprite::createWithTexture(zrtest::solidTexture(10, 10, rgba(128, 0, 0, 128), true));
    EngineSprite* straight =
        EngineSprite::createWithTexture(zrtest::solidTexture(10, 10, rgba(255, 0, 0, 128)));
    EXPECT_EQ(premultiplied->getBlendFunc().src, static_cast<unsigned int>(GL_ONE));
    EXPECT_EQ(premultiplied->getBlendFunc().dst, static_cast<unsigned int>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(straight->getBlendFunc().src, static_cast<unsigned int>(GL_SRC_ALPHA));
    EXPECT_EQ(straight->getBlendFunc().dst, static_cast<unsigned int>(GL_ONE_MINUS_SRC_ALPHA));
    premultiplied->setPosition(20, 20);
    straight->setPosition(60, 20);
    add(premultiplied);
    add(straight);
    drawFrame();
    // Premultiplied red is 128 x 1 + 255 x 127/255 = 255. Straight red is 255 x 128/255 + 127,
    // again 255. Green and blue keep only the backdrop's share, 127.
    EXPECT_TRUE(rgbNear(20, 20, rgba(255, 127, 127)));
    EXPECT_TRUE(rgbNear(60, 20, rgba(255, 127, 127)));

    // An explicit additive blend.
    straight->setBlendFunc(EngineBlendFunc{GL_SRC_ALPHA, GL_ONE});
    // Adding to white: red is 128 + 255, capped at 255, while green and blue are 0 + 255, so the
    // pink spot turns white.
    drawFrame();
    EXPECT_TRUE(rgbNear(60, 20, rgba(255, 255, 255)));
    EXPECT_TRUE(rgbNear(20, 20, rgba(255, 127, 127)));  // the others keep their own
}

TEST_F(RenderSpriteTest, RotationScaleFlipAndTextureRectMoveThePicture) {
    // 20 x 10 points: red left half, blue right half.
    EngineTexture* texture = zrtest::twoColourTexture(20, 10, kRed, kBlue);
    EngineSprite* sprite = EngineSprite::createWithTexture(texture);
    sprite->setPosition(100, 100);
    add(sprite);

    // The sprite spans x 90..109 with the colour change at 100; 95 and 105 sit in the middle of
    // the halves.
    drawFrame();
    expectPixelNear(95, 100, kRed);
    expectPixelNear(105, 100, kBlue);

    sprite->setFlipX(true);
    drawFrame();
    expectPixelNear(95, 100, kBlue);
    expectPixelNear(105, 100, kRed);
    // Each change is undone before the next, so every block starts from the plain sprite.
    sprite->setFlipX(false);

    sprite->setRotation(90);  // clockwise: the left half goes to the top
    drawFrame();
    expectPixelNear(100, 105, kRed);
    expectPixelNear(100, 95, kBlue);
    // Turned by 90 degrees the sprite is only 10 wide, x 95..104. Pixel 108 was covered before the
    // turn.
    expectPixelNear(108, 100, kBlack);
    sprite->setRotation(0);

    sprite->setScale(2);
    // At twice the size it covers 80..119 x 90..109. The three probes all lie outside the unscaled
    // 90..109 x 95..104.
    drawFrame();
    expectPixelNear(82, 100, kRed);
    expectPixelNear(118, 100, kBlue);
    expectPixelNear(95, 91, kRed);
    sprite->setScale(1);

    // Selects the blue half and also shrinks the content size. The sprite stays centred on its
    // position and covers x 95..104; with the old width of 20, pixel 107 would be lit.
    sprite->setTextureRect(EngineRect(10, 0, 10, 10));
    EXPECT_EQ(sprite->getContentSize(), EngineSize(10, 10));
    drawFrame();
    expectPixelNear(97, 100, kBlue);
    expectPixelNear(103, 100, kBlue);
    expectPixelNear(107, 100, kBlack);
}

TEST_F(RenderSpriteTest, DefaultThreeDProjectionShowsTheFlatScenesLikeTwoD) {
    EngineSprite* sprite =
        EngineSprite::createWithTexture(zrtest::solidTexture(20, 20, rgba(255, 0, 0)));
    sprite->setPosition(60, 400);
    add(sprite);
    for (EngineDirector::Projection projection :
         {EngineDirector::kProjection2D, EngineDirector::kProjection3D}) {
        SCOPED_TRACE(projection == EngineDirector::kProjection2D ? "2D" : "3D");
        EngineDirector::sharedDirector()->setProjection(projection);
        drawFrame();
        // The square covers 50..69 x 390..409. The probes keep at least two pixels away from its
        // edges, which leaves room for rounding in the perspective projection.
        expectPixelNear(60, 400, kRed);
        expectPixelNear(52, 392, kRed);
        expectPixelNear(67, 407, kRed);
        expectPixelNear(47, 400, kBlack);
        expectPixelNear(73, 400, kBlack);
        expectPixelNear(60, 387, kBlack);
        expectPixelNear(60, 413, kBlack);
    }
}

// A sprite created without arguments is valid and merely draws nothing, whereas a null texture or
// an unreadable image gives no sprite at all, so callers of those two must check for null.
TEST_F(RenderSpriteTest, SpriteWithoutTextureDrawsNothing) {
    EngineSprite* sprite = EngineSprite::create();
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(10, 10);
    add(sprite);
    drawFrame();
    expectPixelNear(10, 10, kBlack);
    EXPECT_EQ(EngineSprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(EngineSprite::create("/no/such/image.png"), nullptr);
}

TEST_F(RenderSpriteTest, EachFrameCountsItsDrawCalls) {
    EngineTexture* texture = zrtest::solidTexture(4, 4, rgba(255, 255, 255));
    EngineNode* hidden = EngineNode::node();
    hidden->setVisible(false);
    hidden->addChild(EngineSprite::createWithTexture(texture));
    // This subtree stays in the scene for every row. The row with 0 sprites expects 0 calls, so a
    // child of an invisible node must not be counted.
    add(hidden);
    const struct {
        int sprites;
        unsigned int drawCalls;
    } cases[] = {{0, 0}, {1, 1}, {5, 5}};
    for (const auto& c : cases) {
        EngineNode* group = EngineNode::node();
        for (int i = 0; i < c.sprites; ++i) {
            group->addChild(EngineSprite::createWithTexture(texture));
        }
        add(group);
        drawFrame();
        // Five sprites sharing one texture still cost five calls: plain sprites are not batched.
        EXPECT_EQ(EngineDirector::sharedDirector()->getDrawCallsLastFrame(), c.drawCalls)
            << c.sprites << " sprites";
        // Without the removal the groups would pile up, and the last row would count 1 + 5 = 6
        // calls.
        group->removeFromParentAndCleanup(true);
    }
}
