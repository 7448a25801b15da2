// The touch router fed through the engine's touch dispatcher: registration, the move filter,
// capture, cancel, and what listeners and hosts may do wrong. The full event sequences of the
// edge cases are played through the player (touch_replay_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "TouchTestSupport.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineEvent.h"
#include "engine/EngineLayer.h"
#include "engine/EngineScene.h"
#include "engine/EngineSprite.h"
#include "engine/EngineTouch.h"
#include "engine/EngineTouchDispatcher.h"
#include "movieclip/InitStaticInt.h"
#include "support/GLTestContext.h"
#include "ui/ZrTouchDelegate.h"
#include "ui/ZrTouchEvent.h"
#include "ui/ZrTouchEventTypes.h"
#include "ui/ZrTouchHitList.h"
#include "ui/touchable.h"

using engine::EngineNode;
using engine::EnginePoint;
using engine::EngineSize;
using engine::EngineTouch;
using uitest::Finger;
using uitest::TouchLog;
using velk::ZrBaseNode;
using velk::ZrTouchDelegate;
using Seq = std::vector<std::string>;

namespace {

// Counts how often hit testing looks at it, and its own destruction.
class CountingNode : public ZrBaseNode {
  public:
    explicit CountingNode(int* destroyed = nullptr) : destroyed_(destroyed) {}
    // The counter is optional and belongs to the caller, so it must outlive the node. The fixture
    // passes a member of its own for this.
    ~CountingNode() override {
        if (destroyed_ != nullptr) {
            ++*destroyed_;
        }
    }
    // The count goes up before the base class answers, so the hit result is unchanged. Comparing
    // the count before and after a touch tells whether a hit test ran at all.
    bool isSureTouchNotInSelf(const EnginePoint& p) override {
        ++looks;
        return ZrBaseNode::isSureTouchNotInSelf(p);
    }
    int looks = 0;

  private:
    int* destroyed_;
};

// An ordinary handler of the default priority, to see what the router leaves to others.
class PlainLayer : public engine::EngineLayer {
  public:
    // Returning true takes the touch, so that its end arrives here too. If the router's log
    // already has entries at this point, the router was served first.
    bool touchBegan(EngineTouch*, engine::EngineEvent*) override {
        ++began;
        sawRouterFirst = routerEvents != nullptr && !routerEvents->empty();
        return true;
    }
    void touchEnded(EngineTouch*, engine::EngineEvent*) override { ++ended; }
    int began = 0;
    int ended = 0;
    bool sawRouterFirst = false;
    // Borrowed from the log; while it is null, sawRouterFirst stays false.
    const Seq* routerEvents = nullptr;
};

// panel (whole window) > box (20,20 200x200) > btn (30..80, 30..80 in the window)
class TouchRouterTest : public zrtest::GLTest {
  protected:
    // The log is made before the nodes, because they are created through it or told to report to
    // it.
    void SetUp() override {
        GLTest::SetUp();
        log = new TouchLog();
        router = ZrTouchDelegate::instance();
        add(router);
        panel = log->node("panel", 0, 0, 320, 480);
        box = log->node("box", 20, 20, 200, 200);
        // Made with new, the button starts with one reference of the test's own. Once that is
        // released below, the box is its only owner, which lets a test drop it and watch its
        // destruction.
        btn = new CountingNode(&btnDestroyed);
        btn->strData = "btn";
        btn->setPosition(10, 10);
        btn->setContentSize(EngineSize(50, 50));
        log->listen(btn);
        box->addChild(btn);
        panel->addChild(box);
        add(panel);
        btn->release();  // the box holds it
        drawFrame();     // the scene starts running and the router registers
    }
    // The base class goes first, then the pool is drained so that nodes still waiting there are
    // destroyed. The log is released last, because nodes report to it until they are gone.
    void TearDown() override {
        GLTest::TearDown();
        engine::EngineAutoreleasePool::instance()->drain();
        log->release();
    }

    TouchLog* log = nullptr;
    ZrTouchDelegate* router = nullptr;
    ZrBaseNode* panel = nullptr;
    ZrBaseNode* box = nullptr;
    CountingNode* btn = nullptr;
    int btnDestroyed = 0;
    Finger finger;
};

TEST(TouchEventTypes, TheTenNamesAreNumberedAtStartUp) {
    const std::vector<std::pair<const char*, int>> types = {
        {"TOUCH_EVENT_DOWN", velk::kTouchEventDown},
        {"TOUCH_EVENT_MOVE_ROLL_OUT", velk::kTouchEventMoveRollOut},
        {"TOUCH_EVENT_MOVE_ROLL_IN", velk::kTouchEventMoveRollIn},
        {"TOUCH_EVENT_MOVE_SENSITIVE", velk::kTouchEventMoveSensitive},
        {"TOUCH_EVENT_MOVE_ROLL", velk::kTouchEventMoveRoll},
        {"TOUCH_EVENT_MOVE", velk::kTouchEventMove},
        {"TOUCH_EVENT_UP", velk::kTouchEventUp},
        {"TOUCH_EVENT_UP_ANYWAY", velk::kTouchEventUpAnyway},
        {"TOUCH_EVENT_CLICK_ACCURATE", velk::kTouchEventClickAccurate},
        {"TOUCH_EVENT_CLICK", velk::kTouchEventClick},
    };
    std::set<int> seen;
    for (const auto& t : types) {
        EXPECT_GT(t.second, 10000) << t.first;
        // Looking a type up by its name must give the same number as the C++ constant, or the two
        // sides would listen for different events.
        EXPECT_EQ(velk::InitStaticInt::getEventTypeFromStr(t.first), t.second) << t.first;
        seen.insert(t.second);
    }
    // The set keeps equal numbers once, so its size matches only if no two types share a number.
    EXPECT_EQ(seen.size(), types.size());
}

TEST_F(TouchRouterTest, OneRouterAheadOfOrdinaryHandlersThatStillSeeEveryTouch) {
    EXPECT_EQ(ZrTouchDelegate::instance(), router);
    auto* touches = engine::EngineTouchDispatcher::sharedDispatcher();
    EXPECT_TRUE(touches->hasDelegate(router));
    auto* plain = new PlainLayer();
    plain->init();
    // The layer looks into the live log while the touch is being dispatched, which is how the
    // order of the two handlers is seen.
    plain->routerEvents = &log->entries;
    plain->setTouchEnabled(true);
    plain->setContentSize(EngineSize(0, 0));  // on top, but never under the finger
    add(plain);
    plain->release();
    drawFrame();

    finger.down(40, 40);
    finger.up(40, 40);
    EXPECT_EQ(plain->began, 1);
    EXPECT_EQ(plain->ended, 1);
    EXPECT_TRUE(plain->sawRouterFirst);
    // The layer got its begin and end, and the button its full tap: neither handler keeps the
    // touch from the other.
    EXPECT_EQ(log->of("btn"), (Seq{"DOWN", "UP", "UP_ANYWAY", "CLICK_ACCURATE", "CLICK"}));

    // The router is in the scene but never under the finger, wherever scripts put it.
    router->removeFromParentAndCleanup(true);
    add(router);
    drawFrame();
    log->entries.clear();
    // The point lies outside the box, which ends at 220, so the panel is the deepest node hit and
    // gets the accurate click itself.
    finger.down(300, 460);
    finger.up(300, 460);
    EXPECT_EQ(log->entries, (Seq{"panel:DOWN", "panel:UP", "panel:UP_ANYWAY",
                                 "panel:CLICK_ACCURATE", "panel:CLICK"}));
    EXPECT_EQ(router->getLiveTouchCount(), 0u);
}

// The limit holds for each axis and not for the distance: (5, 5) is about 7.07 points long and is
// still ignored, while 6 on one axis alone is enough.
TEST_F(TouchRouterTest, MovesOfUnderSixWholePointsCostNoHitTest) {
    finger.down(50, 50);
    const int looksAfterDown = btn->looks;
    struct Step {
        float dx, dy;
        bool accepted;
    } steps[] = {
        {5, 5, false}, {-5, 0, false}, {5.9f, -5.9f, false}, {0, 5.99f, false},
        {6, 0, true},  {0, -6, true},  {-6.5f, 1, true},     {5, 0, false},
    };
    float x = 50, y = 50;
    int accepted = 0;
    for (const Step& s : steps) {
        x += s.dx;
        y += s.dy;
        // Both counts are taken before the move, so that an ignored move is shown to cost no hit
        // test and also to deliver no event.
        int before = btn->looks;
        size_t events = log->entries.size();
        finger.move(x, y);
        EXPECT_EQ(btn->looks > before, s.accepted) << "move by " << s.dx << ", " << s.dy;
        EXPECT_EQ(log->entries.size() > events, s.accepted) << "move by " << s.dx << ", " << s.dy;
        accepted += s.accepted ? 1 : 0;
    }
    EXPECT_GT(btn->looks, looksAfterDown);
    size_t moves = 0;
    // The finger stays between 49 and 62 on both axes, well inside the button's 30 to 80, so each
    // accepted move gives the button exactly one MOVE.
    for (const std::string& e : log->of("btn")) {
        moves += e == "MOVE" ? 1 : 0;
    }
    EXPECT_EQ(moves, static_cast<size_t>(accepted));
    finger.up(x, y);
}

TEST_F(TouchRouterTest, CancelDeliversNothingAndDropsTheTracks) {
    finger.down(40, 40);
    finger.move(60, 60);
    // The down and the move have filled both tracks by now. Clearing the log leaves only what the
    // cancel itself would deliver.
    log->entries.clear();
    EXPECT_EQ(router->getLiveTouchCount(), 1u);
    finger.cancel(60, 60);
    EXPECT_TRUE(log->entries.empty());
    EXPECT_EQ(router->getLiveTouchCount(), 0u);
}

TEST_F(TouchRouterTest, TracksStartAtTheTopmostCapturingAncestor) {
    // The finger is over the button, but both ancestors keep touches from their children. The
    // higher one wins, so the box gets nothing either, and the panel as first node of the track
    // gets the accurate click.
    panel->isTouchChildren = false;
    box->isTouchChildren = false;
    finger.down(40, 40);
    finger.up(40, 40);
    EXPECT_TRUE(log->of("btn").empty());
    EXPECT_TRUE(log->of("box").empty());
    EXPECT_EQ(log->of("panel"), (Seq{"DOWN", "UP", "UP_ANYWAY", "CLICK_ACCURATE", "CLICK"}));
}

TEST_F(TouchRouterTest, EventsCarryTheHitNodeTheTouchAndTypedTargets) {
    std::vector<EngineNode*> origins;
    std::vector<EngineNode*> targets;
    std::vector<EnginePoint> local;
    // The reaction runs while an event is being delivered, which is when its current target and
    // location can be checked. It looks at DOWN only, so each node of the track adds one entry.
    log->reaction = [&](ZrBaseNode* node, const std::string& type, velk::ZrEvent* e) {
        auto* touch = dynamic_cast<velk::ZrTouchEvent*>(e);
        ASSERT_NE(touch, nullptr);
        if (type == "DOWN") {
            origins.push_back(touch->getPOriginTarget());
            targets.push_back(touch->getNodeTarget());
            local.push_back(touch->getTouchLocationLocal(node));
            EXPECT_EQ(touch->getTouchLocationLocal(nullptr), touch->getTouchLocation());
            EXPECT_EQ(touch->getTouchLocation(), EnginePoint(40, 45));
            EXPECT_NE(touch->getPTouch(), nullptr);
            EXPECT_NE(touch->getPEvent(), nullptr);
            EXPECT_EQ(touch->getSpriteTarget(), nullptr);
            EXPECT_EQ(touch->getButtonTarget(), nullptr);
            EXPECT_STREQ(touch->scriptTypeName(), "ZrTouchEvent");
        }
    };
    finger.down(40, 45);
    finger.up(40, 45);
    // The origin stays the deepest node hit for the whole delivery, while the target moves up the
    // track from node to node.
    EXPECT_EQ(origins, (std::vector<EngineNode*>{btn, btn, btn}));
    EXPECT_EQ(targets, (std::vector<EngineNode*>{btn, box, panel}));
    // Local points are the window point less the node's lower left corner: (40, 45) gives (10, 15)
    // in the button at (30, 30) and (20, 25) in the box at (20, 20).
    EXPECT_EQ(local, (std::vector<EnginePoint>{{10, 15}, {20, 25}, {40, 45}}));

    // A sprite target is seen as one.
    engine::EngineSprite* sprite = engine::EngineSprite::create();
    // An event without a touch is allowed, and its location then reads as (0, 0).
    velk::ZrTouchEvent event(velk::kTouchEventDown, nullptr, nullptr, nullptr);
    event.pTargert = sprite;
    EXPECT_EQ(event.getSpriteTarget(), sprite);
    EXPECT_EQ(event.getNodeTarget(), sprite);
    EXPECT_EQ(event.getTouchLocation(), EnginePoint(0, 0));
}

TEST_F(TouchRouterTest, TheTopmostNodeIsHitWhateverTheOrderOfAdding) {
    // Three overlapping children of the box at 150..170 in the window, z 2, -1 and 0.
    ZrBaseNode* top = log->node("top", 130, 130, 20, 20);
    ZrBaseNode* below = log->node("below", 130, 130, 20, 20);
    ZrBaseNode* middle = log->node("middle", 130, 130, 20, 20);
    box->addChild(top, 2);
    box->addChild(below, -1);
    box->addChild(middle, 0);
    std::vector<std::string> hits;
    // The nodes are hidden in the order in which they should be hit, so each round uncovers the
    // next one. The z order decides here, as the order of adding was top, below, middle.
    for (ZrBaseNode* hide : {top, middle, below}) {
        log->entries.clear();
        finger.down(160, 160);
        finger.cancel(160, 160);
        // Delivery starts at the deepest node, so the first entry names the node that was hit. An
        // empty string stands for no hit and makes the comparison fail without reading an empty
        // log.
        hits.push_back(log->entries.empty() ? "" : log->entries.front());
        hide->setVisible(false);
    }
    EXPECT_EQ(hits, (Seq{"top:DOWN", "middle:DOWN", "below:DOWN"}));
}

TEST_F(TouchRouterTest, AClipRectReachingPastTheContentStillLetsChildrenThereBeHit) {
    // The box's clip rect is wider than its content; a child out there is hit, one beyond the
    // clip is not.
    box->setScissorRect(engine::EngineRect(0, 0, 260, 200));
    ZrBaseNode* outside = log->node("outside", 220, 100, 30, 30);  // 240..270 in the window
    ZrBaseNode* beyond = log->node("beyond", 270, 100, 30, 30);    // 290..320
    box->addChild(outside);
    box->addChild(beyond);
    // The box's content ends at 220 in the window and its clip at 280. The point at 250 is past
    // the first but inside the second, so the child there is hit and the box is on its track.
    finger.down(250, 130);
    finger.cancel(250, 130);
    // At 300 the clip has ended, so neither the child nor the box is hit and only the panel gets
    // the event.
    finger.down(300, 130);
    finger.cancel(300, 130);
    EXPECT_EQ(log->entries, (Seq{"outside:DOWN", "box:DOWN", "panel:DOWN", "panel:DOWN"}));
}

TEST_F(TouchRouterTest, EachFingerHasItsOwnTracks) {
    // The second finger has a touch id of its own, and the router keeps its tracks apart by touch.
    Finger second(2);
    finger.down(40, 40);    // btn
    second.down(150, 150);  // the box
    EXPECT_EQ(router->getLiveTouchCount(), 2u);
    second.move(300, 300);  // the panel
    second.cancel(300, 300);
    // From here on only the first finger's end is logged. Had the other finger's move or cancel
    // disturbed its tracks, the button would lose its click.
    log->entries.clear();
    finger.up(40, 40);
    EXPECT_EQ(log->of("btn"), (Seq{"UP", "UP_ANYWAY", "CLICK_ACCURATE", "CLICK"}));
    EXPECT_EQ(log->of("box"), (Seq{"UP", "UP_ANYWAY", "CLICK"}));
    EXPECT_EQ(router->getLiveTouchCount(), 0u);
}

// --- what listeners and hosts may do wrong

TEST_F(TouchRouterTest, ANodeDroppedByItsOwnersWhileOnATrackLivesUntilTheTrackGoes) {
    log->reaction = [&](ZrBaseNode* node, const std::string& type, velk::ZrEvent*) {
        if (node == btn && type == "DOWN") {
            // This happens in the middle of the delivery, so the router must hold a reference of
            // its own to every node on the track.
            btn->removeFromParentAndCleanup(true);  // its last owner but the track
        }
    };
    finger.down(40, 40);
    EXPECT_EQ(btnDestroyed, 0);
    finger.move(100, 100);
    finger.up(100, 100);
    // The finger is no longer over the button, so there is no UP. UP_ANYWAY and CLICK follow the
    // down track, on which the button stays even outside the scene.
    EXPECT_EQ(log->of("btn"), (Seq{"DOWN", "MOVE", "UP_ANYWAY", "CLICK"}));
    // The box was under the finger at the move, so the accurate click is nobody's.
    EXPECT_EQ(log->of("box"),
              (Seq{"DOWN", "MOVE_SENSITIVE", "MOVE_ROLL", "MOVE", "UP", "UP_ANYWAY", "CLICK"}));
    // References left with the pool are given up here, so the button's destruction can be checked
    // only after this.
    engine::EngineAutoreleasePool::instance()->drain();
    EXPECT_EQ(btnDestroyed, 1);
}

TEST_F(TouchRouterTest, AListenerMayTakeTheRouterOutOfTheScene) {
    log->reaction = [&](ZrBaseNode* node, const std::string& type, velk::ZrEvent*) {
        if (node == btn && type == "DOWN") {
            // The router leaves the scene while it is delivering the event. The delivery must
            // still reach the box and the panel.
            router->removeFromParentAndCleanup(true);
        }
    };
    finger.down(40, 40);
    EXPECT_EQ(log->entries, (Seq{"btn:DOWN", "box:DOWN", "panel:DOWN"}));
    EXPECT_FALSE(engine::EngineTouchDispatcher::sharedDispatcher()->hasDelegate(router));
    EXPECT_EQ(router->getLiveTouchCount(), 0u) << "a touch that cannot end here is dropped";
    finger.up(40, 40);  // no longer routed
    EXPECT_EQ(log->entries.size(), 3u);
    EXPECT_EQ(ZrTouchDelegate::instance(), router) << "the router outlives its scene";

    // The reaction has to go first, or the next DOWN on the button would take the router out
    // again.
    log->reaction = nullptr;
    add(router);
    drawFrame();
    log->entries.clear();
    finger.down(40, 40);
    finger.up(40, 40);
    EXPECT_EQ(log->of("btn"), (Seq{"DOWN", "UP", "UP_ANYWAY", "CLICK_ACCURATE", "CLICK"}));
}

TEST_F(TouchRouterTest, AListenerMayTearDownTheWholeScene) {
    log->reaction = [&](ZrBaseNode* node, const std::string& type, velk::ZrEvent*) {
        if (node == btn && type == "UP") {
            // Every node on the tracks loses its parent here and the scene is replaced, all inside
            // the first UP. The rest of the sequence still arrives, because it runs over nodes
            // that the tracks hold.
            scene()->removeAllChildrenWithCleanup(true);
            engine::EngineDirector::sharedDirector()->replaceScene(engine::EngineScene::node());
        }
    };
    finger.down(40, 40);
    finger.up(40, 40);
    EXPECT_EQ(log->of("btn"), (Seq{"DOWN", "UP", "UP_ANYWAY", "CLICK_ACCURATE", "CLICK"}));
    EXPECT_EQ(log->of("panel"), (Seq{"DOWN", "UP", "UP_ANYWAY", "CLICK"}));
    // The frame lets the new scene take over and the drain gives up the remaining references; the
    // button must then have been destroyed exactly once.
    drawFrame();
    engine::EngineAutoreleasePool::instance()->drain();
    EXPECT_EQ(btnDestroyed, 1);
    EXPECT_EQ(router->getLiveTouchCount(), 0u);
}

TEST_F(TouchRouterTest, ATouchThatEndsWithoutHavingBegunGetsOnlyTheEndUnderIt) {
    EngineTouch* touch = EngineTouch::create();
    // Setting the same place twice makes the previous location equal to the current one, so the
    // touch counts as resting. The y value is given from the top, hence 480 - 40 for a window
    // height of 40.
    touch->setTouchInfo(7, 40, 480 - 40);
    touch->setTouchInfo(7, 40, 480 - 40);
    ::testing::internal::CaptureStderr();
    // The router is called directly here, so that it gets a move and an end for a touch whose
    // beginning it never saw.
    router->touchMoved(touch, engine::EngineEvent::create());  // resting: nothing at all
    touch->setTouchInfo(7, 60, 480 - 60);
    router->touchEnded(touch, engine::EngineEvent::create());
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ZrTouchDelegate: touch 7: ended without a touch-down"), std::string::npos)
        << err;
    // UP goes to the nodes under the finger and needs no earlier touch-down. UP_ANYWAY and the
    // clicks need a down track, and there is none.
    EXPECT_EQ(log->entries, (Seq{"btn:UP", "box:UP", "panel:UP"}));
    EXPECT_EQ(router->getLiveTouchCount(), 0u);
}

TEST_F(TouchRouterTest, LocationsThatAreNotNumbersAreIgnoredWithALogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ::testing::internal::CaptureStderr();
    finger.down(nan, 40);
    // With no beginning on record and no usable place to end at, the touch delivers nothing and
    // leaves no track behind.
    finger.up(nan, nan);
    EXPECT_TRUE(log->entries.empty());
    EXPECT_EQ(router->getLiveTouchCount(), 0u);
    // After a down that could not be placed, the touch goes on as one that began elsewhere.
    finger.down(nan, 40);
    finger.move(60, 60);
    finger.cancel(60, 60);
    // Without a down track the nodes get only what follows from the finger being over them:
    // MOVE_ROLL, but no MOVE.
    EXPECT_EQ(log->entries, (Seq{"btn:MOVE_ROLL", "box:MOVE_ROLL", "panel:MOVE_ROLL"}));
    log->entries.clear();

    finger.down(40, 40);
    // One bad coordinate is enough to ignore a move. Both moves are skipped, so the button's
    // sequence below goes from DOWN straight to UP, and the touch still ends as a normal tap.
    finger.move(inf, 100);
    finger.move(40, nan);
    finger.up(45, 45);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ZrTouchDelegate: touch 1: began at a location that is not a number"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("ZrTouchDelegate: touch 1: moved at a location that is not a number"),
              std::string::npos)
        << err;
    EXPECT_EQ(log->of("btn"), (Seq{"DOWN", "UP", "UP_ANYWAY", "CLICK_ACCURATE", "CLICK"}));
    EXPECT_EQ(router->getLiveTouchCount(), 0u);
}

TEST(TouchHitList, TracksHoldTheirNodesAndTheTouch) {
    EngineNode* root = EngineNode::node();
    EngineNode* child = EngineNode::node();
    EngineNode* leaf = EngineNode::node();
    root->addChild(child);
    child->addChild(leaf);
    EngineTouch* touch = EngineTouch::create();
    auto* list = new velk::ZrTouchHitList(touch);
    // The track runs from the given node up through its parents to the root, deepest first.
    list->genDownHitTrackList(leaf);
    EXPECT_EQ(list->getDownHitTrackList(), (velk::ZrTouchTrack{leaf, child, root}));
    EXPECT_TRUE(list->getMoveHitTrackList().empty());
    EXPECT_TRUE(list->isDownHitContainNode(child));
    EXPECT_FALSE(list->isMoveHitContainNode(child));
    // The middle node now captures touches, so a new move track starts there and leaves the leaf
    // out. The down track was built earlier and keeps the leaf.
    child->isTouchChildren = false;
    list->genMoveHitTrackList(leaf);
    EXPECT_EQ(list->getMoveHitTrackList(), (velk::ZrTouchTrack{child, root}));
    EXPECT_EQ(leaf->retainCount(), 3u);  // the pool's, the parent's and the down track's
    // One reference each from the pool, the root, the down track and the move track.
    EXPECT_EQ(child->retainCount(), 4u);
    // A null node empties the track and gives back its references: the leaf drops from 3 to 2, the
    // child from 4 to 3.
    list->genDownHitTrackList(nullptr);
    EXPECT_TRUE(list->getDownHitTrackList().empty());
    EXPECT_EQ(leaf->retainCount(), 2u);
    // Releasing the list lets go of the move track and of the touch, so the child is down to 2 and
    // the touch has only the pool's reference left.
    list->release();
    EXPECT_EQ(child->retainCount(), 2u);
    EXPECT_EQ(touch->retainCount(), 1u);
    engine::EngineAutoreleasePool::instance()->drain();
}

}  // namespace
