#pragma once

#include <string>

namespace engine {

/// Where a sound stands.
enum class EngineAudioState { kStopped, kPlaying, kPaused };

/// What the audio front needs of a sound system. The front resolves paths to full paths,
/// clamps volumes to [0, 1] and hands out effect ids; a backend keeps the state of what it
/// plays and answers for it.
class EngineAudioBackend {
  public:
    virtual ~EngineAudioBackend() = default;

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    /// Replaces whatever music was playing. False when the music cannot be played.
    virtual bool playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void rewindBackgroundMusic() = 0;
    virtual EngineAudioState backgroundMusicState() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    /// Starts an effect under a new id. False when it cannot be played.
    virtual bool playEffect(unsigned int id, const std::string& path, bool loop) = 0;
    virtual void pauseEffect(unsigned int id) = 0;
    virtual void resumeEffect(unsigned int id) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    virtual void pauseAllEffects() = 0;
    /// Resumes every paused effect.
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    /// kStopped for ids that are finished or unknown.
    virtual EngineAudioState effectState(unsigned int id) const = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    virtual void setEffectsVolume(float volume) = 0;

    /// Stops everything and frees what was loaded.
    virtual void end() = 0;
};

}  // namespace engine
