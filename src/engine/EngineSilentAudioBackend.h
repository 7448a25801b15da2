#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/EngineAudioBackend.h"

namespace engine {

/// The default backend: plays nothing, but keeps the state of every sound so that the
/// front answers as it would with sound.
///
/// Having no sound data, every sound has length zero: music keeps its state until it is
/// stopped (there is one slot), looping effects keep theirs until stopped, and an effect that
/// does not loop is over as soon as it starts, so the table of effects cannot grow without end.
class EngineSilentAudioBackend : public EngineAudioBackend {
  public:
    void preloadBackgroundMusic(const std::string& path) override;
    bool playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    EngineAudioState backgroundMusicState() const override { return musicState_; }
    void setBackgroundMusicVolume(float volume) override { musicVolume_ = volume; }

    bool playEffect(unsigned int id, const std::string& path, bool loop) override;
    void pauseEffect(unsigned int id) override;
    void resumeEffect(unsigned int id) override;
    void stopEffect(unsigned int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    EngineAudioState effectState(unsigned int id) const override;
    void preloadEffect(const std::string& path) override { loadedEffects_.insert(path); }
    void unloadEffect(const std::string& path) override { loadedEffects_.erase(path); }
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }

    void end() override;

    // What a real backend would have loaded or be playing, for checks.
    const std::string& backgroundMusicPath() const { return musicPath_; }
    bool isEffectLoaded(const std::string& path) const { return loadedEffects_.count(path) != 0; }
    float backgroundMusicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

  private:
    std::string musicPath_;
    std::string preloadedMusic_;
    EngineAudioState musicState_ = EngineAudioState::kStopped;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::map<unsigned int, EngineAudioState> effects_;  // looping effects not yet stopped
    std::set<std::string> loadedEffects_;
};

}  // namespace engine
