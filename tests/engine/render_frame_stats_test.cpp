// What the director tells of each frame (draw calls, nodes, textures, times), the notification
// node it draws over the scene, and the statistics it draws in the corner.
#include "engine/EngineDirector.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineNode.h"
#include "engine/EngineTexture.h"
#include "support/GLTestContext.h"

using namespace engine;

namespace {

// Resets what these tests switch on. The director is a shared object that outlives a test, so a
// node count, statistics plate or notification node left behind would change what a later test
// draws and counts.
class RenderFrameStatsTest : public zrtest::GLTest {
  protected:
    void TearDown() override {
        EngineDirector* director = EngineDirector::sharedDirector();
        director->setDisplayStats(false);
        director->setCountNodes(false);
        director->setNotificationNode(nullptr);
        GLTest::TearDown();
    }
    // Gives an opaque 20 x 20 square whose lower left corner is at (x, y), so a square at (150,
    // 200) has its centre at (160, 210). The caller has to add it to a node.
    EngineLayerColor* square(uint8_t r, uint8_t g, uint8_t b, float x, float y) {
        EngineLayerColor* layer = EngineLayerColor::create(EngineColor4B{r, g, b, 255}, 20, 20);
        layer->setPosition(x, y);
        return layer;
    }
};

TEST_F(RenderFrameStatsTest, EveryDrawCallAndNodeOfTheFrameIsCounted) {
    EngineDirector* director = EngineDirector::sharedDirector();
    EngineNode* group = add(EngineNode::node());  // draws nothing itself
    group->addChild(square(255, 0, 0, 0, 0));
    group->addChild(square(0, 255, 0, 40, 0));
    add(square(0, 0, 255, 80, 0));
    drawFrame();
    const EngineFrameStats& s = director->getFrameStats();
    EXPECT_EQ(s.drawCalls, 3u);
    EXPECT_EQ(s.nodes, 0u) << "not counted unless asked for";
    EXPECT_GE(s.updateMs, 0);
    EXPECT_GE(s.drawMs, 0);
    // Copied by value, since s is a reference into the director and may follow the next frame.
    const unsigned int frame = s.frame;

    director->setCountNodes(true);
    group->setVisible(false);  // hidden nodes are in the scene, but draw nothing
    drawFrame();
    EXPECT_EQ(director->getFrameStats().frame, frame + 1);
    // Hiding the group takes its two squares out of the draw, which leaves the blue one added
    // beside it.
    EXPECT_EQ(director->getFrameStats().drawCalls, 1u);
    EXPECT_EQ(director->getFrameStats().nodes, 5u) << "the scene, the group and three squares";
}

TEST_F(RenderFrameStatsTest, TextureMemoryFollowsTheLiveTextures) {
    EngineDirector* director = EngineDirector::sharedDirector();
    director->setCountNodes(true);
    drawFrame();
    // The baseline comes from a drawn frame, as the figures belong to a frame. Other live textures
    // are in it, so the test compares differences: 64 x 32 pixels at 4 bytes add 8192.
    const size_t before = director->getFrameStats().textureBytes;
    auto* texture = new EngineTexture();
    std::vector<uint8_t> pixels(64 * 32 * 4, 255);
    ASSERT_TRUE(texture->initWithData(pixels.data(), EngineTexture::kPixelFormatRGBA8888, 64, 32,
                                      EngineSize(64, 32)));
    drawFrame();
    EXPECT_EQ(director->getFrameStats().textureBytes, before + 64 * 32 * 4);
    // Gives up the reference that new returned; the next frame's total must fall back to the
    // baseline.
    texture->release();
    drawFrame();
    EXPECT_EQ(director->getFrameStats().textureBytes, before);
}

TEST_F(RenderFrameStatsTest, TheNotificationNodeIsDrawnOverTheSceneAndTheStatsOverBoth) {
    EngineDirector* director = EngineDirector::sharedDirector();
    add(EngineLayerColor::create(EngineColor4B{0, 0, 200, 255}));
    EngineNode* notice = EngineNode::node();
    notice->addChild(square(250, 250, 250, 150, 200));
    director->setNotificationNode(notice);
    drawFrame();
    expectPixelNear(160, 210, EngineColor4B{250, 250, 250, 255});
    expectPixelNear(100, 100, EngineColor4B{0, 0, 200, 255});
    // One draw for the blue layer and one for the notice's square; the notice node itself draws
    // nothing.
    EXPECT_EQ(director->getFrameStats().drawCalls, 2u);

    // The statistics' plate darkens the lower left corner; their own draws are not counted.
    expectPixelNear(3, 3, EngineColor4B{0, 0, 200, 255});
    director->setDisplayStats(true);
    drawFrame();
    // The same pixel had blue 200 before the plate, so a value under 150 shows that the plate was
    // blended over it.
    EngineColor4B corner = readPixel(3, 3);
    EXPECT_LT(corner.b, 150) << "no plate in the corner";
    EXPECT_EQ(director->getFrameStats().drawCalls, 2u);
    expectPixelNear(160, 210, EngineColor4B{250, 250, 250, 255});

    director->setNotificationNode(nullptr);
    drawFrame();
    expectPixelNear(160, 210, EngineColor4B{0, 0, 200, 255});
}

}  // namespace
