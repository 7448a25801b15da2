// Building frames: z order by layer, instances reused per library name, taken off and put back,
// motion tweens (and when there is none), nested clips restarting, tag-string lookups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineArray.h"
#include "engine/EngineSprite.h"
#include "movieclip_fixture.h"
#include "ui/ZrTextNode.h"

using engine::EngineNode;
using velk::ZrMovieClip;
using velk::ZrSimpleSprite;

namespace {

// Adds a printable form of a sprite's child list, so that one string comparison checks the layers'
// order, their z values and how many instances are on stage.
class Frames : public zrtest::MovieClipTest {
  protected:
    /// The clip's children as "libName@z" in drawing order.
    std::string childOrder(ZrSimpleSprite* sprite, const std::vector<const char*>& names) {
        std::string out;
        for (engine::EngineObject* o : *sprite->getChildren()) {
            auto* child = static_cast<EngineNode*>(o);
            // A node does not tell its library name, so it is searched for among the cached
            // instances of each candidate name. A child that belongs to none of them stays "?" and
            // makes the comparison fail visibly.
            std::string name = "?";
            for (const char* lib : names) {
                for (EngineNode* node : instanceNodes(sprite, lib)) {
                    if (node == child) {
                        name = lib;
                    }
                }
            }
            out += (out.empty() ? "" : " ") + name + "@" + std::to_string(child->getZOrder());
        }
        return out;
    }
};

TEST_F(Frames, TheFirstLayerIsOnTopAndLayersWithoutAKeyFrameTakeNoZ) {
    ZrMovieClip* clip = stage("Layers");  // three layers; layer 1 starts at frame 2
    ASSERT_NE(clip, nullptr);
    const std::vector<const char*> names = {"chip", "mid", "back"};
    // The z values count up from the bottom: the lowest layer gets minus the number of layers, and
    // each layer above that has a key frame gets one more. At frame 0 "mid" has none, so "back" is
    // -3 and "chip" -2; at frame 2 "mid" takes -2 and "chip" moves up to -1. Elements of one layer
    // share its z.
    struct Case {
        int frame;
        const char* order;
    } cases[] = {
        {0, "back@-3 chip@-2 chip@-2"},
        {2, "back@-3 mid@-2 chip@-1 chip@-1"},
        {3, "back@-3 mid@-2 chip@-1"},  // the key frame at 3 keeps one chip
        {0, "back@-3 chip@-2 chip@-2"},
    };
    // One clip goes through the cases in order, so the last one also checks that jumping back to
    // frame 0 takes "mid" off and restores the earlier z values.
    for (const Case& c : cases) {
        clip->gotoAndStop(c.frame);
        EXPECT_EQ(childOrder(clip, names), c.order) << "frame " << c.frame;
    }
}

TEST_F(Frames, InstancesAreReusedAndTakenOffWithoutBeingDestroyed) {
    ZrMovieClip* clip = stage("Layers");
    ASSERT_NE(clip, nullptr);
    clip->gotoAndStop(0);
    // The pointers are kept, and the later vector comparisons check addresses and order: an
    // instance destroyed and made again would not pass for a reused one.
    std::vector<EngineNode*> chips = instanceNodes(clip, "chip");
    ASSERT_EQ(chips.size(), 2u);  // one instance per element of the name in the frame
    EXPECT_EQ(chips[0]->getPosition(), engine::EnginePoint(10, 10));
    EXPECT_EQ(chips[1]->getPosition(), engine::EnginePoint(30, 10));

    clip->gotoAndStop(3);
    // The cache still lists both instances although one has left the stage; being cached and being
    // a child are separate states.
    EXPECT_EQ(instanceNodes(clip, "chip"), chips);
    EXPECT_EQ(chips[0]->getParent(), clip);
    EXPECT_EQ(chips[1]->getParent(), nullptr);
    const auto& cached = clip->getElementCache().at(libId("chip"));
    // The flag tells the two apart: the chip still in use is clear, while the one taken off is
    // marked to be reset when it is next used.
    EXPECT_FALSE(cached[0].needsReset);
    EXPECT_TRUE(cached[1].needsReset);

    clip->gotoAndStop(0);
    EXPECT_EQ(instanceNodes(clip, "chip"), chips);
    EXPECT_EQ(chips[1]->getParent(), clip);
    // The second chip comes back above the first.
    EXPECT_EQ(clip->getChildren()->indexOfObject(chips[1]),
              clip->getChildren()->indexOfObject(chips[0]) + 1);
}

TEST_F(Frames, AMotionTweenInterpolatesEveryPropertyAndTurnsThroughOneHundredEighty) {
    ZrMovieClip* clip = stage("Tween");  // 170 deg at frame 0 to -170 deg at frame 10
    ASSERT_NE(clip, nullptr);
    EngineNode* dot = instanceNode(clip, "dot");
    ASSERT_NE(dot, nullptr);
    // Both ends are included, so the loop covers the key frames themselves as well as the nine
    // frames between them.
    for (int frame = 0; frame <= 10; ++frame) {
        clip->gotoAndStop(frame);
        SCOPED_TRACE("frame " + std::to_string(frame));
        // The tween has to move one and the same node; a new instance at some frame would leave
        // dot pointing at a stale one.
        ASSERT_EQ(instanceNode(clip, "dot"), dot);
        const double t = frame / 10.0;
        // The turn takes the short way, 20 degrees up through 180, not 340 degrees down through 0.
        // Frame 3 gives 170 + 6 = 176 and frame 9 gives 188, beyond 180 without wrapping. Frame 10
        // takes its value straight from the key frame, hence -170 and not 190.
        const double rotation = frame == 10 ? -170 : 170 + 20 * t;  // never near 0
        EXPECT_NEAR(dot->getRotation(), rotation, 1e-4);
        EXPECT_NEAR(dot->getPositionX(), 20 + 100 * t, 1e-4);
        EXPECT_NEAR(dot->getPositionY(), 30 + 50 * t, 1e-4);
        EXPECT_NEAR(dot->getScaleX(), 1 + t, 1e-6);
        EXPECT_NEAR(dot->getScaleY(), 1 - 0.5 * t, 1e-6);
        EXPECT_NEAR(dot->getAlpha(), 1 - 0.5 * t, 1e-6);
        EXPECT_EQ(dot->getZOrder(), -1);
    }
    clip->gotoAndStop(5);
    EXPECT_FLOAT_EQ(dot->getRotation(), 180);
}

TEST_F(Frames, WithoutRotationATweenInterpolatesTheSkew) {
    ZrMovieClip* clip = stage("Tween");  // layer 1: skew (0, 0) to (20, -10), stored y negated
    ASSERT_NE(clip, nullptr);
    EngineNode* box = instanceNode(clip, "skewed");
    ASSERT_NE(box, nullptr);
    // The skew grows by 2 degrees a frame in x and by 1 in y, so frame 3 expects 6 and 3. Frames 0
    // and 10 are the key frames, and 9 is the last interpolated one.
    for (int frame : {0, 3, 9, 10}) {
        clip->gotoAndStop(frame);
        EXPECT_FLOAT_EQ(box->getSkewX(), 2.0f * frame) << frame;
        EXPECT_FLOAT_EQ(box->getSkewY(), 1.0f * frame) << frame;
        EXPECT_EQ(box->getRotation(), 0) << frame;
        EXPECT_EQ(box->getZOrder(), -2) << frame;
    }
}

TEST_F(Frames, ATweenToAKeyFrameOfTwoElementsIsNotInterpolated) {
    ZrMovieClip* clip = stage("BadTween");
    ASSERT_NE(clip, nullptr);
    // The target key frame has two elements, so there is no single end to move towards and the dot
    // holds its start. Were it interpolated towards (100, 0), it would already be at x = 20 in
    // frame 1.
    for (int frame = 0; frame < 5; ++frame) {
        clip->gotoAndStop(frame);
        EXPECT_EQ(instanceNode(clip, "dot")->getPosition(), engine::EnginePoint(0, 0)) << frame;
    }
    clip->gotoAndStop(5);
    std::vector<EngineNode*> dots = instanceNodes(clip, "dot");
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[0]->getPosition(), engine::EnginePoint(100, 0));
    EXPECT_EQ(dots[1]->getPosition(), engine::EnginePoint(100, 50));
}

TEST_F(Frames, ATextTweenCarriesItsColourAndAlpha) {
    ZrMovieClip* clip = stage("ColourTween");  // red to blue, opaque to transparent
    ASSERT_NE(clip, nullptr);
    auto* caption = dynamic_cast<velk::ZrTextNode*>(clip->getChildByTagStr("caption"));
    ASSERT_NE(caption, nullptr);
    // The channels are rounded, not cut off: at frame 3 red is 255 * 0.7 = 178.5, which becomes
    // 179, and blue is 76.5, which becomes 77. At frame 5 both are 127.5 and become 128. Alpha
    // falls by 0.1 a frame.
    struct Case {
        int frame;
        int red, blue;
        float alpha;
    } cases[] = {{0, 255, 0, 1}, {3, 179, 77, 0.7f}, {5, 128, 128, 0.5f}, {10, 0, 255, 0}};
    for (const Case& c : cases) {
        clip->gotoAndStop(c.frame);
        EXPECT_EQ(caption->getColor().r, c.red) << c.frame;
        EXPECT_EQ(caption->getColor().g, 0) << c.frame;
        EXPECT_EQ(caption->getColor().b, c.blue) << c.frame;
        EXPECT_NEAR(caption->getAlpha(), c.alpha, 1e-6) << c.frame;
    }
}

TEST_F(Frames, ANestedClipThatComesBackOnStageRestartsFromFrameZero) {
    ZrMovieClip* host = stage("Host");  // the spinner leaves at frame 2, is back at 4
    ASSERT_NE(host, nullptr);
    // Stopping the host holds it at a frame that has the spinner, so the time advanced below moves
    // the spinner alone.
    host->stop();
    ZrMovieClip* spinner = host->getChildMovieClipByLongTagStr("spinner");
    ASSERT_NE(spinner, nullptr);
    // 4 frames at 10 fps, one frame period behind its host: frame 2 after a third of a second.
    advance(ZrMovieClip::minInnerTime, 20);
    // At 10 fps a frame lasts 6 steps of 1/60 s. Of the 20 steps the first 6 make up the period it
    // lags behind, and the other 14 cover two whole frames.
    EXPECT_EQ(spinner->getCurrentFrameIndex(), 2);  // nested clips play on their own

    host->gotoAndStop(2);
    EXPECT_EQ(spinner->getParent(), nullptr);
    EXPECT_FALSE(spinner->getIsOnStage());
    // Read after the removal, so that the comparison below covers only the time spent off stage.
    const int leftAt = spinner->getCurrentFrameIndex();
    // Half a second is five frame periods, one more than the spinner's loop of 4 frames. Had it
    // kept playing, it would not have ended on the frame it left at.
    advance(ZrMovieClip::minInnerTime, 30);
    EXPECT_EQ(spinner->getCurrentFrameIndex(), leftAt);  // off stage: not advanced

    host->gotoAndStop(4);
    EXPECT_EQ(host->getChildMovieClipByLongTagStr("spinner"), spinner);  // the same node
    // The cached instance is reused but does not resume at leftAt: coming back on stage resets it
    // to the start and sets it playing.
    EXPECT_EQ(spinner->getCurrentFrameIndex(), 0);
    EXPECT_TRUE(spinner->getIsPlaying());
}

TEST_F(Frames, ResetToFrameRestartsNestedClipsOfASimpleSprite) {
    ZrSimpleSprite* sprite = ZrSimpleSprite::node("Host");
    ASSERT_NE(sprite, nullptr);
    add(sprite);
    ZrMovieClip* spinner = sprite->getChildMovieClipByLongTagStr("spinner");
    ASSERT_NE(spinner, nullptr);
    // This uses up the reset that the first reuse brings, so that the update after gotoAndStop(3)
    // shows the behaviour of the later ones.
    sprite->updateToFrame(0);  // the first reuse of an instance resets it
    // Stopped, and away from frame 0, so that a reset shows in both the frame index and the
    // playing state.
    spinner->gotoAndStop(3);
    sprite->updateToFrame(0);  // later reuses do not
    EXPECT_EQ(spinner->getCurrentFrameIndex(), 3);
    sprite->resetToFrame(5);  // the frame is not used: frame 0, every instance reset
    EXPECT_EQ(spinner->getCurrentFrameIndex(), 0);
    EXPECT_TRUE(spinner->getIsPlaying());
    // The flag is static and so shared by every sprite; resetToFrame must leave it off when it
    // returns.
    EXPECT_FALSE(ZrSimpleSprite::isGlobalForcedToReset);
}

TEST_F(Frames, LongTagPathsWalkInstanceNames) {
    ZrMovieClip* host = stage("Host");
    ASSERT_NE(host, nullptr);
    ZrSimpleSprite* panel = host->getChildSimpleSpriteByLongTagStr("panel");
    ASSERT_NE(panel, nullptr);
    velk::ZrTextNode* title = host->getChildTextByLongTagStr("panel.title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getParent(), panel);
    EXPECT_EQ(host->getChildByLongTagStr(".panel..title"), title);     // empty parts are dropped
    // The typed lookups give null when the path leads to a node of another type, not just when it
    // leads nowhere.
    EXPECT_EQ(host->getChildMovieClipByLongTagStr("panel"), nullptr);  // a sprite, not a clip
    EXPECT_EQ(host->getChildSpriteByLongTagStr("panel"), nullptr);
    EXPECT_EQ(host->getChildByLongTagStr("panel.neverInterned"), nullptr);
    EXPECT_EQ(host->getChildByLongTagStr("title"), nullptr);  // not a direct child
    EXPECT_EQ(host->getChildByLongTagStr(""), nullptr);
    EXPECT_EQ(host->getChildByLongTagStr(nullptr), nullptr);
    int unused = -1;
    // The failed lookup above must only search: had it interned the unknown part, every mistyped
    // path would add an entry to the shared dictionary.
    EXPECT_FALSE(velk::ZrMovieClipInfoLib::instance()->getInstanceNameStringToInt()->getInt(
        "neverInterned", unused));
}

TEST_F(Frames, TagStringsOfChildrenAddedByCode) {
    ZrMovieClip* clip = stage("Single");
    ASSERT_NE(clip, nullptr);
    EngineNode* extra = EngineNode::node();
    clip->addChildByTagStr(extra, 5, "extra");
    EXPECT_EQ(clip->getChildByTagStr("extra"), extra);
    // For a name without dots the path lookup finds the same direct child as the plain one, also
    // when code added the child rather than a frame.
    EXPECT_EQ(clip->getChildByLongTagStr("extra"), extra);
    EXPECT_EQ(clip->getChildByTagStr("missing"), nullptr);
    clip->removeChildByTagStr("missing");  // never interned: nothing happens
    clip->removeChildByTagStr("extra");
    EXPECT_EQ(clip->getChildByTagStr("extra"), nullptr);
    clip->setTagStr("me");
    int id = 0;
    ASSERT_TRUE(
        velk::ZrMovieClipInfoLib::instance()->getInstanceNameStringToInt()->getInt("me", id));
    // The tag of a node is the id its tag string was interned under, which links the names to the
    // engine's integer tags.
    EXPECT_EQ(clip->getTag(), id);
}

}  // namespace
