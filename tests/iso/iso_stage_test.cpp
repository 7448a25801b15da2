/*
 * Checks how isometric objects, layers and the stage work together: placement on screen, drawing
 * depth, lookup, and who owns what. An object carries a grid rectangle and a display node; a layer
 * lists objects and parents their nodes, and a stage holds layers by tag and takes over a
 * reference to each object added through it. Stages and layers from create belong to the
 * autorelease pool, so they last until a drain unless retained. The depth flag on IsoObject is
 * static, so the fixture resets it along with the scale.
 */
#include <gtest/gtest.h>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineNode.h"
#include "iso/IsoLayer.h"
#include "iso/IsoObject.h"
#include "iso/IsoStage.h"

using engine::EngineAutoreleasePool;
using engine::EngineDirector;
using engine::EngineNode;
using engine::EnginePoint;
using engine::EngineRect;
using engine::EngineSize;

namespace {

// A stage that counts its hooks.
class CountingStage : public IsoStage {
  public:
    // Construction has two phases because initStage is virtual: called from the base constructor
    // it would not reach this override. A failed init drops the sole reference and so destroys the
    // stage; a good one goes to the pool, and the caller must retain it to keep it past a drain.
    static CountingStage* create(int width, int height) {
        auto* stage = new CountingStage();
        if (!stage->init(width, height)) {
            stage->release();
            return nullptr;
        }
        stage->autorelease();
        return stage;
    }
    void initStage() override { ++initStageCalls; }
    void updateDepth(bool force) override {
        // The check sits inside the hook, so any test that places an object on this stage also
        // verifies that the update is not forced.
        EXPECT_FALSE(force);
        ++updateDepthCalls;
    }
    int initStageCalls = 0;
    int updateDepthCalls = 0;
};

// An object whose display node stands off its ground centre.
class OffsetObject : public IsoObject {
  public:
    OffsetObject() : IsoObject(1, 1, 1) {}
    // The three offsets differ, so one applied to the wrong axis shows up in the expected values.
    int getOffsetX() override { return 3; }
    int getOffsetY() override { return 10; }
    int getOffsetZ() override { return 100; }
};

// Content scale 1, the depth kept by the stage, and the pool drained after each test so that
// leaks and early frees show in the sanitizer run.
class IsoStageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedScale_ = EngineDirector::sharedDirector()->getContentScaleFactor();
        EngineDirector::sharedDirector()->setContentScaleFactor(1);
        IsoObject::updateDepthByStage = true;
    }
    void TearDown() override {
        IsoObject::updateDepthByStage = true;
        // The test body has returned by now, so objects on its stack are already gone when the
        // drain frees the layers that listed them.
        EngineAutoreleasePool::instance()->drain();
        EngineDirector::sharedDirector()->setContentScaleFactor(savedScale_);
    }

  private:
    float savedScale_ = 1;
};

void expectAt(const EngineNode* node, float x, float y) {
    EXPECT_FLOAT_EQ(node->getPositionX(), x);
    EXPECT_FLOAT_EQ(node->getPositionY(), y);
}

}  // namespace

TEST_F(IsoStageTest, ObjectDefaultsAndPlacement) {
    IsoObject plain;
    EXPECT_EQ(plain.isoRect.size.width, 1);
    EXPECT_EQ(plain.isoRect.size.length, 1);
    EXPECT_EQ(plain.isoRect.size.height, 3);
    ASSERT_NE(plain.sprite, nullptr);
    EXPECT_EQ(plain.objectId, 0);
    EXPECT_EQ(plain.stage, nullptr);
    EXPECT_FALSE(plain.isTouchAble());

    IsoObject box(2, 2, 1);
    // The node goes to the projected centre (1, 1) of the 2 by 2 ground area, which is (0, -32); a
    // height of 5 would otherwise raise it by 160.
    box.setIsoPosition(0, 0, 5);
    expectAt(box.sprite, 0, -32);  // the ground centre; the height does not lift it
    EXPECT_FLOAT_EQ(box.isoRect.origin.z, 5);

    box.setIsoPosition(IsoPoint(1, 0, 2));
    expectAt(box.sprite, 32, -48);
    EXPECT_FLOAT_EQ(box.isoRect.origin.z, 2);

    // The new size moves the centre: a 4 by 2 area at the origin has its centre at (2, 1), the
    // same as the 2 by 2 area at (1, 0) above, so the node ends in the same place.
    box.setSize(4, 2, 1);
    box.setIsoPosition(0, 0, 0);
    expectAt(box.sprite, 32, -48);
}

TEST_F(IsoStageTest, OffsetsMoveTheNodeAndTheDepth) {
    OffsetObject o;
    o.setIsoPosition(0, 0, 0);
    // The centre (0.5, 0.5) projects to (0, -16), and the offsets 3 and 10 are added to that.
    expectAt(o.sprite, 3, -16 + 10);
    // Depth is the z offset minus the node's final y, so the y offset counts too: 100 + 6 = 106.
    EXPECT_EQ(o.getIsoZOrder(), 100 - (-6));
}

TEST_F(IsoStageTest, BoundingRectAroundTheNode) {
    IsoObject o;
    EngineRect r;
    o.getBoundingRect(r);
    EXPECT_EQ(r, EngineRect(-16, 32, 32, 32));
    IsoObject wide(3, 2, 1);
    // Moving the node directly leaves the grid origin at zero, so the result shows that the bounds
    // follow the node. The width is 16 * (3 + 2) = 80 and the left edge lies 16 * 2 to the left of
    // the node.
    wide.sprite->setPosition(10, 20);
    wide.getBoundingRect(r);
    EXPECT_EQ(r, EngineRect(10 - 32, 20 + 24, 80, 96));
}

TEST_F(IsoStageTest, LayerAddsObjectsOnTheGroundAtTheirDepth) {
    IsoLayer* layer = IsoLayer::create();
    ASSERT_NE(layer, nullptr);
    IsoObject o(2, 2, 1);
    o.setIsoPosition(1, 1, 5);
    layer->addIsoObject(&o, true);
    EXPECT_EQ(o.sprite->getParent(), layer);
    EXPECT_FLOAT_EQ(o.isoRect.origin.z, 0);  // adding stands it on the ground
    expectAt(o.sprite, 0, -64);
    // The centre (2, 2) projects to y = -64, and the z order is its negation, so nodes lower on
    // screen are drawn later.
    EXPECT_EQ(o.sprite->getZOrder(), 64);
    ASSERT_EQ(layer->getIsoObjects().size(), 1u);

    layer->addIsoObject(&o, false);  // already shown: not listed twice
    layer->addIsoObject(nullptr, false);
    EXPECT_EQ(layer->getIsoObjects().size(), 1u);

    // Removal must undo both links, the node's parent and the entry in the layer's list.
    layer->removeIsoObject(&o);
    EXPECT_EQ(o.sprite->getParent(), nullptr);
    EXPECT_TRUE(layer->getIsoObjects().empty());
    layer->removeIsoObject(&o);  // not there any more: nothing
}

TEST_F(IsoStageTest, LayerFindsObjectsById) {
    IsoLayer* layer = IsoLayer::create();
    // These go out of scope before the layer is drained, with b and c still listed, so it is their
    // destructors that must take them off the layer.
    IsoObject a, b, c;
    a.objectId = 7;
    b.objectId = 9;
    c.objectId = 7;
    layer->addIsoObject(&a, false);
    layer->addIsoObject(&b, false);
    layer->addIsoObject(&c, false);
    // Ids need not be unique: the object added first answers, and once a is removed the lookup
    // falls through to c.
    EXPECT_EQ(layer->getIsoObjectById(7), &a);
    EXPECT_EQ(layer->getIsoObjectById(9), &b);
    EXPECT_EQ(layer->getIsoObjectById(8), nullptr);
    layer->removeIsoObject(&a);
    EXPECT_EQ(layer->getIsoObjectById(7), &c);
}

TEST_F(IsoStageTest, ADestroyedObjectLeavesItsLayer) {
    IsoLayer* layer = IsoLayer::create();
    auto* o = new IsoObject();
    o->objectId = 3;
    layer->addIsoObject(o, false);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    // The layer holds no reference of its own, so this release destroys the object, which then has
    // to unlink itself and its node or the layer would keep a dangling pointer.
    o->release();
    EXPECT_EQ(layer->getIsoObjectById(3), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(IsoStageTest, ObjectOwnDepthWhenTheStageDoesNotKeepIt) {
    // With the flag off, setIsoPosition itself renews the node's z order and its place among the
    // children, without a stage.
    IsoObject::updateDepthByStage = false;
    IsoLayer* layer = IsoLayer::create();
    IsoObject near(1, 1, 1), far(1, 1, 1);
    layer->addIsoObject(&far, false);
    layer->addIsoObject(&near, false);
    const int before = near.sprite->getZOrder();
    near.setIsoPosition(3, 2, 0);  // lower on screen
    EXPECT_GT(near.sprite->getZOrder(), before);
    EXPECT_EQ(near.sprite->getZOrder(), near.getIsoZOrder());
    EXPECT_EQ(layer->getChildren()->data().back(), near.sprite);  // drawn last

    // The centre (6.5, 6.5) gives a z order of 208 against 96 for near at (3, 2), so the two swap
    // places in the child list.
    far.setIsoPosition(6, 6, 0);  // now the lowest of the two
    EXPECT_GT(far.sprite->getZOrder(), near.sprite->getZOrder());
    EXPECT_EQ(layer->getChildren()->data().back(), far.sprite);
}

TEST_F(IsoStageTest, StageSizesThePathFinderAndRunsItsHook) {
    CountingStage* stage = CountingStage::create(12, 8);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->initStageCalls, 1);
    EXPECT_EQ(stage->getMapSize(), EngineSize(12, 8));
    EXPECT_EQ(stage->getAstarMap().getMapWidth(), 12);
    EXPECT_EQ(stage->getAstarMap().getMapHeight(), 8);
    EXPECT_TRUE(stage->getAstarMap().Find(0, 0, 11, 7));
    // Going from (0, 0) to (11, 7) takes 11 + 7 = 18 steps without diagonals, and the path
    // includes its starting cell.
    EXPECT_EQ(stage->getAstarMap().getPath().size(), 19u);
    EXPECT_EQ(IsoStage::create(-1, 4), nullptr);
}

TEST_F(IsoStageTest, LayersTakeTheirZOrderFromTheCountAndMoveWithTheStage) {
    IsoStage* stage = IsoStage::create(10, 10);
    stage->setPosition(EnginePoint(5, 6));  // before the layers: they start there
    IsoLayer* layers[] = {IsoLayer::create(), IsoLayer::create(), IsoLayer::create()};
    for (int i = 0; i < 3; ++i) {
        // A z order of -1 asks for the layer count after the addition, giving 1, 2 and 3; an
        // explicit value such as 9 is used as it is.
        stage->addIsoLayer(layers[i], 20 + i, -1);
    }
    IsoLayer* explicitZ = IsoLayer::create();
    stage->addIsoLayer(explicitZ, 30, 9);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layers[i]->getZOrder(), i + 1);
        EXPECT_EQ(layers[i]->getTag(), 20 + i);
        EXPECT_EQ(stage->getIsoLayerByTag(20 + i), layers[i]);
        expectAt(layers[i], 5, 6);
    }
    EXPECT_EQ(explicitZ->getZOrder(), 9);
    EXPECT_EQ(stage->getIsoLayerByTag(99), nullptr);
    stage->addIsoLayer(layers[0], 40, -1);  // already on the stage
    EXPECT_EQ(stage->getIsoLayers().size(), 4u);

    stage->setPosition(100, 50);
    for (IsoLayer* layer : stage->getIsoLayers()) {
        expectAt(layer, 100, 50);
    }
    // The stage's own node stays at zero while the position is passed on to the layers, so
    // getStagePosition is the call that tells where the stage is.
    expectAt(stage, 0, 0);
    EXPECT_EQ(stage->getStagePosition(), EnginePoint(100, 50));
}

TEST_F(IsoStageTest, StageTakesOverObjectsAndCallsItsDepthHook) {
    CountingStage* stage = CountingStage::create(10, 10);
    IsoLayer* layer = IsoLayer::create();
    stage->addIsoLayer(layer, 1, -1);

    auto* o = new IsoObject(1, 1, 1);
    o->retain();  // a reference of the test's own, to watch the object after removal
    o->setIsoPosition(2, 3, 5);
    EXPECT_EQ(stage->updateDepthCalls, 0);  // no stage yet
    // A successful add takes over the creator's reference without retaining, so the count stays at
    // 2. It also puts the object on the ground, which calls the depth hook once.
    ASSERT_TRUE(stage->addIsoObject(o, 1));
    EXPECT_EQ(o->stage, stage);
    EXPECT_EQ(o->retainCount(), 2u);
    EXPECT_FLOAT_EQ(o->isoRect.origin.z, 0);
    EXPECT_EQ(stage->updateDepthCalls, 1);
    o->setIsoPosition(4, 4, 0);
    EXPECT_EQ(stage->updateDepthCalls, 2);

    // The reference may be dropped only when the object is really found; releasing it on a wrong
    // tag would leave the layer with an object it no longer keeps alive.
    stage->removeIsoObject(o, 2);  // no such layer: nothing
    EXPECT_EQ(o->retainCount(), 2u);
    stage->removeIsoObject(o, 1);
    EXPECT_EQ(o->retainCount(), 1u);
    EXPECT_EQ(o->stage, nullptr);
    EXPECT_TRUE(layer->getIsoObjects().empty());
    // A second release here would bring the count to 0 and destroy the object that the test goes
    // on using.
    stage->removeIsoObject(o, 1);  // not held any more: the test's reference stays
    EXPECT_EQ(o->retainCount(), 1u);

    EXPECT_FALSE(stage->addIsoObject(o, 5));  // no such layer: the caller keeps its reference
    EXPECT_EQ(o->stage, nullptr);
    o->release();
}

TEST_F(IsoStageTest, DestroyingTheStageReleasesWhatItHeld) {
    auto* stage = IsoStage::create(4, 4);
    // The extra reference outlives the drain that follows, which makes the later release the last
    // one and fixes the moment of destruction.
    stage->retain();
    EngineAutoreleasePool::instance()->drain();
    IsoLayer* layer = IsoLayer::create();
    stage->addIsoLayer(layer, 1, -1);
    auto* kept = new IsoObject();
    kept->retain();
    ASSERT_TRUE(stage->addIsoObject(kept, 1));
    // Nobody else refers to this object, so the stage alone must free it; a leak would show in the
    // sanitizer run and not in an expectation.
    ASSERT_TRUE(stage->addIsoObject(new IsoObject(), 1));
    // This drops the pool's reference to the layer, so from here on the stage is what keeps it
    // alive.
    EngineAutoreleasePool::instance()->drain();
    stage->release();
    // Of the two references to kept, the stage gives back the one it took over. The object
    // survives and must not point to the dead stage or layer.
    EXPECT_EQ(kept->retainCount(), 1u);
    EXPECT_EQ(kept->stage, nullptr);
    EXPECT_EQ(kept->sprite->getParent(), nullptr);
    kept->release();
}

TEST_F(IsoStageTest, BackgroundSitsWithItsTopCornerAtTheOrigin) {
    IsoLayer* layer = IsoLayer::create();
    EngineNode* map = EngineNode::node();
    map->setContentSize(EngineSize(640, 320));
    layer->showBackGround(map);
    EXPECT_EQ(layer->getBackgroundMap(), map);
    EXPECT_EQ(layer->getChildByTag(IsoLayer::kBackgroundTag), map);
    EXPECT_EQ(map->getZOrder(), 0);
    // The map is shifted left by half its width and down by its full height, so the middle of its
    // top edge meets grid point (0, 0).
    expectAt(map, -320, -320);

    EngineNode* other = EngineNode::node();
    other->setContentSize(EngineSize(64, 32));
    layer->showBackGround(other);  // replaces the first
    EXPECT_EQ(map->getParent(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    expectAt(other, -32, -32);
    // Passing null takes the current background away without putting another in its place.
    layer->showBackGround(nullptr);
    EXPECT_EQ(layer->getBackgroundMap(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(IsoStageTest, GridStepMustBePositive) {
    IsoLayer* layer = IsoLayer::create();
    // Lines spaced 0 apart would make no progress across the area, so the request is ignored and
    // the grid stays off.
    layer->startShowGrid(EngineRect(0, 0, 4, 4), 0);
    EXPECT_FALSE(layer->isGridShown());
    layer->startShowGrid(EngineRect(0, 0, 4, 4), 2);
    EXPECT_TRUE(layer->isGridShown());
    layer->stopShowGrid();
    EXPECT_FALSE(layer->isGridShown());
}
