// The SDL2 sound backend on SDL's dummy audio driver: what it answers for music and effects,
// through the audio front as a game reaches it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "desktop/EngineSDLAudioBackend.h"
#include "engine/EngineAudio.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

using engine::EngineAudio;
using engine::EngineAudioState;

namespace {

/// One second of a mono 16-bit square wave.
std::string squareWav() {
    const uint32_t rate = 22050;
    std::string data;
    for (uint32_t i = 0; i < rate; ++i) {
        int16_t v = (i / 50) % 2 == 0 ? 6000 : -6000;
        data.append(reinterpret_cast<const char*>(&v), 2);
    }
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    return "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) +
           u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" +
           u32(static_cast<uint32_t>(data.size())) + data;
}

class SDLAudioBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        zrtest::writeFile(wav, squareWav());
        zrtest::writeFile(notSound, "not a sound file");
        std::string error;
        auto backend = engine::EngineSDLAudioBackend::create(error);
        ASSERT_NE(backend, nullptr) << error;
        audio->setBackend(std::move(backend));
    }
    void TearDown() override { audio->setBackend(nullptr); }

    zrtest::ScratchDir scratch{zrtest::ScratchDir::inBinaryDir("sdlaudio")};
    const std::string wav = scratch.path() + "/square.wav";
    const std::string notSound = scratch.path() + "/noise.wav";
    EngineAudio* audio = EngineAudio::sharedEngine();
};

TEST_F(SDLAudioBackendTest, MusicMovesThroughItsStates) {
    EXPECT_EQ(audio->getBackgroundMusicState(), EngineAudioState::kStopped);
    audio->playBackgroundMusic(wav, true);
    EXPECT_EQ(audio->getBackgroundMusicState(), EngineAudioState::kPlaying);
    audio->pauseBackgroundMusic();
    EXPECT_EQ(audio->getBackgroundMusicState(), EngineAudioState::kPaused);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(false);
    EXPECT_EQ(audio->getBackgroundMusicState(), EngineAudioState::kStopped);
    // Rewinding the loaded music plays it from the top again.
    audio->rewindBackgroundMusic();
    EXPECT_EQ(audio->getBackgroundMusicState(), EngineAudioState::kPlaying);
    audio->stopBackgroundMusic(true);
    audio->rewindBackgroundMusic();
    EXPECT_EQ(audio->getBackgroundMusicState(), EngineAudioState::kStopped) << "released";
    // A file that is not sound plays nothing and changes nothing.
    audio->playBackgroundMusic(notSound, false);
    EXPECT_EQ(audio->getBackgroundMusicState(), EngineAudioState::kStopped);
}

TEST_F(SDLAudioBackendTest, EffectsKeepTheirOwnStatesOnChannelsOfTheirOwn) {
    const unsigned int a = audio->playEffect(wav, true);
    const unsigned int b = audio->playEffect(wav, true);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(audio->getEffectState(a), EngineAudioState::kPlaying);
    audio->pauseEffect(a);
    EXPECT_EQ(audio->getEffectState(a), EngineAudioState::kPaused);
    EXPECT_EQ(audio->getEffectState(b), EngineAudioState::kPlaying);
    audio->resumeEffect(a);
    audio->stopEffect(b);
    EXPECT_EQ(audio->getEffectState(a), EngineAudioState::kPlaying);
    EXPECT_EQ(audio->getEffectState(b), EngineAudioState::kStopped);
    audio->pauseAllEffects();
    EXPECT_EQ(audio->getEffectState(a), EngineAudioState::kPaused);
    audio->resumeAllEffects();
    EXPECT_EQ(audio->getEffectState(a), EngineAudioState::kPlaying);
    EXPECT_EQ(audio->getEffectState(12345), EngineAudioState::kStopped);
    EXPECT_EQ(audio->playEffect(notSound, false), 0u);

    // More effects than the first channels: more are made; a stopped effect's channel, taken
    // by a newer one, does not make the old id play again.
    std::vector<unsigned int> ids;
    for (int i = 0; i < 40; ++i) {
        ids.push_back(audio->playEffect(wav, true));
        ASSERT_NE(ids.back(), 0u) << i;
    }
    for (unsigned int id : ids) {
        EXPECT_EQ(audio->getEffectState(id), EngineAudioState::kPlaying) << id;
    }
    audio->stopAllEffects();
    const unsigned int after = audio->playEffect(wav, true);
    EXPECT_EQ(audio->getEffectState(after), EngineAudioState::kPlaying);
    EXPECT_EQ(audio->getEffectState(a), EngineAudioState::kStopped);
    for (unsigned int id : ids) {
        EXPECT_EQ(audio->getEffectState(id), EngineAudioState::kStopped) << id;
    }
    // Unloading a sound stops what plays it first.
    audio->unloadEffect(wav);
    EXPECT_EQ(audio->getEffectState(after), EngineAudioState::kStopped);
}

}  // namespace
