/*
 * Checks how the shared director and its view turn a frame size and a design size into scale,
 * viewport and coordinates, and how scenes change on the director's stack. The view reports itself
 * as not ready, so frames can be run by calling the main loop by hand, without a GL context. After
 * a push, a replace or a pop that uncovers a scene, the tests run one loop call before they look
 * at the running scene. Each test starts with a new 480x800 view and ends the director afterwards.
 */
#include <gtest/gtest.h>

#include "engine/EngineDirector.h"
#include "engine/EngineGLView.h"
#include "engine/EngineScene.h"

using namespace engine;

namespace {

// The fitting arithmetic needs no context: a view that is never ready draws nothing.
class OffscreenArithmeticView : public EngineGLView {
  public:
    bool isOpenGLReady() const override { return false; }
    void swapBuffers() override {}
    bool makeCurrent() override { return false; }
};

class EngineDirectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view = new OffscreenArithmeticView();
        view->setFrameSize(480, 800);
        EngineDirector::sharedDirector()->setOpenGLView(view);
    }
    // Runs even after a test that popped its last scene and so ended the director already; a
    // repeated end has to be accepted.
    void TearDown() override { EngineDirector::sharedDirector()->end(); }
    OffscreenArithmeticView* view = nullptr;
};

}  // namespace

TEST_F(EngineDirectorTest, DesignSizeFitsTheFrame) {
    // The scale is the smaller of the two frame/design ratios, and the viewport is centred. First
    // row: 480/320 = 1.5 beats 800/533 = 1.501, the height is 533 * 1.5 = 799.5, and the 0.5 left
    // over splits into 0.25 on either side. Third row: 480/480 = 1 beats 800/320 = 2.5, leaving
    // side bars of (800 - 320) / 2 = 240.
    struct Case {
        float frameW, frameH, designW, designH;
        float scale, vpX, vpY, vpW, vpH;
    } cases[] = {
        {480, 800, 320, 533, 1.5f, 0, 0.25f, 480, 799.5f},
        {768, 1024, 369, 492, 1024.0f / 492, (768 - 369 * 1024.0f / 492) / 2, 0,
         369 * 1024.0f / 492, 1024},
        {800, 480, 320, 480, 1.0f, 240, 0, 320, 480},
        {480, 800, 0, 533, 1.0f, 0, 0, 480, 800},  // a zero design dimension keeps the scale at 1
    };
    for (const Case& c : cases) {
        view->setFrameSize(c.frameW, c.frameH);
        view->setDesignResolutionSize(c.designW, c.designH);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale) << c.frameW << "x" << c.frameH;
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
        const EngineRect& vp = view->getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.vpX, 1e-3);
        EXPECT_NEAR(vp.origin.y, c.vpY, 1e-3);
        EXPECT_NEAR(vp.size.width, c.vpW, 1e-3);
        EXPECT_NEAR(vp.size.height, c.vpH, 1e-3);
    }
}

TEST_F(EngineDirectorTest, ViewToGLConversionFlipsAndScales) {
    view->setDesignResolutionSize(320, 533);
    EngineDirector* d = EngineDirector::sharedDirector();
    EXPECT_EQ(d->getWinSize(), EngineSize(320, 533));
    // View y counts from the top and GL y from the bottom, so 0 lands at the top edge: (800 -
    // 0.25) / 1.5 = 533.17, just over the design height because of the 0.25 bar.
    EnginePoint top = d->convertToGL(EnginePoint(0, 0));
    EXPECT_NEAR(top.x, 0, 1e-3);
    EXPECT_NEAR(top.y, (800 - 0.25f) / 1.5f, 1e-3);
    EnginePoint p = d->convertToGL(EnginePoint(240, 400));
    EXPECT_NEAR(p.x, 160, 1e-3);
    // The way back must undo the scale, the flip and the bar offset together, or it would miss the
    // starting point.
    EnginePoint back = d->convertToUI(p);
    EXPECT_NEAR(back.x, 240, 1e-3);
    EXPECT_NEAR(back.y, 400, 1e-3);
}

TEST_F(EngineDirectorTest, ContentScaleFactorSizesInPixels) {
    EngineDirector* d = EngineDirector::sharedDirector();
    view->setDesignResolutionSize(320, 480);
    d->setContentScaleFactor(2.0f);
    EXPECT_EQ(d->getWinSizeInPixels(), EngineSize(640, 960));
    EXPECT_FLOAT_EQ(view->getContentScaleFactor(), 2.0f);
    // The director is shared, so the factor goes back to 1 for the tests that follow.
    d->setContentScaleFactor(1.0f);
}

TEST_F(EngineDirectorTest, SceneStackRunsReplacesPushesAndPops) {
    EngineDirector* d = EngineDirector::sharedDirector();
    EngineScene* first = EngineScene::node();
    d->runWithScene(first);
    d->mainLoopWithDelta(0);
    EXPECT_EQ(d->getRunningScene(), first);
    EXPECT_TRUE(first->isRunning());

    EngineScene* second = EngineScene::node();  // scenes made after a frame: the pool drains
    d->pushScene(second);
    d->mainLoopWithDelta(0);
    EXPECT_EQ(d->getRunningScene(), second);
    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(d->getSceneCount(), 2u);

    // An extra reference keeps first alive after the director drops it, so the checks at the end
    // can still read it.
    first->retain();
    EngineScene* third = EngineScene::node();
    d->replaceScene(third);  // replaces the top (second)
    d->mainLoopWithDelta(0);
    EXPECT_EQ(d->getRunningScene(), third);
    // The replace did not grow the stack, so one pop uncovers first, which then runs again.
    d->popScene();
    d->mainLoopWithDelta(0);
    EXPECT_EQ(d->getRunningScene(), first);
    EXPECT_TRUE(first->isRunning());
    d->popScene();  // the last scene: the director ends
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_FALSE(d->isAnimating());
    // The one reference left is the test's own: the director has given up all of its.
    EXPECT_EQ(first->retainCount(), 1u);
    first->release();
}

TEST_F(EngineDirectorTest, StoppedLoopDoesNothing) {
    EngineDirector* d = EngineDirector::sharedDirector();
    d->runWithScene(EngineScene::node());
    d->mainLoopWithDelta(0.1f);
    // Taken after a live frame; a loop call that still ran while stopped would raise it.
    unsigned int frames = d->getTotalFrames();
    d->stopAnimation();
    d->mainLoopWithDelta(0.1f);
    EXPECT_EQ(d->getTotalFrames(), frames);
    d->startAnimation();
    EXPECT_TRUE(d->isAnimating());
}
