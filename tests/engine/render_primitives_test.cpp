/*
 * Draws primitives and colour layers through the scene and checks single pixels of the result. A
 * small node runs a given function in its draw pass, so the primitives are issued with the frame's
 * GL state in force. Colour and line width are shared by the drawing calls and stay set until
 * changed, which is why the fixture puts them back after a test. The layer test covers default
 * size, inherited alpha and opting out of it.
 */
#include <gtest/gtest.h>

#include "engine/EngineDrawingPrimitives.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineNode.h"
#include "support/GLTestContext.h"

using namespace engine;
using zrtest::rgba;

namespace {

// Runs a drawing function inside the scene's draw pass.
class DrawNode : public EngineNode {
  public:
    // Takes a plain function pointer, so a lambda passed here must not capture anything.
    explicit DrawNode(void (*fn)()) : fn_(fn) {}
    static DrawNode* create(void (*fn)()) {
        auto* node = new DrawNode(fn);
        // The caller gets no reference of its own: a parent must retain the node before the pool
        // drains.
        node->autorelease();
        return node;
    }
    void draw() override { fn_(); }

  private:
    void (*fn_)();
};

class RenderPrimitivesTest : public zrtest::GLTest {
  protected:
    void TearDown() override {
        EngineDrawingPrimitives::setDrawColor4B(255, 255, 255, 255);
        EngineDrawingPrimitives::setLineWidth(1);
        GLTest::TearDown();
    }
};

}  // namespace

TEST_F(RenderPrimitivesTest, LinesAndRectanglesUseTheColourAndWidth) {
    add(DrawNode::create([] {
        EngineDrawingPrimitives::setDrawColor4B(255, 0, 0, 255);
        EngineDrawingPrimitives::setLineWidth(3);
        // A width of 3 around y = 100.5 covers 99 to 102, which is exactly rows 99, 100 and 101.
        EngineDrawingPrimitives::drawLine(EnginePoint(10, 100.5f),
                                          EnginePoint(110, 100.5f));  // on the row's centre
        EngineDrawingPrimitives::setDrawColor4F(0, 1, 0, 1);
        EngineDrawingPrimitives::setLineWidth(1);
        EngineDrawingPrimitives::drawRect(EnginePoint(150.5f, 150.5f), EnginePoint(200.5f, 200.5f));
        EngineDrawingPrimitives::setDrawColor4B(0, 0, 255, 128);
        EngineDrawingPrimitives::drawSolidRect(EnginePoint(20, 300), EnginePoint(60, 340));
        const EnginePoint triangle[] = {{100, 300}, {140, 300}, {100, 340}};
        EngineDrawingPrimitives::setDrawColor4B(255, 255, 0, 255);
        // The slanted edge runs along x + y = 440: (105, 305) sums to 410 and is inside, (135,
        // 335) sums to 470 and is outside.
        EngineDrawingPrimitives::drawSolidPoly(triangle, 3);
    }));
    drawFrame();
    expectPixelNear(60, 100, rgba(255, 0, 0));
    expectPixelNear(60, 101, rgba(255, 0, 0));  // three pixels wide
    expectPixelNear(60, 99, rgba(255, 0, 0));
    expectPixelNear(60, 103, rgba(0, 0, 0));
    expectPixelNear(120, 100, rgba(0, 0, 0));
    expectPixelNear(175, 150, rgba(0, 255, 0));  // outline edges only
    expectPixelNear(150, 175, rgba(0, 255, 0));
    expectPixelNear(175, 175, rgba(0, 0, 0));
    expectPixelNear(40, 320, rgba(0, 0, 128), 1);  // half-transparent blue over black
    expectPixelNear(105, 305, rgba(255, 255, 0));
    expectPixelNear(135, 335, rgba(0, 0, 0));
}

TEST_F(RenderPrimitivesTest, ColourLayerFillsItsSizeAndFollowsTheAlphaCascade) {
    // Created without a size, the layer takes that of the whole view.
    EngineLayerColor* full = EngineLayerColor::create(EngineColor4B{0, 0, 255, 255});
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getContentSize(), EngineSize(kWidth, kHeight));
    add(full);
    EngineNode* parent = add(EngineNode::node());
    parent->setAlpha(0.5f);
    EngineLayerColor* layer = EngineLayerColor::create(EngineColor4B{255, 0, 0, 255}, 50, 40);
    layer->setPosition(100, 100);
    parent->addChild(layer);
    EngineLayerColor* overlay = EngineLayerColor::create(EngineColor4B{0, 0, 0, 128}, 50, 40);
    overlay->setPosition(200, 100);
    add(overlay);
    drawFrame();
    EXPECT_EQ(layer->getOpacity(), 255);
    // 255 x 0.5 is 127.5, cut down to 127. The layer's own opacity stays 255, as the parent's
    // alpha affects only the displayed value.
    EXPECT_EQ(layer->getDisplayedOpacity(), 127);
    // Red gives 127, and the blue beneath keeps 255 - 127 = 128.
    expectPixelNear(125, 120, rgba(127, 0, 128), 1);  // half red over blue
    expectPixelNear(151, 120, rgba(0, 0, 255));
    expectPixelNear(225, 120, rgba(0, 0, 127), 1);  // its own alpha stays in force
    expectPixelNear(225, 141, rgba(0, 0, 255));

    layer->changeWidthAndHeight(10, 10);
    // With the parent's alpha ignored, the layer is full red again although the parent is still at
    // 0.5. The shrink to 10 x 10 leaves (125, 120) outside it.
    layer->setIgnoreAlpha(true);
    drawFrame();
    expectPixelNear(105, 105, rgba(255, 0, 0));
    expectPixelNear(125, 120, rgba(0, 0, 255));
}
