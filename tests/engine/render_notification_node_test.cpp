// The director's notification node: drawn over whichever scene runs.
#include <gtest/gtest.h>

#include "engine/EngineDirector.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineScene.h"
#include "support/GLTestContext.h"

namespace {

using zrtest::rgba;

class NotificationNodeTest : public zrtest::GLTest {
  protected:
    void TearDown() override {
        engine::EngineDirector::sharedDirector()->setNotificationNode(nullptr);
        GLTest::TearDown();
    }
};

TEST_F(NotificationNodeTest, DrawsOverTheSceneUntilRemoved) {
    engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
    add(engine::EngineLayerColor::create(engine::EngineColor4B{0, 0, 255, 255}));
    // Half the width: the scene shows beside it.
    engine::EngineLayerColor* over = engine::EngineLayerColor::create(
        engine::EngineColor4B{255, 0, 0, 255}, kWidth / 2, kHeight);
    const unsigned int references = over->retainCount();
    director->setNotificationNode(over);
    EXPECT_EQ(over->retainCount(), references + 1) << "the director keeps it";
    drawFrame();
    EXPECT_TRUE(rgbNear(10, 10, rgba(255, 0, 0)));
    EXPECT_TRUE(rgbNear(kWidth - 10, 10, rgba(0, 0, 255)));

    // A scene added later is still beneath it: it is drawn last, not as the scene's child.
    add(engine::EngineLayerColor::create(engine::EngineColor4B{0, 255, 0, 255}));
    drawFrame();
    EXPECT_TRUE(rgbNear(10, 10, rgba(255, 0, 0)));
    EXPECT_TRUE(rgbNear(kWidth - 10, 10, rgba(0, 255, 0)));

    director->setNotificationNode(nullptr);
    EXPECT_EQ(over->retainCount(), references);
    drawFrame();
    EXPECT_TRUE(rgbNear(10, 10, rgba(0, 255, 0)));
}

}  // namespace
