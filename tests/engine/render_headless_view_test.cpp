/*
 * Checks the headless view that the other rendering tests draw into: creating several views in one
 * process, reading pixels back, what the GL context reports about itself, and resizing. The first
 * two tests create and own their views directly, while the last uses the fixture's view through
 * the director's normal frame. Pixel reads need the right context current, and a resize is
 * followed by setting the director's GL defaults again before drawing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/EngineDirector.h"
#include "engine/EngineGLInfo.h"
#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineImage.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineScene.h"
#include "support/GLTestContext.h"

using namespace engine;
using zrtest::rgba;

TEST(RenderHeadlessViewTest, ViewsComeAndGoInOneProcess) {
    // Repeats creation and destruction, so a context that spoils the next one shows up in a later
    // round. Within a round b is destroyed before a, in reverse order of declaration.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<EngineHeadlessGLView> a(EngineHeadlessGLView::create(64, 32));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isOpenGLReady());
        EXPECT_EQ(a->getFrameSize(), EngineSize(64, 32));
        std::unique_ptr<EngineHeadlessGLView> b(EngineHeadlessGLView::create(16, 16));
        ASSERT_NE(b, nullptr);
        // Creating b may have left its context current, so a is selected again before its pixels
        // are read.
        EXPECT_TRUE(a->makeCurrent());
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(a->readPixels(0, 0, 64, 32, pixels));
        EXPECT_EQ(pixels.size(), 64u * 32 * 4);
        // Columns 60 to 67 are asked for, but the frame ends at 63. The read fails as a whole and
        // empties the vector instead of leaving the earlier pixels in it.
        EXPECT_FALSE(a->readPixels(60, 0, 8, 1, pixels));  // beyond the frame
        EXPECT_TRUE(pixels.empty());
    }
    EXPECT_EQ(EngineHeadlessGLView::create(0, 10), nullptr);
}

TEST(RenderHeadlessViewTest, GLInfoComesFromTheContext) {
    std::unique_ptr<EngineHeadlessGLView> view(EngineHeadlessGLView::create(8, 8));
    ASSERT_NE(view, nullptr);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(EngineGLInfo::getVersion().rfind("OpenGL ES-CM 1.", 0), 0u)
        << EngineGLInfo::getVersion();
    EXPECT_FALSE(EngineGLInfo::getVendor().empty());
    EXPECT_FALSE(EngineGLInfo::getRenderer().empty());
    EXPECT_TRUE(EngineGLInfo::hasExtension("GL_OES_framebuffer_object"));
    EXPECT_FALSE(EngineGLInfo::hasExtension("GL_OES_framebuffer"));  // whole names only
    EXPECT_FALSE(EngineGLInfo::hasExtension(""));
    EXPECT_TRUE(EngineGLInfo::supportsFramebufferObject());
    EXPECT_TRUE(EngineGLInfo::supportsNPOT());
    EXPECT_GE(EngineGLInfo::getMaxTextureSize(), 2048);
    EXPECT_TRUE(EngineGLInfo::fitsMaxTextureSize(2048, 2048));
    EngineGLInfo::setMaxTextureSizeOverride(512);
    EXPECT_FALSE(EngineGLInfo::fitsMaxTextureSize(513, 1));
    // Zero removes the override, and the context's own limit of at least 2048 applies again.
    EngineGLInfo::setMaxTextureSizeOverride(0);
    EXPECT_TRUE(EngineGLInfo::fitsMaxTextureSize(513, 1));
}

class RenderHeadlessFrameTest : public zrtest::GLTest {};

TEST_F(RenderHeadlessFrameTest, FramesAreReadBackAndResizeKeepsTheContext) {
    add(EngineLayerColor::create(EngineColor4B{0, 255, 0, 255}, 10, 10));
    drawFrame();
    EngineImage* image = view()->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), kWidth);
    EXPECT_EQ(image->getHeight(), kHeight);
    // Skips kHeight - 1 full rows of 4-byte pixels to reach the last row; index 1 is then the
    // green byte.
    const uint8_t* bottomLeft =
        image->getData() + (static_cast<std::size_t>(kHeight - 1) * kWidth) * 4;
    EXPECT_EQ(bottomLeft[1], 255);  // rows top-down: the last row is the bottom one
    EXPECT_EQ(image->getData()[1], 0);
    image->release();

    view()->setFrameSize(100, 50);
    EXPECT_EQ(view()->getFrameSize(), EngineSize(100, 50));
    // The projection and viewport have to match the new 100 x 50 frame before it is drawn.
    EngineDirector::sharedDirector()->setGLDefaultValues();
    drawFrame();
    expectPixelNear(5, 5, rgba(0, 255, 0));
    expectPixelNear(99, 49, rgba(0, 0, 0));
}
