// The timeline: frame advance at the symbol's or the clip's own rate in steps of at most
// 1/60 s, play, stop and jumps, and which clips the driver advances at all.
#include <gtest/gtest.h>

#include "movieclip_fixture.h"

using velk::ZrMovieClip;

namespace {

class Playback : public zrtest::MovieClipTest {};

TEST_F(Playback, AOneFrameSymbolStaysStoppedAtFrameZero) {
    ZrMovieClip* clip = stage("Single");
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->getIsPlaying());
    EXPECT_EQ(clip->getCurrentFrameIndex(), 0);
    advance(0.5f);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 0);
}

TEST_F(Playback, AQuarterSecondAtTwentyFramesPerSecondAdvancesFiveFrames) {
    ZrMovieClip* clip = stage("Counter");  // 10 frames, 20 fps
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->getIsPlaying());
    EXPECT_TRUE(clip->getIsOnStage());
    // gotoAndPlay(0) in init leaves the accumulator at -1 after play() set it to 0.
    EXPECT_EQ(clip->getFrameTimeAccumulator(), 0);
    advance(0.25f);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 5);
}

TEST_F(Playback, AClipNeverAddedToAParentIsNotAdvanced) {
    ZrMovieClip* clip = ZrMovieClip::node("Counter");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->getIsPlaying());
    advance(0.25f);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 0);
    EXPECT_EQ(clip->getFrameTimeAccumulator(), 0);
}

TEST_F(Playback, LoadingMoreContentKeepsPlayingClipsPlaying) {
    ZrMovieClip* clip = stage("Counter");
    ASSERT_NE(clip, nullptr);
    velk::ZrMovieClip::JustForZrMovieclipUpdateFrame* driver =
        ZrMovieClip::pJustForZrMovieclipUpdateFrame;
    loadContent();
    EXPECT_NE(ZrMovieClip::pJustForZrMovieclipUpdateFrame, driver);  // a new driver
    advance(0.25f);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 5);
}

TEST_F(Playback, PlayStopAndJumps) {
    ZrMovieClip* clip = stage("Counter");
    ASSERT_NE(clip, nullptr);
    clip->stop();
    EXPECT_FALSE(clip->getIsPlaying());
    EXPECT_EQ(clip->getFrameTimeAccumulator(), -1);
    advance(0.25f);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 0);
    clip->gotoAndStop(7);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 7);
    for (int outside : {-1, 10, 1000}) {
        clip->gotoAndStop(outside);
        clip->gotoAndPlay(outside);
        clip->setCurrentFrameIndex(outside);
        clip->resetToFrame(outside);
    }
    EXPECT_EQ(clip->getCurrentFrameIndex(), 7);
    EXPECT_TRUE(clip->getIsPlaying());  // gotoAndPlay with a bad frame still plays
    EXPECT_EQ(clip->getFrameTimeAccumulator(), 0);
    advance(0.25f);  // from 7, five frames on: wraps to 2
    EXPECT_EQ(clip->getCurrentFrameIndex(), 2);
    clip->resetToFrame(9);  // shows frame 9's content without moving the timeline
    EXPECT_EQ(clip->getCurrentFrameIndex(), 2);
}

TEST_F(Playback, TheClipsOwnFrameRateOverridesTheSymbols) {
    ZrMovieClip* clip = stage("Counter");
    ASSERT_NE(clip, nullptr);
    clip->setSelfInstanceFrameRate(8);
    advance(0.25f);  // 2 frames at 8 fps
    EXPECT_EQ(clip->getCurrentFrameIndex(), 2);
    clip->setSelfInstanceFrameRate(0);  // back to the symbol's 20
    advance(0.25f);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 7);
}

TEST_F(Playback, AClipTakenOffTheStageStopsAdvancing) {
    ZrMovieClip* clip = stage("Counter");
    ASSERT_NE(clip, nullptr);
    clip->retain();
    clip->removeFromParentAndCleanup(true);
    EXPECT_FALSE(clip->getIsOnStage());
    advance(0.25f);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 0);
    add(clip);
    clip->release();
    advance(0.25f);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 5);
}

}  // namespace
