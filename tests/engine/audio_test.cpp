/*
 * Drives the shared audio front through its public calls and checks both the states it reports and
 * what reaches the silent backend behind it. As the front outlives a test, the fixture first puts
 * in a default backend, full volumes and /pkg as package root, and afterwards ends the audio and
 * restores the old root. Actions and states go through the front; the backend is looked into for
 * what the front does not tell, such as resolved paths and loaded effects. No test has to wait for
 * sound, so a state is checked right after the call that changes it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/EngineAudio.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineSilentAudioBackend.h"

using namespace engine;

namespace {

using S = EngineAudioState;

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        audio->setBackend(nullptr);  // a fresh silent backend
        audio->setBackgroundMusicVolume(1);
        audio->setEffectsVolume(1);
        // Read before the override below, so that TearDown can hand the shared file utilities back
        // as they were.
        savedRoot = EngineFileUtils::sharedFileUtils()->getPackageRoot();
        EngineFileUtils::sharedFileUtils()->setPackageRoot("/pkg");
    }
    void TearDown() override {
        audio->end();
        EngineFileUtils::sharedFileUtils()->setPackageRoot(savedRoot);
    }

    // Casts at each call instead of keeping the pointer, because a test may swap the backend and a
    // kept pointer would still name the old one. Gives null when the backend is of another type.
    EngineSilentAudioBackend* silent() const {
        return dynamic_cast<EngineSilentAudioBackend*>(audio->getBackend());
    }

    EngineAudio* audio = EngineAudio::sharedEngine();
    std::string savedRoot;
};

}  // namespace

TEST_F(AudioTest, BackgroundMusicFollowsItsStateMachine) {
    ASSERT_NE(silent(), nullptr);
    struct Step {
        const char* action;
        S expected;
    };
    // The rows are one continuous run: each starts in the state the row before left. So the last
    // resume follows a stop and must not restart the music, while rewind does start it from
    // stopped.
    const Step steps[] = {
        {"pause", S::kStopped},  // nothing to pause
        {"resume", S::kStopped}, {"play", S::kPlaying},   {"pause", S::kPaused},
        {"pause", S::kPaused},   {"resume", S::kPlaying}, {"stop", S::kStopped},
        {"resume", S::kStopped}, {"rewind", S::kPlaying}, {"play", S::kPlaying},
    };
    for (const Step& step : steps) {
        std::string a = step.action;
        if (a == "play") {
            audio->playBackgroundMusic("music/bg.ogg", true);
        } else if (a == "pause") {
            audio->pauseBackgroundMusic();
        } else if (a == "resume") {
            audio->resumeBackgroundMusic();
        } else if (a == "stop") {
            audio->stopBackgroundMusic();
        } else {
            audio->rewindBackgroundMusic();
        }
        EXPECT_EQ(audio->getBackgroundMusicState(), step.expected) << a;
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), step.expected == S::kPlaying) << a;
    }
    // Package-relative names reach the backend as full paths.
    EXPECT_EQ(silent()->backgroundMusicPath(), "/pkg/music/bg.ogg");
    // With true, the stop also clears the path held by the backend, not just the playing state.
    audio->stopBackgroundMusic(true);
    EXPECT_EQ(silent()->backgroundMusicPath(), "");

    ::testing::internal::CaptureStderr();
    audio->playBackgroundMusic("");
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, EffectsKeepAStatePerId) {
    unsigned int loopA = audio->playEffect("sfx/a.ogg", true);
    unsigned int loopB = audio->playEffect("sfx/b.ogg", true);
    // Looping is off by default, which lets this effect end by itself while the two loops keep
    // playing.
    unsigned int once = audio->playEffect("sfx/c.ogg");
    EXPECT_NE(loopA, 0u);
    EXPECT_NE(loopA, loopB);
    EXPECT_NE(loopB, once);
    EXPECT_EQ(audio->getEffectState(loopA), S::kPlaying);
    // Silent sounds have no length: a one-shot is over at once.
    EXPECT_EQ(audio->getEffectState(once), S::kStopped);
    // A one-shot that is over stays loaded: the file is kept under its full path, apart from the
    // state of the id.
    EXPECT_TRUE(silent()->isEffectLoaded("/pkg/sfx/c.ogg"));

    audio->pauseEffect(loopA);
    EXPECT_EQ(audio->getEffectState(loopA), S::kPaused);
    EXPECT_EQ(audio->getEffectState(loopB), S::kPlaying);
    audio->resumeEffect(loopA);
    EXPECT_EQ(audio->getEffectState(loopA), S::kPlaying);

    // What the host's background and foreground hooks do.
    audio->pauseAllEffects();
    EXPECT_EQ(audio->getEffectState(loopA), S::kPaused);
    EXPECT_EQ(audio->getEffectState(loopB), S::kPaused);
    audio->resumeAllEffects();
    EXPECT_EQ(audio->getEffectState(loopA), S::kPlaying);
    EXPECT_EQ(audio->getEffectState(loopB), S::kPlaying);

    audio->stopEffect(loopA);
    EXPECT_EQ(audio->getEffectState(loopA), S::kStopped);
    audio->resumeEffect(loopA);  // a stopped effect stays stopped
    EXPECT_EQ(audio->getEffectState(loopA), S::kStopped);
    // loopA is stopped already, so loopB is the one that shows this call at work.
    audio->stopAllEffects();
    EXPECT_EQ(audio->getEffectState(loopB), S::kStopped);

    // Unknown ids and empty names are harmless.
    audio->pauseEffect(12345);
    audio->stopEffect(0);
    EXPECT_EQ(audio->getEffectState(12345), S::kStopped);
    ::testing::internal::CaptureStderr();
    // 0 is the result of a failed play, which is why a real id is compared with 0 above.
    EXPECT_EQ(audio->playEffect(""), 0u);
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");

    // Both calls take the package-relative name while the backend knows the full path, so they
    // must resolve it alike or the unload would miss the file.
    audio->preloadEffect("sfx/d.ogg");
    EXPECT_TRUE(silent()->isEffectLoaded("/pkg/sfx/d.ogg"));
    audio->unloadEffect("sfx/d.ogg");
    EXPECT_FALSE(silent()->isEffectLoaded("/pkg/sfx/d.ogg"));
}

TEST_F(AudioTest, VolumesAreClampedAndSurviveABackendChange) {
    struct Case {
        float in, out;
    };
    // Volumes are held to 0..1, so -1 gives 0 and 2 gives 1. NAN needs care of its own: every
    // ordered comparison with it is false, so a plain range check can let it through.
    const Case cases[] = {{0.25f, 0.25f}, {-1, 0}, {2, 1}, {NAN, 0}, {1, 1}, {0, 0}};
    for (const Case& c : cases) {
        audio->setBackgroundMusicVolume(c.in);
        audio->setEffectsVolume(c.in);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), c.out) << c.in;
        EXPECT_EQ(audio->getEffectsVolume(), c.out) << c.in;
        EXPECT_EQ(silent()->backgroundMusicVolume(), c.out) << c.in;
    }

    // The two values differ from each other and from the fixture's 1, so a new backend left at its
    // defaults, or given them swapped, would fail below.
    audio->setBackgroundMusicVolume(0.5f);
    audio->setEffectsVolume(0.75f);
    audio->playBackgroundMusic("music/bg.ogg", true);
    audio->setBackend(std::make_unique<EngineSilentAudioBackend>());
    EXPECT_EQ(silent()->backgroundMusicVolume(), 0.5f);
    EXPECT_EQ(silent()->effectsVolume(), 0.75f);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());  // the new backend plays nothing yet
}

TEST_F(AudioTest, EndStopsEverythingAndLeavesTheFrontUsable) {
    audio->playBackgroundMusic("music/bg.ogg", true);
    unsigned int id = audio->playEffect("sfx/a.ogg", true);
    audio->end();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getEffectState(id), S::kStopped);
    EXPECT_FALSE(silent()->isEffectLoaded("/pkg/sfx/a.ogg"));
    // The front takes new work after end with no set-up call between. The id is a new one, so an
    // old id kept across end does not name the new sound.
    unsigned int next = audio->playEffect("sfx/a.ogg", true);
    EXPECT_NE(next, id);
    EXPECT_EQ(audio->getEffectState(next), S::kPlaying);
}
