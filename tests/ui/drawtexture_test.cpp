// Nodes drawn into pixel textures, and the grey overlay of base nodes made that way: the area
// drawn, rows top-down, the position restored, nothing made for an empty node or one too large
// for the device; the overlay grey in pixels over the node (scaled and faded nodes included),
// made once, hidden, and made afresh after cleanGrey().
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineGLInfo.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineScene.h"
#include "engine/EngineSprite.h"
#include "support/GLTestContext.h"
#include "ui/MutableTexture.h"
#include "ui/ZrBaseNode.h"
#include "ui/ZrDrawTexture.h"

using engine::EngineColor4B;
using engine::EngineLayerColor;
using engine::EngineNode;
using engine::EnginePoint;
using engine::EngineRect;
using velk::MutableTexture;
using velk::ZrBaseNode;
using velk::ZrDrawTexture;
using zrtest::rgba;

namespace {

const EngineColor4B kRed = rgba(255, 0, 0);
const EngineColor4B kBlue = rgba(0, 0, 255);
const EngineColor4B kGreen = rgba(0, 255, 0);
const EngineColor4B kBlack = rgba(0, 0, 0);
const EngineColor4B kGreyOfRed = rgba(76, 76, 76);

std::string str(const EngineColor4B& c) {
    return zrtest::toString(c);
}

/// A base node at (x, y) holding a w x h red layer with a blue layer over its upper half.
ZrBaseNode* redBlue(EngineNode* parent, float x, float y, float w, float h) {
    ZrBaseNode* node = ZrBaseNode::node();
    node->setContentSize(engine::EngineSize(w, h));
    node->setPosition(x, y);
    node->addChild(EngineLayerColor::create(rgba(255, 0, 0), w, h));
    EngineLayerColor* top = EngineLayerColor::create(rgba(0, 0, 255), w, h / 2);
    top->setPosition(0, h / 2);
    node->addChild(top);
    parent->addChild(node);
    return node;
}

using DrawTextureTest = zrtest::GLTest;
using GreyOverlayTest = zrtest::GLTest;

TEST_F(DrawTextureTest, TheNodeIsDrawnTopRowFirstAndPutBack) {
    ZrBaseNode* node = redBlue(scene(), 50, 60, 30, 20);
    MutableTexture* texture = ZrDrawTexture::drawTexture2DMutableFromNode(node, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(node->getPosition().x, 50);
    EXPECT_EQ(node->getPosition().y, 60);
    EXPECT_EQ(texture->getPixelsWide(), 32u);
    EXPECT_EQ(texture->getPixelsHigh(), 32u);
    EXPECT_EQ(texture->getContentSizeInPixels().width, 30);
    EXPECT_EQ(texture->getContentSizeInPixels().height, 20);
    EXPECT_EQ(str(texture->pixelAt({0, 0})), str(rgba(0, 0, 255, 255)));
    EXPECT_EQ(str(texture->pixelAt({29, 19})), str(rgba(255, 0, 0, 255)));
    EXPECT_EQ(str(texture->pixelAt({30, 0})), str(rgba(0, 0, 0, 0)));

    // A given area, in the parent's space with the node at the origin.
    EngineRect area(20, 5, 10, 10);
    MutableTexture* part = ZrDrawTexture::drawTexture2DMutableFromNode(node, &area);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSizeInPixels().width, 10);
    EXPECT_EQ(str(part->pixelAt({0, 0})), str(rgba(0, 0, 255, 255)));  // y 15: the blue half
    EXPECT_EQ(str(part->pixelAt({9, 9})), str(rgba(255, 0, 0, 255)));  // y 5: the red half
    EXPECT_EQ(node->getPosition().x, 50);
}

TEST_F(DrawTextureTest, AnAnchoredNodeIsDrawnWhole) {
    engine::EngineSprite* sprite = engine::EngineSprite::createWithTexture(
        zrtest::twoColourTexture(16, 8, rgba(0, 255, 0), rgba(255, 0, 0)));
    sprite->setPosition(100, 100);  // anchored at its centre
    add(sprite);
    MutableTexture* texture = ZrDrawTexture::drawTexture2DMutableFromNode(sprite, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSizeInPixels().width, 16);
    EXPECT_EQ(str(texture->pixelAt({0, 0})), str(rgba(0, 255, 0, 255)));
    EXPECT_EQ(str(texture->pixelAt({15, 7})), str(rgba(255, 0, 0, 255)));
}

TEST_F(DrawTextureTest, NothingIsMadeForAnEmptyNodeOrOneTooLarge) {
    ZrBaseNode* empty = ZrBaseNode::node();
    empty->setPosition(7, 8);
    add(empty);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ZrDrawTexture::drawTexture2DMutableFromNode(empty, nullptr), nullptr);
    EngineRect flat(0, 0, 10, 0);
    EXPECT_EQ(ZrDrawTexture::drawTexture2DMutableFromNode(empty, &flat), nullptr);
    EXPECT_EQ(ZrDrawTexture::drawTexture2DMutableFromNode(nullptr, nullptr), nullptr);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("area 0x0: nothing to draw"), std::string::npos) << err;
    EXPECT_NE(err.find("area 10x0: nothing to draw"), std::string::npos) << err;
    EXPECT_NE(err.find("no node to draw"), std::string::npos) << err;
    EXPECT_EQ(empty->getPosition().x, 7);
    EXPECT_EQ(empty->getPosition().y, 8);

    engine::EngineGLInfo::setMaxTextureSizeOverride(64);
    ZrBaseNode* large = redBlue(scene(), 3, 4, 100, 10);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ZrDrawTexture::drawTexture2DMutableFromNode(large, nullptr), nullptr);
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ZrDrawTexture"), std::string::npos) << err;
    EXPECT_EQ(large->getPosition().x, 3);
    EXPECT_EQ(large->getPosition().y, 4);
    EngineRect absurd(0, 0, 1e30f, 5);
    EXPECT_EQ(ZrDrawTexture::drawTexture2DMutableFromNode(large, &absurd), nullptr);
}

TEST_F(GreyOverlayTest, GreyIsMadeOnceHiddenAndMadeAfreshAfterCleanGrey) {
    ZrBaseNode* node = redBlue(scene(), 100, 100, 40, 40);
    const unsigned int children = node->getChildrenCount();
    drawFrame();
    EXPECT_TRUE(rgbNear(110, 110, kRed));

    node->setIsGrey(true);
    EngineNode* mask = node->getOrCreateSelfGreyMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getParent(), node);
    EXPECT_EQ(mask->getZOrder(), 2147483646);
    EXPECT_FALSE(mask->isTouchChildren);
    drawFrame();
    EXPECT_TRUE(rgbNear(110, 110, kGreyOfRed));
    EXPECT_TRUE(rgbNear(110, 130, rgba(28, 28, 28)));  // the blue half
    EXPECT_TRUE(rgbNear(99, 110, kBlack));
    EXPECT_TRUE(rgbNear(140, 110, kBlack));

    node->setIsGrey(false);
    node->setIsGrey(true);
    node->setIsGrey(true);
    EXPECT_EQ(node->getOrCreateSelfGreyMask(), mask);
    EXPECT_EQ(node->getChildrenCount(), children + 1);

    node->setIsGrey(false);
    EXPECT_FALSE(mask->isVisible());
    drawFrame();
    EXPECT_TRUE(rgbNear(110, 110, kRed));

    // After cleanGrey the next grey look is drawn from the node as it is then.
    node->cleanGrey();
    EXPECT_EQ(node->getChildrenCount(), children);
    static_cast<EngineLayerColor*>(node->getChildren()->objectAtIndex(0))
        ->setColor(engine::EngineColor3B{0, 255, 0});
    node->setIsGrey(true);
    drawFrame();
    EXPECT_TRUE(rgbNear(110, 110, rgba(150, 150, 150)));
    EXPECT_EQ(node->getChildrenCount(), children + 1);
    node->cleanGrey();
    node->cleanGrey();
    EXPECT_EQ(node->getChildrenCount(), children);
}

TEST_F(GreyOverlayTest, TheOverlayCoversATurnedScaledOrFadedNodeExactlyOnce) {
    // Scaled twice about its lower-left corner: 60x40 on screen, grey all over and no further.
    ZrBaseNode* scaled = redBlue(scene(), 20, 20, 30, 20);
    scaled->setScale(2);
    // Turned half a turn about its centre: the blue half is below.
    ZrBaseNode* turned = redBlue(scene(), 150, 20, 40, 40);
    turned->setAnchorPoint(EnginePoint(0.5f, 0.5f));
    turned->setPosition(170, 40);
    turned->setRotation(180);
    // Half faded: the copy is drawn at full strength, to be faded once with the node.
    ZrBaseNode* faded = redBlue(scene(), 220, 20, 40, 40);
    faded->setAlpha(0.5f);
    drawFrame();
    EXPECT_TRUE(rgbNear(230, 30, rgba(127, 0, 0)));

    for (ZrBaseNode* node : {scaled, turned, faded}) {
        node->setIsGrey(true);
        ASSERT_NE(node->getOrCreateSelfGreyMask(), nullptr);
    }
    drawFrame();
    EXPECT_TRUE(rgbNear(22, 22, kGreyOfRed));
    EXPECT_TRUE(rgbNear(78, 38, kGreyOfRed));
    EXPECT_TRUE(rgbNear(78, 58, rgba(28, 28, 28)));
    EXPECT_TRUE(rgbNear(81, 30, kBlack));
    EXPECT_TRUE(rgbNear(30, 61, kBlack));
    EXPECT_TRUE(rgbNear(160, 30, rgba(28, 28, 28)));
    EXPECT_TRUE(rgbNear(160, 50, kGreyOfRed));
    auto* copy = static_cast<engine::EngineSprite*>(faded->getOrCreateSelfGreyMask());
    auto* pixels = dynamic_cast<MutableTexture*>(copy->getTexture());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(str(pixels->pixelAt({5, 35})), str(rgba(76, 76, 76, 255)));
}

TEST_F(GreyOverlayTest, WithoutARenderedCopyTheBitmapFallbackIsUsedOrNothing) {
    ZrBaseNode* empty = ZrBaseNode::node();
    add(empty);
    ::testing::internal::CaptureStderr();
    empty->setIsGrey(true);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(empty->getIsGrey());
    EXPECT_NE(err.find("GreyMaskForBtn.png"), std::string::npos) << err;

    ZrBaseNode* node = redBlue(scene(), 100, 100, 40, 40);
    ZrBaseNode::isNotUseRenderGrey = true;
    ::testing::internal::CaptureStderr();
    node->setIsGrey(true);
    err = ::testing::internal::GetCapturedStderr();
    ZrBaseNode::isNotUseRenderGrey = false;
    EXPECT_EQ(err.find("ZrDrawTexture"), std::string::npos) << err;
    EXPECT_NE(err.find("GreyMaskForBtn.png"), std::string::npos) << err;
    drawFrame();
}

}  // namespace
