/*
 * Runs actions on nodes frame by frame and compares positions, opacity, logged calls and running
 * counts with expected values. The fixture keeps an entered root node and an object that logs
 * callbacks; a typical test adds a node, starts an action and steps the shared action manager
 * through frame(). One rule shapes the numbers: the first frame applies progress 0 and uses up no
 * time, so a one-second action at 0.25 s a frame ends on the fifth. Actions from create() wait in
 * the autorelease pool, which matters wherever reference counts or destruction are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineActionManager.h"
#include "engine/EngineArray.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineEaseActions.h"
#include "engine/EngineInstantActions.h"
#include "engine/EngineIntervalActions.h"
#include "engine/EngineNode.h"
#include "engine/EngineRGBAProtocol.h"
#include "engine/EngineScheduler.h"

using namespace engine;

namespace {

// A node with an opacity, as sprites and labels have.
class ColorNode : public EngineNode, public EngineRGBAProtocol {
  public:
    void setColor(const EngineColor3B& color) override { color_ = color; }
    EngineColor3B getColor() const override { return color_; }
    void setOpacity(uint8_t opacity) override { opacity_ = opacity; }
    uint8_t getOpacity() const override { return opacity_; }

  private:
    EngineColor3B color_;
    // Opaque at the start, which the fade cases without a set-up count on: a fade to 55 reads 255
    // - 200 * 0.25 = 205 after a quarter.
    uint8_t opacity_ = 255;
};

// Receives the callbacks of the call-function actions and logs them.
class Calls : public EngineObject {
  public:
    void a() { log.push_back("a"); }
    void b() { log.push_back("b"); }
    void c() { log.push_back("c"); }
    void node(EngineNode* n) {
        log.push_back("node");
        // Kept as a plain pointer without a reference: fine for comparing addresses, but not to be
        // followed once the node may be gone.
        nodes.push_back(n);
    }
    void object(EngineObject* o) {
        log.push_back("object");
        objects.push_back(o);
    }
    // Takes the node out of the tree, as a game does when an animation ends.
    void removeNode(EngineNode* n) {
        // Logged before the removal, as the removal may set off the end of the node and of the
        // action that is calling.
        log.push_back("remove");
        n->removeFromParentAndCleanup(true);
    }
    void detachNode(EngineNode* n) {
        log.push_back("detach");
        // Without clean-up the node leaves its parent but is not told to stop its actions, which
        // makes this a different path from removeNode.
        n->removeFromParentAndCleanup(false);
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(log.begin(), log.end(), name));
    }

    std::vector<std::string> log;
    std::vector<EngineNode*> nodes;
    std::vector<EngineObject*> objects;
};

// Reports its own destruction, and can remove itself from the tree.
class MortalNode : public EngineNode {
  public:
    // The flag belongs to the caller and must outlive the node, since the destructor writes
    // through the pointer.
    explicit MortalNode(bool* destroyed) : destroyed_(destroyed) {}
    ~MortalNode() override { *destroyed_ = true; }
    // Takes no argument, so it can serve as the selector of a plain call action whose target is
    // the node itself.
    void die() { removeFromParentAndCleanup(true); }

  private:
    bool* destroyed_;
};

// Compares with a small tolerance, for paths whose points come out of several float additions and
// may miss the exact value by a rounding step.
void expectPointNear(const EnginePoint& p, const EnginePoint& want) {
    EXPECT_NEAR(p.x, want.x, 1e-4) << p.toString() << " for " << want.toString();
    EXPECT_NEAR(p.y, want.y, 1e-4) << p.toString() << " for " << want.toString();
}

class ActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = new EngineNode();
        // Entered by hand, as there is no scene here. Children added afterwards enter as well, and
        // their actions run; a node outside this tree keeps its actions waiting.
        root_->onEnter();
        calls_ = new Calls();
    }
    void TearDown() override {
        // The action manager is shared and outlives the test, so the children go first, with
        // clean-up, and take their running actions with them. The releases below give back the
        // references that SetUp got from new.
        root_->removeAllChildrenWithCleanup(true);
        root_->onExit();
        root_->release();
        calls_->release();
    }

    // A running node in the tree at the origin.
    template <typename T = ColorNode>
    T* addNode() {
        auto* n = new T();
        root_->addChild(n);
        // Drops the reference from new, which leaves the tree as the owner. The returned pointer
        // is borrowed: it must not be used after the node has been removed from the tree.
        n->release();
        return n;
    }
    // Steps the manager directly instead of through the scheduler, so nothing else scheduled runs
    // and dt reaches the actions as given.
    static void frame(float dt) { EngineActionManager::sharedManager()->update(dt); }

    EngineCallFunc* call(void (Calls::*fn)()) {
        // The cast turns a pointer to a Calls member into one to a member of the base class. That
        // is valid just because the target passed along, calls_, really is a Calls.
        return EngineCallFunc::create(calls_, static_cast<EngineSelectorCallFunc>(fn));
    }
    EngineCallFuncN* callN(void (Calls::*fn)(EngineNode*)) {
        return EngineCallFuncN::create(calls_, static_cast<EngineSelectorCallFuncN>(fn));
    }

    EngineNode* root_ = nullptr;
    Calls* calls_ = nullptr;
};

}  // namespace

// --- single actions

TEST_F(ActionsTest, IntervalActionsProgressFromTheFirstFrameOnAndEndOnTime) {
    // One second at 0.25 s a frame: the first frame applies progress 0, the fifth ends it.
    struct Case {
        const char* name;
        // Applied before the action starts, since an action takes its starting value from the
        // node: the move to 100 begins at 20 and so reads 40 after a quarter, 20 + 80 * 0.25.
        std::function<void(ColorNode*)> setUp;
        // A function rather than a finished action, so the action is made when its case runs.
        std::function<EngineAction*()> make;
        std::function<float(ColorNode*)> read;
        // One value for each frame, the last being that of the frame on which the action ends.
        // Opacity is a whole number and is cut, not rounded: a quarter of the fade in is 63.75 and
        // reads 63, three quarters read 191.
        std::vector<float> perFrame;
    } cases[] = {
        {"move to",
         [](ColorNode* n) { n->setPosition(20, 0); },
         [] { return EngineMoveTo::create(1, EnginePoint(100, 40)); },
         [](ColorNode* n) { return n->getPositionX(); },
         {20, 40, 60, 80, 100}},
        {"move by",
         [](ColorNode* n) { n->setPosition(0, 2); },
         [] { return EngineMoveBy::create(1, EnginePoint(-40, 8)); },
         [](ColorNode* n) { return n->getPositionY(); },
         {2, 4, 6, 8, 10}},
        {"scale to",
         [](ColorNode*) {},
         [] { return EngineScaleTo::create(1, 3); },
         [](ColorNode* n) { return n->getScaleX(); },
         {1, 1.5f, 2, 2.5f, 3}},
        {"scale to x/y",
         [](ColorNode*) {},
         [] { return EngineScaleTo::create(1, 2, 5); },
         [](ColorNode* n) { return n->getScaleY(); },
         {1, 2, 3, 4, 5}},
        {"fade to",
         [](ColorNode*) {},
         [] { return EngineFadeTo::create(1, 55); },
         [](ColorNode* n) { return float(n->getOpacity()); },
         {255, 205, 155, 105, 55}},
        {"fade in starts transparent",
         [](ColorNode* n) { n->setOpacity(100); },
         [] { return EngineFadeIn::create(1); },
         [](ColorNode* n) { return float(n->getOpacity()); },
         {0, 63, 127, 191, 255}},
        {"fade out starts opaque",
         [](ColorNode* n) { n->setOpacity(100); },
         [] { return EngineFadeOut::create(1); },
         [](ColorNode* n) { return float(n->getOpacity()); },
         {255, 191, 127, 63, 0}},
        {"delay",
         [](ColorNode* n) { n->setPosition(7, 0); },
         [] { return EngineDelayTime::create(1); },
         [](ColorNode* n) { return n->getPositionX(); },
         {7, 7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorNode* n = addNode();
        c.setUp(n);
        n->runAction(c.make());
        for (std::size_t f = 0; f < c.perFrame.size(); ++f) {
            frame(0.25f);
            EXPECT_FLOAT_EQ(c.read(n), c.perFrame[f]) << "frame " << f + 1;
            // The action has to leave the manager in the very frame that applies its final value:
            // the count is 1 for four frames and 0 on the fifth.
            EXPECT_EQ(n->numberOfRunningActions(), f + 1 < c.perFrame.size() ? 1u : 0u)
                << "frame " << f + 1;
        }
        n->removeFromParentAndCleanup(true);
    }
}

// The way is brought within half a turn before it starts: 0 to 270 goes back by 90 and is at -45
// half way, 350 to 10 goes on by 20 through 360. Whole turns drop out too: from 720 to 45 is a way
// of 45, so half way is 742.5.
TEST_F(ActionsTest, RotateToTakesTheShorterWayAndEndsOnTheAngleAsked) {
    struct Case {
        float from, to, halfWay;
    } cases[] = {
        {0, 90, 45},       {0, 270, -45},    {350, 10, 360}, {10, 350, 0},
        {720, 45, 742.5f}, {-90, 180, -135}, {0, -450, -45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        EngineNode* n = addNode<EngineNode>();
        n->setRotation(c.from);
        n->runAction(EngineRotateTo::create(1, c.to));
        frame(0.5f);
        EXPECT_FLOAT_EQ(n->getRotation(), c.from);
        frame(0.5f);
        EXPECT_FLOAT_EQ(n->getRotation(), c.halfWay);
        frame(0.5f);
        // The last frame sets the angle as it was asked for, not the sum of the steps. From 0 to
        // -450 the node turns by -90, stands at -45 half way, and still ends on -450.
        EXPECT_FLOAT_EQ(n->getRotation(), c.to);
        n->removeFromParentAndCleanup(true);
    }
}

// A plain node has no opacity to change. The fade must neither fail nor hang: it does nothing to
// the node but still takes its half second, over on the third frame.
TEST_F(ActionsTest, FadeOnANodeWithoutOpacityIsIgnored) {
    EngineNode* n = addNode<EngineNode>();
    n->runAction(EngineFadeTo::create(0.5f, 0));
    for (int i = 0; i < 3; ++i) {
        frame(0.25f);
    }
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, InstantActions) {
    ColorNode* n = addNode();
    EngineObject* payload = new EngineObject();
    // The delay decides the frames: the first hides the node and starts the delay, the second is
    // at 0.25 s, and the third reaches 0.5 s and runs the four instant actions behind it in order.
    n->runAction(EngineSequence::create({
        EngineHide::create(),
        EngineDelayTime::create(0.5f),
        EngineShow::create(),
        EnginePlace::create(EnginePoint(5, 6)),
        EngineCallFuncN::create(calls_, engine_callfuncN_selector(Calls::node)),
        EngineCallFuncO::create(calls_, engine_callfuncO_selector(Calls::object), payload),
    }));
    payload->release();  // the action holds it now
    frame(0.25f);
    EXPECT_FALSE(n->isVisible());
    frame(0.25f);
    EXPECT_FALSE(n->isVisible());
    frame(0.25f);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getPosition(), EnginePoint(5, 6));
    EXPECT_EQ(calls_->log, (std::vector<std::string>{"node", "object"}));
    EXPECT_EQ(calls_->nodes, (std::vector<EngineNode*>{n}));
    ASSERT_EQ(calls_->objects.size(), 1u);
    EXPECT_EQ(calls_->objects[0], payload);  // still alive: the action retained it
    // The test gave up its own reference above, so the one left is the action's. The sequence has
    // finished but stays alive in the pool, which is not drained here.
    EXPECT_EQ(payload->retainCount(), 1u);

    // Run alone, a call happens at the next frame, once.
    calls_->log.clear();
    // Starting the action must not call anything yet. The second of the two frames shows that a
    // finished call is not made again.
    n->runAction(call(&Calls::a));
    EXPECT_TRUE(calls_->log.empty());
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(calls_->log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ActionsRunThroughTheSchedulerTick) {
    EngineDirector::sharedDirector();  // schedules the action manager
    EngineNode* n = addNode<EngineNode>();
    // The first tick applies progress 0 just as a direct update does, so the half-second move
    // reads 0, 5 and 10.
    n->runAction(EngineMoveTo::create(0.5f, EnginePoint(10, 0)));
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        EngineScheduler::sharedScheduler()->tick(0.25f);
        xs.push_back(n->getPositionX());
    }
    EXPECT_EQ(xs, (std::vector<float>{0, 5, 10}));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

// --- sequences

TEST_F(ActionsTest, SequenceOfMoveCallAndFadeHasExactValuesAtTheBoundaries) {
    // What is expected after one frame: position, calls made so far, and opacity. The three
    // together show which part of the sequence has been reached.
    struct Frame {
        float x;
        int calls;
        int opacity;
    };
    struct Case {
        // At 0.75 s the elapsed time goes 0, 0.75, 1.5, 2.25. The step to 1.5 finishes the move,
        // makes the call and leaves 0.5 s for the fade, which is why 155 shows in the same frame
        // as x = 100.
        float dt;
        std::vector<Frame> frames;
    } cases[] = {
        // The move takes the first half, the fade the second; the call sits between them.
        {0.25f,
         {{0, 0, 255},
          {25, 0, 255},
          {50, 0, 255},
          {75, 0, 255},
          {100, 1, 255},
          {100, 1, 205},
          {100, 1, 155},
          {100, 1, 105},
          {100, 1, 55}}},
        // Frames that step over the call still make it, once, before the fade goes on.
        {0.75f, {{0, 0, 255}, {75, 0, 255}, {100, 1, 155}, {100, 1, 55}}},
        // One frame past the end finishes everything.
        {10, {{0, 0, 255}, {100, 1, 55}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt);
        calls_->log.clear();
        ColorNode* n = addNode();
        EngineSequence* seq = EngineSequence::create({
            EngineMoveTo::create(1, EnginePoint(100, 0)),
            call(&Calls::a),
            EngineFadeTo::create(1, 55),
        });
        ASSERT_NE(seq, nullptr);
        // The call in the middle has no length of its own: 1 + 0 + 1.
        EXPECT_FLOAT_EQ(seq->getDuration(), 2);
        n->runAction(seq);
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE(testing::Message() << "frame " << f + 1);
            frame(c.dt);
            EXPECT_FLOAT_EQ(n->getPositionX(), c.frames[f].x);
            EXPECT_EQ(calls_->count("a"), c.frames[f].calls);
            EXPECT_EQ(n->getOpacity(), c.frames[f].opacity);
        }
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
        n->removeFromParentAndCleanup(true);
    }
}

// A leading call runs on the first frame, at progress 0, while one behind a timed part waits for
// that part to end. A sequence without length makes its calls on the first frame and is counted as
// done on the second, hence the 2 in those cases.
TEST_F(ActionsTest, InstantPartsRunOnceInOrderWhereverTheFramesFall) {
    struct Case {
        const char* name;
        float dt;
        std::function<EngineAction*()> make;
        std::vector<std::string> afterFirst;  // the log after the first frame
        std::vector<std::string> atEnd;
        int frames;  // until the action is done
    } cases[] = {
        {"calls around moves, one big frame",
         5,
         [&] {
             // With 5 s a frame the first frame still gets no further than the opening call; the
             // second passes both moves at once and has to make b and c on the way, in that order.
             return EngineSequence::create(
                 {call(&Calls::a), EngineMoveBy::create(0.5f, EnginePoint(10, 0)), call(&Calls::b),
                  EngineMoveBy::create(0.5f, EnginePoint(10, 0)), call(&Calls::c)});
         },
         {"a"},
         {"a", "b", "c"},
         2},
        {"only calls",
         0.25f,
         [&] { return EngineSequence::create(call(&Calls::a), call(&Calls::b)); },
         {"a", "b"},
         {"a", "b"},
         2},
        {"a call at the end runs when the sequence finishes",
         0.25f,
         [&] { return EngineSequence::create(EngineDelayTime::create(1), call(&Calls::c)); },
         {},
         {"c"},
         5},
        {"nested sequences of calls",
         0.25f,
         [&] {
             // The inner sequences have no length either, so four calls fall on one frame; the log
             // shows that nesting keeps their order.
             return EngineSequence::create(
                 EngineSequence::create(call(&Calls::a), call(&Calls::b)),
                 EngineSequence::create(call(&Calls::c), call(&Calls::a)));
         },
         {"a", "b", "c", "a"},
         {"a", "b", "c", "a"},
         2},
        {"a spawn of calls",
         0.25f,
         [&] { return EngineSpawn::create(call(&Calls::a), call(&Calls::b)); },
         {"a", "b"},
         {"a", "b"},
         2},
        {"a delay of nothing between calls",
         0.25f,
         [&] {
             // With a total length of zero there is no share of time to tell the parts apart, yet
             // both calls must come, once and in order.
             return EngineSequence::create(
                 {call(&Calls::a), EngineDelayTime::create(0), call(&Calls::b)});
         },
         {"a", "b"},
         {"a", "b"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls_->log.clear();
        EngineNode* n = addNode<EngineNode>();
        n->runAction(c.make());
        frame(c.dt);
        EXPECT_EQ(calls_->log, c.afterFirst);
        // Starts at 1 for the frame already played above.
        int frames = 1;
        // The cap keeps an action that does not end from hanging the test; the comparison of the
        // frame counts then fails instead.
        while (n->numberOfRunningActions() > 0 && frames < 100) {
            frame(c.dt);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(calls_->log, c.atEnd);
        n->removeFromParentAndCleanup(true);
    }
}

TEST_F(ActionsTest, SequenceFromAnArrayAndOfOneAction) {
    EngineArray* list = EngineArray::create();
    list->addObject(EngineMoveBy::create(0.5f, EnginePoint(10, 0)));
    list->addObject(EngineMoveBy::create(0.5f, EnginePoint(0, 10)));
    EngineNode* n = addNode<EngineNode>();
    n->runAction(EngineSequence::createWithArray(list));
    EngineNode* m = addNode<EngineNode>();
    // A sequence of one action is allowed and must not gain any length from whatever stands in for
    // the second part, hence the check for 0.5 s.
    EngineSequence* one = EngineSequence::create({EngineMoveBy::create(0.5f, EnginePoint(4, 0))});
    ASSERT_NE(one, nullptr);
    EXPECT_FLOAT_EQ(one->getDuration(), 0.5f);
    m->runAction(one);
    // Five frames make one second after the first: just enough for the two half-second moves of n,
    // and twice what m needs, so m also shows that a finished move stays put.
    for (int i = 0; i < 5; ++i) {
        frame(0.25f);
    }
    EXPECT_EQ(n->getPosition(), EnginePoint(10, 10));
    EXPECT_EQ(m->getPosition(), EnginePoint(4, 0));
}

// --- spawn and repeats

TEST_F(ActionsTest, SpawnRunsBothAndPadsTheShorter) {
    ColorNode* n = addNode();
    EngineSpawn* spawn = EngineSpawn::create(EngineMoveTo::create(1, EnginePoint(100, 0)),
                                             EngineFadeTo::create(0.5f, 55));
    // The spawn lasts as long as its longest part; the shorter fade is filled up with waiting
    // time.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1);
    n->runAction(spawn);
    const float xs[] = {0, 25, 50, 75, 100};
    // The fade lasts half as long as the move, so the second frame is already half way, 255 - 200
    // * 0.5 = 155. From the third frame on it must hold 55 while the move goes on.
    const int opacities[] = {255, 155, 55, 55, 55};
    for (int f = 0; f < 5; ++f) {
        frame(0.25f);
        EXPECT_FLOAT_EQ(n->getPositionX(), xs[f]) << "frame " << f + 1;
        EXPECT_EQ(n->getOpacity(), opacities[f]) << "frame " << f + 1;
    }
    EXPECT_EQ(n->numberOfRunningActions(), 0u);

    // An instant action in a spawn runs once, at the start.
    calls_->log.clear();
    n->runAction(EngineSpawn::create(
        {call(&Calls::a), EngineMoveBy::create(1, EnginePoint(0, 8)), call(&Calls::b)}));
    frame(0.25f);
    EXPECT_EQ(calls_->log, (std::vector<std::string>{"a", "b"}));
    for (int f = 0; f < 4; ++f) {
        frame(0.25f);
    }
    // The same log after the move has ended: the calls are not made again when the spawn reaches
    // its end.
    EXPECT_EQ(calls_->log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(n->getPositionY(), 8);
}

TEST_F(ActionsTest, RepeatOfASequenceRestartsItEachTime) {
    EngineNode* n = addNode<EngineNode>();
    auto* rep = EngineRepeat::create(
        EngineSequence::create(EngineMoveBy::create(0.5f, EnginePoint(10, 0)), call(&Calls::a)), 4);
    EXPECT_FLOAT_EQ(rep->getDuration(), 2);
    n->runAction(rep);
    // Each repetition moves on from where the last one ended and calls at its end.
    const float xs[] = {0, 5, 10, 15, 20, 25, 30, 35, 40};
    // The call belongs to the frame in which its round ends, not to the next: at 0.5 s, the third
    // frame, x is 10 and the count is already 1.
    const int calls[] = {0, 0, 1, 1, 2, 2, 3, 3, 4};
    for (int f = 0; f < 9; ++f) {
        frame(0.25f);
        EXPECT_FLOAT_EQ(n->getPositionX(), xs[f]) << "frame " << f + 1;
        EXPECT_EQ(calls_->count("a"), calls[f]) << "frame " << f + 1;
    }
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatRunsEveryRepetitionEvenInOneFrame) {
    struct Case {
        const char* name;
        std::function<EngineAction*()> make;
        float dt;
        // The first frame is at progress 0, so it makes just the calls that stand before any timed
        // part; a repeated instant action has none in its way and makes all three.
        int callsAfterFirst, callsAtEnd;
        float x;
    } cases[] = {
        {"instant action", [&] { return EngineRepeat::create(call(&Calls::a), 3); }, 0.25f, 3, 3,
         0},
        {"frame longer than all repetitions",
         [&] {
             // The second frame brings 10 s for 2 s of work. The four rounds have to be played one
             // after another inside it, or calls and distance would be lost.
             return EngineRepeat::create(
                 EngineSequence::create(EngineMoveBy::create(0.5f, EnginePoint(10, 0)),
                                        call(&Calls::a)),
                 4);
         },
         10, 0, 4, 40},
        {"repeat of a repeat",
         [&] {
             // Six rounds of 0.25 s, each with its call in front, make 1.5 s. At 0.375 s a frame
             // some steps cross the border between rounds, and one falls on the border between the
             // outer repetitions at 0.75 s; no call may be lost or doubled there.
             return EngineRepeat::create(
                 EngineRepeat::create(
                     EngineSequence::create(call(&Calls::a),
                                            EngineMoveBy::create(0.25f, EnginePoint(1, 0))),
                     2),
                 3);
         },
         0.375f, 1, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls_->log.clear();
        EngineNode* n = addNode<EngineNode>();
        n->runAction(c.make());
        frame(c.dt);
        EXPECT_EQ(calls_->count("a"), c.callsAfterFirst);
        for (int i = 0; i < 20 && n->numberOfRunningActions() > 0; ++i) {
            frame(c.dt);
        }
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
        EXPECT_EQ(calls_->count("a"), c.callsAtEnd);
        EXPECT_FLOAT_EQ(n->getPositionX(), c.x);
        n->removeFromParentAndCleanup(true);
    }
}

TEST_F(ActionsTest, RepeatForeverCarriesTheExcessAcrossManyRounds) {
    // With 0.375 s a frame the fourth frame stands at 1.125 s: the first round ends at 10 and the
    // 0.125 s left over goes into the next, which gives 11.25, three times 3.75. At 2.5 s a frame
    // two whole rounds and a half must fit into one step.
    struct Case {
        float dt;
        float perFrame;  // a steady move: excess time is neither lost nor counted twice
    } cases[] = {{0.375f, 3.75f}, {0.25f, 2.5f}, {2.5f, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt);
        EngineNode* n = addNode<EngineNode>();
        EngineRepeatForever* forever =
            EngineRepeatForever::create(EngineMoveBy::create(1, EnginePoint(10, 0)));
        EXPECT_FALSE(forever->isDone());
        n->runAction(forever);
        for (int f = 1; f <= 200; ++f) {
            frame(c.dt);
            // The factor is f - 1 because the first frame takes no time. ASSERT ends the test at
            // the first frame that drifts, instead of reporting the same error up to 200 times.
            ASSERT_FLOAT_EQ(n->getPositionX(), c.perFrame * (f - 1)) << "frame " << f;
        }
        EXPECT_EQ(n->numberOfRunningActions(), 1u);
        n->removeFromParentAndCleanup(true);
    }
}

TEST_F(ActionsTest, RepeatForeverOfASequenceCallsOncePerRound) {
    EngineNode* n = addNode<EngineNode>();
    n->runAction(EngineRepeatForever::create(
        EngineSequence::create(EngineDelayTime::create(0.5f), call(&Calls::a))));
    for (int f = 1; f <= 41; ++f) {
        frame(0.25f);
        // A round takes two frames after the first: frame 3 stands at 0.5 s and gives (3 - 1) / 2
        // = 1 call, frame 41 gives 20.
        ASSERT_EQ(calls_->count("a"), (f - 1) / 2) << "frame " << f;
    }
    // A round of no length runs once a frame.
    EngineNode* m = addNode<EngineNode>();
    // A round without length uses up no time, so repeating it until the frame's time is spent
    // would not end. One round a frame is the rule, the first frame included: ten frames, ten
    // calls.
    m->runAction(
        EngineRepeatForever::create(EngineSequence::create(call(&Calls::b), call(&Calls::c))));
    for (int f = 1; f <= 10; ++f) {
        frame(0.25f);
    }
    EXPECT_EQ(calls_->count("b"), 10);
    EXPECT_EQ(calls_->count("c"), 10);
}

// --- eases

TEST_F(ActionsTest, EaseCurves) {
    struct Case {
        const char* name;
        std::function<EngineActionInterval*(EngineActionInterval*)> wrap;
        // Ease in takes t to the power of the rate, 0.25 * 0.25 = 0.0625; ease out takes the root,
        // so 0.25 becomes 0.5. The exponential one is 1 - 2^(-10t), 0.96875 at the half. At t = 1
        // that would give 99.90, so the end has to be set to exactly 100.
        float quarter, half, end;  // the move's progress x 100 at t = 0.25, 0.5, 1
    } cases[] = {
        {"ease in 2", [](EngineActionInterval* a) { return EngineEaseIn::create(a, 2); }, 6.25f, 25,
         100},
        {"ease in 3", [](EngineActionInterval* a) { return EngineEaseIn::create(a, 3); }, 1.5625f,
         12.5f, 100},
        {"ease out 2", [](EngineActionInterval* a) { return EngineEaseOut::create(a, 2); }, 50,
         70.710678f, 100},
        {"exponential out",
         [](EngineActionInterval* a) { return EngineEaseExponentialOut::create(a); }, 82.322330f,
         96.875f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineNode* n = addNode<EngineNode>();
        EngineActionInterval* ease = c.wrap(EngineMoveTo::create(1, EnginePoint(100, 0)));
        EXPECT_FLOAT_EQ(ease->getDuration(), 1);
        n->runAction(ease);
        std::vector<float> xs;
        for (int f = 0; f < 5; ++f) {
            frame(0.25f);
            xs.push_back(n->getPositionX());
        }
        EXPECT_FLOAT_EQ(xs[0], 0);
        // Powers and roots are not exact in floats, hence the tolerance for the values in between;
        // start and end are held to float equality.
        EXPECT_NEAR(xs[1], c.quarter, 1e-3);
        EXPECT_NEAR(xs[2], c.half, 1e-3);
        EXPECT_FLOAT_EQ(xs[4], c.end);
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
        n->removeFromParentAndCleanup(true);
    }
}

TEST_F(ActionsTest, EaseOfASequenceKeepsItsCallsToOne) {
    EngineNode* n = addNode<EngineNode>();
    // The ease bends the time the sequence sees: 0.25, 0.5 and 0.75 s become 0.0625, 0.25 and
    // 0.5625. The call at the middle is therefore stepped over on the fourth frame and must be
    // made there once. The sixth frame comes after the end and must add nothing.
    n->runAction(EngineEaseIn::create(
        EngineSequence::create({EngineMoveBy::create(0.5f, EnginePoint(10, 0)), call(&Calls::a),
                                EngineMoveBy::create(0.5f, EnginePoint(10, 0))}),
        2));
    for (int f = 0; f < 6; ++f) {
        frame(0.25f);
    }
    EXPECT_EQ(calls_->count("a"), 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 20);
}

// --- managing running actions

TEST_F(ActionsTest, StopByActionAndTagAndCountRunning) {
    EngineNode* n = addNode<EngineNode>();
    // runAction gives back the action it was handed, which is what the lookups by tag are compared
    // with. The pointers are borrowed and are not used after the action has been stopped.
    EngineAction* move = n->runAction(EngineMoveBy::create(1, EnginePoint(100, 0)));
    move->setTag(1);
    EngineAction* seq =
        n->runAction(EngineSequence::create(EngineDelayTime::create(0.5f), call(&Calls::a)));
    seq->setTag(2);
    EngineAction* forever =
        n->runAction(EngineRepeatForever::create(EngineRotateTo::create(1, 90)));
    forever->setTag(3);
    EXPECT_EQ(n->numberOfRunningActions(), 3u);
    EXPECT_EQ(n->getActionByTag(2), seq);
    EXPECT_EQ(n->getActionByTag(9), nullptr);

    frame(0.25f);
    frame(0.25f);
    // Two frames are 0.25 s of action time, and the call is due at 0.5 s, so the stop comes before
    // it.
    n->stopActionByTag(2);  // stopped before its call
    EXPECT_EQ(n->numberOfRunningActions(), 2u);
    EXPECT_EQ(n->getActionByTag(2), nullptr);
    n->stopAction(move);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    // The move is stopped part of the way. The eight frames below would finish it if it were still
    // running, while the endless rotation goes on and keeps the count at 1.
    float x = n->getPositionX();
    for (int f = 0; f < 8; ++f) {
        frame(0.25f);
    }
    EXPECT_FLOAT_EQ(n->getPositionX(), x);
    EXPECT_EQ(calls_->count("a"), 0);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    n->stopAllActions();
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ManagerRemovesAllActionsOfEveryTarget) {
    EngineNode* a = addNode<EngineNode>();
    EngineNode* b = addNode<EngineNode>();
    EngineNode* c = addNode<EngineNode>();
    for (EngineNode* n : {a, b, c}) {
        n->runAction(EngineMoveBy::create(1, EnginePoint(10, 0)));
        n->runAction(EngineDelayTime::create(1));
    }
    // Removes the actions but not the nodes, which stay in the tree and can be looked at below.
    EngineActionManager::sharedManager()->removeAllActions();
    for (EngineNode* n : {a, b, c}) {
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
    }
    // Two frames are needed: the first would apply progress 0 and leave x at 0 even if the move
    // were still running; the second would bring it to 2.5.
    frame(0.25f);
    frame(0.25f);
    EXPECT_FLOAT_EQ(a->getPositionX(), 0);
}

TEST_F(ActionsTest, PausedNodeKeepsItsActionsWaiting) {
    EngineNode* n = new EngineNode();  // not running yet: actions wait
    // The manager takes the action for a node that has not entered a tree, but holds it back: the
    // two frames below would otherwise have moved the node to 5.
    n->runAction(EngineMoveBy::create(0.5f, EnginePoint(10, 0)));
    frame(0.25f);
    frame(0.25f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    // Adding the node to the entered root lets the waiting action go. Three frames are then enough
    // for the half second, the first of them at progress 0.
    root_->addChild(n);
    n->release();
    for (int f = 0; f < 3; ++f) {
        frame(0.25f);
    }
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
}

// --- a callback that removes its own node

TEST_F(ActionsTest, CallbackRemovingItsOwnNodeEndsTheActionsSafely) {
    // Each action reaches a call that takes the node out of the tree with clean-up, and has more
    // to do after it. The node dies at the end of that frame; nothing may touch it afterwards.
    struct Case {
        const char* name;
        std::function<EngineAction*(MortalNode*)> make;
    } cases[] = {
        {"sequence",
         [&](MortalNode*) {
             // The move and the call behind the removal are still to come; neither may run on the
             // node that has left.
             return EngineSequence::create(
                 {EngineMoveBy::create(0.5f, EnginePoint(10, 0)), callN(&Calls::removeNode),
                  EngineMoveBy::create(0.5f, EnginePoint(10, 0)), call(&Calls::a)});
         }},
        {"the node's own member",
         [&](MortalNode* n) {
             // The call's target is the node, and a call action holds a reference to its target.
             // The node can therefore die just when the removal also lets go of the action that is
             // running at that moment.
             return EngineSequence::create(
                 {EngineDelayTime::create(0.25f),
                  EngineCallFunc::create(n, engine_callfunc_selector(MortalNode::die)),
                  EngineMoveBy::create(0.5f, EnginePoint(10, 0)), call(&Calls::a)});
         }},
        {"repeat of a sequence",
         [&](MortalNode*) {
             // The removal comes in the first of three rounds, so the repeat must neither finish
             // this round nor begin another.
             return EngineRepeat::create(
                 EngineSequence::create({EngineDelayTime::create(0.25f), callN(&Calls::removeNode),
                                         EngineMoveBy::create(0.25f, EnginePoint(1, 0))}),
                 3);
         }},
        {"repeat forever",
         [&](MortalNode*) {
             // The last call follows the removal with no time in between, so the sequence has to
             // notice that it was stopped between two instant parts of the same frame.
             return EngineRepeatForever::create(EngineSequence::create(
                 {EngineDelayTime::create(0.25f), callN(&Calls::removeNode), call(&Calls::a)}));
         }},
        {"spawn",
         [&](MortalNode*) {
             // The other half of the spawn is a scale that would still write to the node in the
             // frame in which the first half removed it.
             return EngineSpawn::create(
                 EngineSequence::create(EngineDelayTime::create(0.25f), callN(&Calls::removeNode)),
                 EngineScaleTo::create(1, 2));
         }},
        {"ease",
         [&](MortalNode*) {
             // Here the removal happens below the ease, which comes back from its inner action
             // when its own node has already left the tree.
             return EngineEaseOut::create(
                 EngineSequence::create({EngineDelayTime::create(0.25f), callN(&Calls::removeNode),
                                         EngineRotateTo::create(0.25f, 90)}),
                 2);
         }},
        {"removed without clean-up",
         [&](MortalNode*) {
             // No clean-up stops the actions in this case, yet the node must be destroyed within
             // the same eight frames as in the others.
             return EngineSequence::create({EngineDelayTime::create(0.25f),
                                            callN(&Calls::detachNode),
                                            EngineMoveBy::create(0.5f, EnginePoint(10, 0))});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls_->log.clear();
        bool destroyed = false;
        auto* n = new MortalNode(&destroyed);
        root_->addChild(n);
        // The tree is now the owner, so the removal in the callback can really end the node's
        // life.
        n->release();
        EngineNode* other = addNode<EngineNode>();  // a neighbour whose actions go on
        other->runAction(EngineMoveBy::create(2, EnginePoint(0, 20)));
        n->runAction(c.make(n));
        // Five seconds long, so it cannot have run out in the eight frames allowed: the node has
        // to die although this action is unfinished.
        n->runAction(EngineScaleTo::create(5, 3));  // a second action of the same node
        // Drained every frame, as the frame loop does: the last owner may be the pool.
        for (int f = 0; f < 8 && !destroyed; ++f) {
            frame(0.25f);
            EngineAutoreleasePool::instance()->drain();
        }
        EXPECT_TRUE(destroyed);
        // Eight more frames would show a late touch on the dead node. With the at least one frame
        // played above, they also give the neighbour the nine it needs for its two-second move.
        for (int f = 0; f < 8; ++f) {
            frame(0.25f);
            EngineAutoreleasePool::instance()->drain();
        }
        EXPECT_EQ(root_->getChildrenCount(), 1u);
        EXPECT_FLOAT_EQ(other->getPositionY(), 20);
        EXPECT_EQ(calls_->count("a"), 0) << "nothing after the removal ran";
        other->removeFromParentAndCleanup(true);
    }
}

// --- copies, reverses, ownership, bad input

TEST_F(ActionsTest, CopiesAreDeepAndRunIndependently) {
    EngineNode* a = addNode<EngineNode>();
    EngineNode* b = addNode<EngineNode>();
    b->setPosition(50, 0);
    auto* original = EngineRepeat::create(
        EngineSequence::create(
            EngineEaseIn::create(EngineMoveBy::create(0.5f, EnginePoint(10, 0)), 2),
            call(&Calls::a)),
        2);
    auto* copy = static_cast<EngineRepeat*>(original->copy());
    ASSERT_NE(copy, nullptr);
    // The copy has an inner action of its own. With a shared one, the two runs below would
    // overwrite each other's start position and progress.
    EXPECT_NE(copy->getInnerAction(), original->getInnerAction());
    EXPECT_EQ(copy->getTimes(), 2u);
    EXPECT_FLOAT_EQ(copy->getDuration(), 1);
    a->runAction(original);
    b->runAction(copy);
    for (int f = 0; f < 5; ++f) {
        frame(0.25f);
    }
    EXPECT_FLOAT_EQ(a->getPositionX(), 20);
    EXPECT_FLOAT_EQ(b->getPositionX(), 70);
    // Two rounds for the original and two for the copy: the copied call still goes to the same
    // Calls object.
    EXPECT_EQ(calls_->count("a"), 4);

    auto* ease = EngineEaseOut::create(EngineMoveBy::create(1, EnginePoint(1, 0)), 3);
    auto* easeCopy = static_cast<EngineEaseOut*>(ease->copy());
    EXPECT_NE(easeCopy->getInnerAction(), ease->getInnerAction());
    EXPECT_FLOAT_EQ(easeCopy->getRate(), 3);
    auto* forever = EngineRepeatForever::create(ease);
    auto* foreverCopy = static_cast<EngineRepeatForever*>(forever->copy());
    EXPECT_NE(foreverCopy->getInnerAction(), ease);
    // The repeat knows its inner action as a general timed action, so the check is that the copy
    // still has the real type, here the ease out.
    EXPECT_NE(dynamic_cast<EngineEaseOut*>(foreverCopy->getInnerAction()), nullptr);
}

// An interval whose copy comes back as no timed action at all, as a faulty custom action's
// might: every wrapper's copy is null, and the stray copy is released, not kept or leaked.
class StrayCopy : public EngineAction {
  public:
    StrayCopy() { ++alive; }
    ~StrayCopy() override { --alive; }
    EngineAction* copyWithZone() const override { return new StrayCopy(); }
    static int alive;
};
int StrayCopy::alive = 0;

class StrayCopyingInterval : public EngineActionInterval {
  public:
    // Returned with the one reference from new. The wrapper that asked for it is the owner, so it
    // has to release it when it finds that the type does not fit.
    EngineAction* copyWithZone() const override { return new StrayCopy(); }
};

TEST_F(ActionsTest, WrappersOfAnActionThatDoesNotCopyAsItsKindCopyAsNull) {
    auto* inner = new StrayCopyingInterval();
    // One second, the same as the delays below, so the spawn has nothing to pad and holds this
    // action directly.
    inner->initWithDuration(1);
    inner->autorelease();
    // The faulty action stands first in the sequence and second in the spawn, so both places of a
    // two-part action are tried.
    const std::pair<const char*, EngineAction*> wrappers[] = {
        {"ease in", EngineEaseIn::create(inner, 2)},
        {"ease out", EngineEaseOut::create(inner, 2)},
        {"exponential ease out", EngineEaseExponentialOut::create(inner)},
        {"repeat", EngineRepeat::create(inner, 3)},
        {"repeat forever", EngineRepeatForever::create(inner)},
        {"sequence", EngineSequence::create(inner, EngineDelayTime::create(1))},
        {"spawn", EngineSpawn::create(EngineDelayTime::create(1), inner)},
    };
    for (const auto& [name, wrapper] : wrappers) {
        ASSERT_NE(wrapper, nullptr) << name;
        EXPECT_EQ(wrapper->copy(), nullptr) << name;
        // The pool is not drained in this test, so a stray copy merely handed to the pool would
        // still be counted. It must have been released before copy() returned.
        EXPECT_EQ(StrayCopy::alive, 0) << name;
    }
}

TEST_F(ActionsTest, ReversesRunBackwards) {
    EngineNode* n = addNode<EngineNode>();
    n->setPosition(10, 20);
    // Reversing a sequence reverses the parts and also swaps them: first (0, -20) in half a
    // second, then (-10, 0) in one. The node starts at (10, 20), where the forward sequence would
    // have brought it from the origin.
    EngineFiniteTimeAction* back =
        EngineSequence::create(EngineMoveBy::create(1, EnginePoint(10, 0)),
                               EngineMoveBy::create(0.5f, EnginePoint(0, 20)))
            ->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), 1.5f);
    n->runAction(back);
    const EnginePoint path[] = {{10, 20}, {10, 0}, {5, 0}, {0, 0}};
    for (const EnginePoint& p : path) {
        frame(0.5f);
        expectPointNear(n->getPosition(), p);
    }

    auto* moveBy = EngineMoveBy::create(1, EnginePoint(1, 0));
    // The opposite of an ease in is an ease out with the same rate around the reversed inner
    // action, and the other way round below.
    auto* easeIn = dynamic_cast<EngineEaseOut*>(EngineEaseIn::create(moveBy, 2)->reverse());
    ASSERT_NE(easeIn, nullptr);
    EXPECT_FLOAT_EQ(easeIn->getRate(), 2);
    EXPECT_NE(dynamic_cast<EngineMoveBy*>(easeIn->getInnerAction()), nullptr);
    EXPECT_NE(dynamic_cast<EngineEaseIn*>(EngineEaseOut::create(moveBy, 2)->reverse()), nullptr);
    EngineFiniteTimeAction* delay = EngineDelayTime::create(0.75f)->reverse();
    ASSERT_NE(dynamic_cast<EngineDelayTime*>(delay), nullptr);
    EXPECT_FLOAT_EQ(delay->getDuration(), 0.75f);
    EXPECT_NE(dynamic_cast<EngineFadeOut*>(EngineFadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EngineFadeIn*>(EngineFadeOut::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EngineHide*>(EngineShow::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EngineShow*>(EngineHide::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EngineCallFunc*>(call(&Calls::a)->reverse()), nullptr);
    EXPECT_NE(EngineRepeat::create(moveBy, 2)->reverse(), nullptr);
    EXPECT_NE(EngineSpawn::create(moveBy, EngineDelayTime::create(2))->reverse(), nullptr);

    // Absolute targets have no way back.
    EngineFiniteTimeAction* none[] = {
        EngineMoveTo::create(1, EnginePoint()),
        EngineScaleTo::create(1, 2),
        EngineRotateTo::create(1, 2),
        EngineFadeTo::create(1, 2),
        EnginePlace::create(EnginePoint()),
        EngineEaseExponentialOut::create(moveBy),
        EngineSequence::create(moveBy, EngineMoveTo::create(1, EnginePoint())),
    };
    // One part without a reverse is enough: the last sequence has a first move that can be
    // reversed and still gives null, not half an action.
    for (EngineFiniteTimeAction* a : none) {
        EXPECT_EQ(a->reverse(), nullptr);
    }
}

TEST_F(ActionsTest, ReversedSpawnKeepsItsPaddingFirst) {
    EngineNode* n = addNode<EngineNode>();
    n->runAction(EngineSpawn::create(EngineMoveBy::create(0.5f, EnginePoint(10, 0)),
                                     EngineMoveBy::create(1, EnginePoint(0, 10)))
                     ->reverse());
    // Forwards the x move comes first and then waits for the y move to end. Backwards the wait
    // must come first: at 0.5 s the node is at (0, -5), where a wait left at the end would give
    // (-10, -5).
    const EnginePoint path[] = {{0, 0}, {0, -5}, {-10, -10}};
    for (const EnginePoint& p : path) {
        frame(0.5f);
        EXPECT_EQ(n->getPosition(), p);
    }
}

TEST_F(ActionsTest, ActionsRetainWhatTheyHoldUntilDestroyed) {
    // Made with new and not handed to the pool, so the drains in the loop cannot take away the
    // test's own reference and the counts stay predictable.
    auto* inner = new EngineMoveBy();
    inner->initWithDuration(1, EnginePoint(1, 0));
    auto* payload = new EngineObject();
    struct Case {
        const char* name;
        std::function<EngineAction*()> make;
        // The object whose count is watched. A call with an object also holds its target, but the
        // case looks at the object passed along.
        EngineObject* held;
    } cases[] = {
        {"sequence", [&] { return EngineSequence::create(inner, EngineDelayTime::create(0)); },
         inner},
        {"spawn", [&] { return EngineSpawn::create(inner, EngineDelayTime::create(0)); }, inner},
        {"repeat", [&] { return EngineRepeat::create(inner, 3); }, inner},
        {"repeat forever", [&] { return EngineRepeatForever::create(inner); }, inner},
        {"ease", [&] { return EngineEaseIn::create(inner, 2); }, inner},
        {"call function", [&] { return call(&Calls::a); }, calls_},
        {"call with object",
         [&] {
             return EngineCallFuncO::create(calls_, engine_callfuncO_selector(Calls::object),
                                            payload);
         },
         payload},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned int before = c.held->retainCount();
        EngineAction* a = c.make();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(c.held->retainCount(), before + 1);
        // The pool was the action's last owner, so the drain destroys it and a must not be used
        // afterwards. The count going back shows that its destructor gave up the reference.
        EngineAutoreleasePool::instance()->drain();
        EXPECT_EQ(c.held->retainCount(), before);
    }
    inner->release();
    payload->release();
}

TEST_F(ActionsTest, BadInputMakesNoAction) {
    EngineActionInterval* ok = EngineMoveBy::create(1, EnginePoint(1, 0));
    EngineArray* notActions = EngineArray::create();
    // A valid action comes first and the wrong object second, so the maker has already accepted
    // one element when it has to give up.
    notActions->addObject(ok);
    notActions->addObject(EngineArray::create());
    const EngineSelectorCallFunc sel = engine_callfunc_selector(Calls::a);
    struct Case {
        const char* name;
        // The makers must return null rather than a half-built action. The NaN rate is a case of
        // its own, because a test for "zero or less" is false for NaN and would let it through.
        std::function<EngineAction*()> make;
    } cases[] = {
        {"sequence with a null first", [&] { return EngineSequence::create(nullptr, ok); }},
        {"sequence with a null second", [&] { return EngineSequence::create(ok, nullptr); }},
        {"empty sequence list",
         [&] { return EngineSequence::create(std::vector<EngineFiniteTimeAction*>{}); }},
        {"sequence list with a null",
         [&] {
             return EngineSequence::create({ok, nullptr, ok});
         }},
        {"null array", [&] { return EngineSequence::createWithArray(nullptr); }},
        {"array of a non-action", [&] { return EngineSequence::createWithArray(notActions); }},
        {"spawn with a null", [&] { return EngineSpawn::create(ok, nullptr); }},
        {"repeat of null", [&] { return EngineRepeat::create(nullptr, 2); }},
        {"repeat zero times", [&] { return EngineRepeat::create(ok, 0); }},
        {"repeat forever of null", [&] { return EngineRepeatForever::create(nullptr); }},
        {"ease in of null", [&] { return EngineEaseIn::create(nullptr, 2); }},
        {"ease in rate 0", [&] { return EngineEaseIn::create(ok, 0); }},
        {"ease out negative rate", [&] { return EngineEaseOut::create(ok, -2); }},
        {"ease out rate NaN", [&] { return EngineEaseOut::create(ok, std::nanf("")); }},
        {"exponential out of null", [&] { return EngineEaseExponentialOut::create(nullptr); }},
        {"call without object", [&] { return EngineCallFunc::create(nullptr, sel); }},
        {"call without selector", [&] { return EngineCallFunc::create(calls_, nullptr); }},
        {"call node without selector", [&] { return EngineCallFuncN::create(calls_, nullptr); }},
        {"call object without object to call",
         [&] {
             return EngineCallFuncO::create(nullptr, engine_callfuncO_selector(Calls::object),
                                            calls_);
         }},
    };
    // The makers that take ok share the same one, so a reference kept by any of them would show in
    // the count after the loop.
    for (const Case& c : cases) {
        EXPECT_EQ(c.make(), nullptr) << c.name;
    }
    EXPECT_EQ(ok->retainCount(), 2u) << "the failed makers hold nothing";  // pool + array
}
