/*
 * Follows one layer on and off the stage and checks that it is registered with the shared touch
 * dispatcher only while it is both entered and touch-enabled.
 */
#include <gtest/gtest.h>

#include "engine/EngineLayer.h"
#include "engine/EngineTouch.h"
#include "engine/EngineTouchDispatcher.h"

using namespace engine;

namespace {

// Returning true from touchBegan claims the touch, which is why the matching end is expected to
// arrive as well.
class ClaimingLayer : public EngineLayer {
  public:
    int began = 0, ended = 0;
    bool touchBegan(EngineTouch*, EngineEvent*) override {
        ++began;
        return true;
    }
    void touchEnded(EngineTouch*, EngineEvent*) override { ++ended; }
};

}  // namespace

TEST(EngineLayerTest, TouchReceptionFollowsTheStage) {
    EngineTouchDispatcher* d = EngineTouchDispatcher::sharedDispatcher();
    auto* layer = new ClaimingLayer();
    layer->init();
    layer->setTouchEnabled(true);
    EXPECT_FALSE(d->hasDelegate(layer));  // not on the stage yet
    layer->onEnter();
    EXPECT_TRUE(d->hasDelegate(layer));
    int id = 3;
    float x = 10, y = 20;
    d->handleTouchesBegin(1, &id, &x, &y);
    d->handleTouchesEnd(1, &id, &x, &y);
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
    layer->setTouchEnabled(false);
    EXPECT_FALSE(d->hasDelegate(layer));
    layer->setTouchEnabled(true);
    // Touch is switched on again first, so that leaving the stage is what removes the delegate
    // here.
    layer->onExit();
    EXPECT_FALSE(d->hasDelegate(layer));
    EXPECT_EQ(layer->retainCount(), 1u);  // the dispatcher let go of it
    layer->release();
}
