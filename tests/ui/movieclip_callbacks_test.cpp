// Frame callbacks: run once per frame reached, after the frame is shown, never skipped however
// fast the clip plays; one per frame, the later one replacing the earlier, native or script.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "movieclip_fixture.h"

using velk::ZrMovieClip;

namespace {

/// A native callback target: records the frame each call saw, then runs an optional action.
class Recorder : public engine::EngineObject {
  public:
    void onFrame(engine::EngineNode* node) {
        auto* clip = static_cast<ZrMovieClip*>(node);
        frames.push_back(clip->getCurrentFrameIndex());
        if (action) {
            action(clip);
        }
    }
    void onOther(engine::EngineNode* node) {
        (void)node;
        ++others;
    }
    std::vector<int> frames;
    int others = 0;
    std::function<void(ZrMovieClip*)> action;
};

class Callbacks : public zrtest::MovieClipTest {
  protected:
    void SetUp() override {
        MovieClipTest::SetUp();
        clip = stage("Counter");  // 10 frames at 20 fps: three 1/60 s steps a frame
        ASSERT_NE(clip, nullptr);
    }
    void TearDown() override {
        recorder->release();
        MovieClipTest::TearDown();
    }
    void at(int frame, const char* which = "onFrame") {
        clip->setPlayCallbackAtFrame(frame, recorder,
                                     std::string(which) == "onFrame"
                                         ? engine_callfuncN_selector(Recorder::onFrame)
                                         : engine_callfuncN_selector(Recorder::onOther));
    }
    static void steps(int n) { advance(ZrMovieClip::minInnerTime, n); }

    ZrMovieClip* clip = nullptr;
    Recorder* recorder = new Recorder();
};

TEST_F(Callbacks, ACallbackRunsOnceWithItsFrameAlreadyShown) {
    at(3);
    advance(0.25f);  // to frame 5, in steps of 1/60 s
    EXPECT_EQ(recorder->frames, std::vector<int>{3});
    EXPECT_EQ(clip->getCurrentFrameIndex(), 5);
}

TEST_F(Callbacks, NoCallbackFrameIsSkippedAtHighRates) {
    clip->setSelfInstanceFrameRate(600);  // ten frames in every step
    at(7);
    at(2);
    steps(3);
    EXPECT_EQ(recorder->frames, (std::vector<int>{2, 7, 2, 7, 2, 7}));
    EXPECT_EQ(clip->getCurrentFrameIndex(), 0);
}

TEST_F(Callbacks, GotoAndPlayInACallbackStartsTheTimingAgain) {
    at(3);
    bool jumped = false;
    recorder->action = [&jumped](ZrMovieClip* c) {
        if (!jumped) {
            jumped = true;
            c->gotoAndPlay(0);
        }
    };
    steps(9);  // frame 3 reached on the ninth step, then back to 0
    EXPECT_EQ(clip->getCurrentFrameIndex(), 0);
    EXPECT_EQ(clip->getFrameTimeAccumulator(), -1);
    steps(5);  // the accumulator climbs from -1: nearly two frame periods
    EXPECT_EQ(clip->getCurrentFrameIndex(), 0);
    steps(1);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 1);
}

TEST_F(Callbacks, TheLaterCallbackAtAFrameReplacesTheEarlierOfEitherKind) {
    // Script handles without a script host: the callback counts as run, nothing is called.
    clip->setLuaCallbackAtFrame(3, 1000, 77);
    at(3);
    steps(9);
    EXPECT_EQ(recorder->frames, std::vector<int>{3});

    at(5, "onOther");
    at(5);  // native over native
    clip->setLuaCallbackAtFrame(6, 1000, 78);
    at(6);
    at(7);
    clip->setLuaCallbackAtFrame(7, 1000, 79);  // script over native
    steps(12);
    EXPECT_EQ(recorder->frames, (std::vector<int>{3, 5, 6}));
    EXPECT_EQ(recorder->others, 0);
}

TEST_F(Callbacks, ANullTargetRemovesAndFramesOutOfRangeAreIgnored) {
    at(2);
    clip->setPlayCallbackAtFrame(2, nullptr, nullptr);
    at(-1);
    at(10);
    clip->setLuaCallbackAtFrame(4, 1000, 0);  // a function handle of 0 only removes
    steps(60);
    EXPECT_TRUE(recorder->frames.empty());
}

TEST_F(Callbacks, TheEndCallbackRunsAtTheLastFrameEveryLoop) {
    clip->setPlayEndCallback(recorder, engine_callfuncN_selector(Recorder::onFrame));
    advance(1.0f);  // two loops of 10 frames at 20 fps
    EXPECT_EQ(recorder->frames, (std::vector<int>{9, 9}));
}

TEST_F(Callbacks, JumpsToAFrameWithACallbackRunIt) {
    at(4);
    clip->gotoAndStop(4);
    EXPECT_EQ(recorder->frames, std::vector<int>{4});
    clip->gotoAndStop(4);  // already there: nothing runs
    clip->setCurrentFrameIndex(0);
    clip->setCurrentFrameIndex(4);  // plain showing runs no callback
    EXPECT_EQ(recorder->frames, std::vector<int>{4});
}

TEST_F(Callbacks, CallbacksJumpingToEachOtherEndWithALogLine) {
    at(3);
    at(5);
    recorder->action = [](ZrMovieClip* c) {
        c->gotoAndPlay(c->getCurrentFrameIndex() == 3 ? 5 : 3);
    };
    testing::internal::CaptureStderr();
    clip->gotoAndPlay(3);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("callbacks jumping to callbacks"), std::string::npos) << log;
    EXPECT_EQ(recorder->frames.size(), 32u);
}

/// A clip that watches its own frames.
class SelfWatching : public ZrMovieClip {
  public:
    explicit SelfWatching(const char* symbol) : ZrMovieClip(symbol) {}
    void onFrame(engine::EngineNode* node) { (void)node; }
};

TEST_F(Callbacks, ACallbackOnItselfDoesNotKeepTheClipAlive) {
    auto* watching = new SelfWatching("Counter");
    ASSERT_TRUE(watching->init());
    watching->setPlayCallbackAtFrame(1, watching, engine_callfuncN_selector(SelfWatching::onFrame));
    EXPECT_EQ(watching->retainCount(), 1u);
    EXPECT_EQ(ZrMovieClip::updateMovieClipMap.count(watching), 1u);
    watching->release();
    EXPECT_EQ(ZrMovieClip::updateMovieClipMap.count(watching), 0u);  // gone, and out of the map
}

}  // namespace
