// Scissor clipping of base nodes read back in pixels, at content scale factors 1 and 2 (a
// 640x960 frame for the 320x480 design): nested boxes intersect, disjoint ones draw nothing,
// an ancestor's box is restored after a nested one, and a turned parent gives an axis-aligned
// box spanned by the clip rect's origin and opposite corner.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineDirector.h"
#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineScene.h"
#include "support/GLTestContext.h"
#include "ui/ZrBaseNode.h"

using engine::EngineColor4B;
using engine::EngineLayerColor;
using engine::EngineNode;
using engine::EngineRect;
using velk::ZrBaseNode;
using zrtest::rgba;

namespace {

const EngineColor4B kBlack = rgba(0, 0, 0);
const EngineColor4B kRed = rgba(255, 0, 0);
const EngineColor4B kGreen = rgba(0, 255, 0);
const EngineColor4B kBlue = rgba(0, 0, 255);

class ClippingPixelsTest : public zrtest::GLTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        scale = GetParam();
        engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
        view()->setFrameSize(kWidth * scale, kHeight * scale);
        director->setDesignResolutionSize(kWidth, kHeight);
        director->setContentScaleFactor(static_cast<float>(scale));
    }

    /// A clipping base node at (x, y) in its parent with the clip rect (0, 0, w, h).
    static ZrBaseNode* clip(EngineNode* parent, float x, float y, float w, float h) {
        ZrBaseNode* node = ZrBaseNode::node();
        node->setPosition(x, y);
        node->setScissorRect(EngineRect(0, 0, w, h));
        parent->addChild(node);
        return node;
    }

    /// A colour layer covering the window wherever the node is, below or above its siblings.
    static void fill(EngineNode* parent, const EngineColor4B& colour, int z = 0) {
        EngineLayerColor* layer = EngineLayerColor::create(colour, 2000, 2000);
        layer->setPosition(-1000, -1000);
        parent->addChild(layer, z);
    }

    /// The colour at a point of the design (points), read at its pixel.
    ::testing::AssertionResult at(float x, float y, const EngineColor4B& colour) const {
        return rgbNear(static_cast<int>(x * scale), static_cast<int>(y * scale), colour);
    }
    /// The pixel itself, for edges.
    ::testing::AssertionResult pixel(int x, int y, const EngineColor4B& colour) const {
        return rgbNear(x, y, colour);
    }

    int scale = 1;
};

TEST_P(ClippingPixelsTest, OneBoxHasExactPixelEdges) {
    ZrBaseNode* outer = clip(scene(), 40, 60, 100, 80);
    fill(outer, kRed);
    drawFrame();
    const int s = scale;
    EXPECT_TRUE(pixel(40 * s, 60 * s, kRed));
    EXPECT_TRUE(pixel(40 * s - 1, 60 * s, kBlack));
    EXPECT_TRUE(pixel(40 * s, 60 * s - 1, kBlack));
    EXPECT_TRUE(pixel(140 * s - 1, 140 * s - 1, kRed));
    EXPECT_TRUE(pixel(140 * s, 140 * s - 1, kBlack));
    EXPECT_TRUE(pixel(140 * s - 1, 140 * s, kBlack));
    EXPECT_TRUE(at(200, 300, kBlack));
    // The test is off again once the clipping node is drawn.
    EXPECT_FALSE(view()->isScissorEnabled());
    EXPECT_FALSE(ZrBaseNode::isSissorActive);
}

TEST_P(ClippingPixelsTest, NestedBoxesDrawTheirIntersectionAndRestoreTheOuterOne) {
    // outer: 40..140 x 60..140; inner: 100..200 x 100..200; both: 100..140 x 100..140.
    ZrBaseNode* outer = clip(scene(), 40, 60, 100, 80);
    fill(outer, kGreen, -1);
    ZrBaseNode* inner = clip(outer, 60, 40, 100, 100);
    fill(inner, kRed);
    // Drawn after the inner node, inside the outer box only.
    EngineLayerColor* strip = EngineLayerColor::create(kBlue, 20, 80);
    outer->addChild(strip, 1);
    drawFrame();
    const int s = scale;
    EXPECT_TRUE(pixel(100 * s, 100 * s, kRed));
    EXPECT_TRUE(pixel(140 * s - 1, 140 * s - 1, kRed));
    EXPECT_TRUE(at(120, 80, kGreen)) << "outer only";
    EXPECT_TRUE(at(80, 120, kGreen)) << "outer only";
    EXPECT_TRUE(pixel(100 * s - 1, 120 * s, kGreen));
    EXPECT_TRUE(at(170, 170, kBlack)) << "inner only";
    EXPECT_TRUE(pixel(140 * s, 120 * s, kBlack)) << "inner only";
    EXPECT_TRUE(at(50, 100, kBlue)) << "the outer box is back after the inner node";
    EXPECT_FALSE(view()->isScissorEnabled());
}

TEST_P(ClippingPixelsTest, DisjointBoxesDrawNothingOfTheInnerNode) {
    ZrBaseNode* outer = clip(scene(), 40, 60, 100, 80);
    fill(outer, kGreen, -1);
    ZrBaseNode* inner = clip(outer, 160, 140, 60, 60);  // 200..260 x 200..260
    fill(inner, kRed);
    ZrBaseNode* deeper = clip(inner, 0, 0, 400, 400);
    fill(deeper, kBlue);
    EngineLayerColor* strip = EngineLayerColor::create(kBlue, 20, 80);
    outer->addChild(strip, 1);
    drawFrame();
    EXPECT_TRUE(at(230, 230, kBlack));
    EXPECT_TRUE(at(120, 100, kGreen));
    EXPECT_TRUE(at(300, 400, kBlack));
    EXPECT_TRUE(at(50, 100, kBlue)) << "the outer box is back after the empty one";
}

TEST_P(ClippingPixelsTest, ATurnedParentGivesTheAxisAlignedBoxOfTheTwoCorners) {
    // Turned 30 degrees counter-clockwise: the clip rect's origin lands on (160, 240) and its
    // opposite corner (60, 40) on (160 + 60 cos 30 - 40 sin 30, 240 + 60 sin 30 + 40 cos 30),
    // about (191.96, 304.64).
    EngineNode* turned = EngineNode::node();
    turned->setPosition(160, 240);
    turned->setRotation(-30);
    scene()->addChild(turned);
    ZrBaseNode* node = clip(turned, 0, 0, 60, 40);
    fill(node, kRed);
    drawFrame();
    EXPECT_TRUE(at(162, 242, kRed));
    EXPECT_TRUE(at(190, 302, kRed));
    EXPECT_TRUE(at(175, 270, kRed));
    // Inside the turned rectangle, outside the box.
    EXPECT_TRUE(at(200, 268, kBlack));
    EXPECT_TRUE(at(150, 265, kBlack));
    EXPECT_TRUE(at(175, 310, kBlack));
}

TEST_P(ClippingPixelsTest, AMirroredParentStillClipsToItsBox) {
    // The opposite corner lands left of the origin: 140..200 x 100..140, not an empty box.
    EngineNode* mirrored = EngineNode::node();
    mirrored->setPosition(200, 100);
    mirrored->setScaleX(-1);
    scene()->addChild(mirrored);
    ZrBaseNode* node = clip(mirrored, 0, 0, 60, 40);
    fill(node, kRed);
    drawFrame();
    EXPECT_TRUE(at(170, 120, kRed));
    EXPECT_TRUE(at(142, 102, kRed));
    EXPECT_TRUE(at(210, 120, kBlack));
    EXPECT_TRUE(at(130, 120, kBlack));
    EXPECT_TRUE(at(170, 150, kBlack));
}

INSTANTIATE_TEST_SUITE_P(Scales, ClippingPixelsTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "scale" + std::to_string(info.param);
                         });

}  // namespace
