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

}  // namespace
