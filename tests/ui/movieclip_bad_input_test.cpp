// What a game can get wrong: unknown symbols, unusable frame rates, callbacks that release
// their clip or clear the library, clearing while clips live. A log line, nothing broken.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/EngineAutoreleasePool.h"
#include "movieclip_fixture.h"
#include "ui/ZrMovieClipFactory.h"

using velk::LoadInfoLib;
using velk::ZrMovieClip;

namespace {

class BadInput : public zrtest::MovieClipTest {
  protected:
    static std::string logOf(const std::function<void()>& run) {
        testing::internal::CaptureStderr();
        run();
        return testing::internal::GetCapturedStderr();
    }
};

/// A callback target; the clips that call it hold it, so it lives as long as they do.
class Watcher : public engine::EngineObject {
  public:
    static Watcher& make() {
        auto* watcher = new Watcher();
        watcher->autorelease();
        return *watcher;
    }
    void releaseClip(engine::EngineNode* node) {
        node->removeFromParentAndCleanup(true);  // the scene held the last reference
        ++calls;
    }
    void clearLibrary(engine::EngineNode* node) {
        (void)node;
        LoadInfoLib::clearInfoLib();
        ++calls;
    }
    void count(engine::EngineNode* node) {
        (void)node;
        ++calls;
    }
    int calls = 0;
};

TEST_F(BadInput, AnUnknownSymbolGivesNoClipAndNoId) {
    const std::string log = logOf([] {
        EXPECT_EQ(ZrMovieClip::node("NotASymbol"), nullptr);
        EXPECT_EQ(velk::ZrSimpleSprite::node("NotASymbol"), nullptr);
        EXPECT_EQ(velk::ZrMovieClipFactory::getMovieClipByName(nullptr), nullptr);
        EXPECT_EQ(ZrMovieClip::node(123), nullptr);
    });
    EXPECT_NE(log.find("NotASymbol: not in the symbol index"), std::string::npos) << log;
    EXPECT_EQ(libId("NotASymbol"), -1);
}

TEST_F(BadInput, FrameRatesThatCannotBeUsed) {
    ZrMovieClip* clip = stage("Counter");
    ASSERT_NE(clip, nullptr);
    std::string log = logOf([clip] { clip->setSelfInstanceFrameRate(-5); });
    EXPECT_NE(log.find("frame rate -5 refused"), std::string::npos) << log;
    EXPECT_EQ(clip->getSelfInstanceFrameRate(), 0);
    log = logOf([clip] { clip->setSelfInstanceFrameRate(INT_MAX); });
    EXPECT_NE(log.find("capped at 1000"), std::string::npos) << log;
    EXPECT_EQ(clip->getSelfInstanceFrameRate(), ZrMovieClip::kMaxFrameRate);

    ZrMovieClip* negative = nullptr;
    ZrMovieClip* huge = nullptr;
    log = logOf([&] {
        negative = stage("NegativeRate");  // -10 fps in the file: never advances
        huge = stage("HugeRate");          // INT_MAX in the file: 1000 fps
    });
    EXPECT_NE(log.find("frame rate -10 of the file cannot be used"), std::string::npos) << log;
    EXPECT_NE(log.find("frame rate 2147483647 of the file is capped"), std::string::npos) << log;
    ASSERT_NE(negative, nullptr);
    ASSERT_NE(huge, nullptr);
    // A callback frame: every frame is visited, 500 in half a second.
    Watcher& watcher = Watcher::make();
    huge->setPlayCallbackAtFrame(9, &watcher, engine_callfuncN_selector(Watcher::count));
    advance(0.5f);
    EXPECT_EQ(negative->getCurrentFrameIndex(), 0);
    EXPECT_EQ(negative->getFrameTimeAccumulator(), 0);  // nothing owed, nothing to catch up
    EXPECT_GE(watcher.calls, 49);
    EXPECT_LE(watcher.calls, 50);
    EXPECT_LT(huge->getFrameTimeAccumulator(), 1);
}

TEST_F(BadInput, ASymbolWithoutFramesNeverAdvances) {
    ZrMovieClip* clip = stage("NoFrames");
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->getIsPlaying());
    clip->play();
    advance(1.0f);
    EXPECT_EQ(clip->getCurrentFrameIndex(), -1);
    clip->gotoAndStop(0);
    clip->setPlayEndCallback(nullptr, nullptr);
    clip->resetToFrame(0);
    EXPECT_EQ(clip->getChildrenCount(), 0u);
}

TEST_F(BadInput, TimeThatIsNotAPositiveNumberDoesNothing) {
    ZrMovieClip* clip = stage("Counter");
    ASSERT_NE(clip, nullptr);
    for (float dt : {-1.0f, 0.0f, NAN, INFINITY}) {
        ZrMovieClip::upateAllFrame(dt);
    }
    EXPECT_EQ(clip->getCurrentFrameIndex(), 0);
    EXPECT_EQ(clip->getFrameTimeAccumulator(), 0);
}

TEST_F(BadInput, ACallbackThatReleasesItsOwnClip) {
    ZrMovieClip* clip = stage("Counter");
    ZrMovieClip* other = stage("Counter");
    ASSERT_NE(clip, nullptr);
    engine::EngineAutoreleasePool::instance()->drain();  // the scene holds the only reference
    Watcher& watcher = Watcher::make();
    clip->setPlayCallbackAtFrame(2, &watcher, engine_callfuncN_selector(Watcher::releaseClip));
    advance(0.25f);
    EXPECT_EQ(watcher.calls, 1);
    EXPECT_EQ(ZrMovieClip::updateMovieClipMap.count(clip), 0u);  // destroyed after its step
    EXPECT_EQ(other->getCurrentFrameIndex(), 5);                 // the pass went on
}

TEST_F(BadInput, ACallbackThatClearsTheLibraryWhileTheClipPlays) {
    ZrMovieClip* clip = stage("Host");
    ASSERT_NE(clip, nullptr);
    Watcher& watcher = Watcher::make();
    clip->setPlayCallbackAtFrame(1, &watcher, engine_callfuncN_selector(Watcher::clearLibrary));
    unsigned int children = 0;
    const std::string log = logOf([&] {
        advance(0.1f);  // frame 1: the callback clears
        children = clip->getChildrenCount();
        advance(1.0f);
        clip->gotoAndStop(4);
        clip->resetToFrame(0);
    });
    EXPECT_EQ(watcher.calls, 1);
    EXPECT_NE(log.find("the library was cleared while the clip lives"), std::string::npos) << log;
    EXPECT_EQ(clip->getCurrentFrameIndex(), 1);  // the last frame shown stays
    EXPECT_EQ(clip->getChildrenCount(), children);
    EXPECT_EQ(clip->getFrameLength(), 0);
    drawFrame();
    // The cleared index knows no symbol; a new load brings them back under the same ids.
    const int id = libId("Host");
    EXPECT_EQ(ZrMovieClip::node("Host"), nullptr);
    loadContent();
    EXPECT_EQ(libId("Host"), id);
    EXPECT_NE(stage("Host"), nullptr);
}

TEST_F(BadInput, ClearingWithClipsAliveLeavesThemShowingTheirLastFrame) {
    ZrMovieClip* host = stage("Host");
    ZrMovieClip* tween = stage("Tween");
    ASSERT_NE(host, nullptr);
    ASSERT_NE(tween, nullptr);
    ZrMovieClip* spinner = host->getChildMovieClipByLongTagStr("spinner");
    ASSERT_NE(spinner, nullptr);
    advance(0.15f);
    const engine::EnginePoint dotAt = instanceNode(tween, "dot")->getPosition();
    const int spinnerAt = spinner->getCurrentFrameIndex();
    LoadInfoLib::clearInfoLib();
    logOf([&] {
        advance(1.0f);
        tween->gotoAndPlay(7);
        host->gotoAndStop(2);
        spinner->gotoAndStop(0);
    });
    EXPECT_EQ(instanceNode(tween, "dot")->getPosition(), dotAt);
    EXPECT_EQ(spinner->getCurrentFrameIndex(), spinnerAt);
    EXPECT_EQ(spinner->getParent(), host);
    drawFrame();
}

TEST_F(BadInput, ANestedClipRestartingIntoACallbackThatClearsTheLibrary) {
    ZrMovieClip* host = stage("Host");  // the spinner leaves at frame 2 and is back at 4
    ASSERT_NE(host, nullptr);
    host->stop();
    ZrMovieClip* spinner = host->getChildMovieClipByLongTagStr("spinner");
    ASSERT_NE(spinner, nullptr);
    Watcher& watcher = Watcher::make();
    host->gotoAndStop(2);
    spinner->setPlayCallbackAtFrame(0, &watcher, engine_callfuncN_selector(Watcher::clearLibrary));
    spinner->gotoAndStop(3);
    const unsigned int children = host->getChildrenCount();
    logOf([host] { host->gotoAndStop(4); });  // restarting the spinner runs its callback
    EXPECT_EQ(watcher.calls, 1);
    EXPECT_EQ(host->getCurrentFrameIndex(), 4);
    // The build stopped where the library went: what was shown stays, the spinner stays out.
    EXPECT_EQ(host->getChildrenCount(), children);
    EXPECT_EQ(spinner->getParent(), nullptr);
    EXPECT_EQ(spinner->getCurrentFrameIndex(), 0);
    drawFrame();
}

}  // namespace
