#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineAudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

/// The audio front's backend on the desktop: SDL2's audio device, with SDL2_mixer decoding
/// OGG Vorbis and WAV (and what else the installed mixer takes).
///
/// Music streams from its file through the mixer's one music slot; effects are decoded once
/// into memory, kept by path until unloaded, and each plays on a mixer channel of its own
/// (more channels are made as needed, up to 64). State answers come from the mixer itself, so a
/// finished effect reads as stopped. SDL's audio subsystem belongs to the backend from create()
/// to end(). GL thread only; the mixer's own thread never calls back into it.
class EngineSDLAudioBackend : public EngineAudioBackend {
  public:
    /// Opens the default audio device (SDL_AUDIODRIVER chooses the driver); null with a
    /// message when there is none.
    static std::unique_ptr<EngineSDLAudioBackend> create(std::string& error);
    ~EngineSDLAudioBackend() override;

    void preloadBackgroundMusic(const std::string& path) override;
    bool playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    EngineAudioState backgroundMusicState() const override;
    void setBackgroundMusicVolume(float volume) override;

    bool playEffect(unsigned int id, const std::string& path, bool loop) override;
    void pauseEffect(unsigned int id) override;
    void resumeEffect(unsigned int id) override;
    void stopEffect(unsigned int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    EngineAudioState effectState(unsigned int id) const override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

    void end() override;

  private:
    EngineSDLAudioBackend() = default;
    bool loadMusic(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    // The channel the effect plays on while it is still the one there; -1 otherwise.
    int channelOf(unsigned int id) const;
    void growChannels();

    bool open_ = false;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    bool musicLoop_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<unsigned int, int> effects_;      // effect id -> channel it started on
    std::vector<unsigned int> channelOwners_;  // channel -> effect id last started there
    int effectsVolume_ = 128;
};

}  // namespace engine
