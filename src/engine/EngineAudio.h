#pragma once

#include <memory>
#include <string>

#include "engine/EngineAudioBackend.h"

namespace engine {

/// The audio front: background music and sound effects, played by the backend chosen at
/// start (the silent one unless a host installs another).
///
/// Paths are package-relative or absolute, as for file reads.
class EngineAudio {
  public:
    static EngineAudio* sharedEngine();

    /// Ends the old backend and installs the new one with the current volumes; null installs
    /// the silent backend.
    void setBackend(std::unique_ptr<EngineAudioBackend> backend);
    EngineAudioBackend* getBackend() const { return backend_.get(); }
    /// Stops all sound and frees what was loaded; the front stays usable.
    void end();

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    /// True while music plays (not while it is paused).
    bool isBackgroundMusicPlaying() const;
    EngineAudioState getBackgroundMusicState() const;

    /// Volumes lie in [0, 1]; values outside are clamped.
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);

    /// Starts an effect; returns its id, or 0 when it cannot be played.
    unsigned int playEffect(const std::string& path, bool loop = false);
    void pauseEffect(unsigned int id);
    void resumeEffect(unsigned int id);
    void stopEffect(unsigned int id);
    void pauseAllEffects();
    /// Resumes every paused effect.
    void resumeAllEffects();
    void stopAllEffects();
    /// kStopped for finished and unknown ids.
    EngineAudioState getEffectState(unsigned int id) const;
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

  private:
    EngineAudio();
    // The full path for a sound, or "" after a log line when none is named.
    static std::string soundPath(const std::string& path, const char* what);

    std::unique_ptr<EngineAudioBackend> backend_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    unsigned int lastEffectId_ = 0;
};

}  // namespace engine
