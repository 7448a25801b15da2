/*
 * Plays one music stream and many overlapping effects through SDL_mixer, which stays the authority
 * on what is still sounding. An effect goes from its path to a cached chunk, then to a mixer
 * channel, and two tables tie the caller's id to that channel: effects_ maps id to channel,
 * channelOwners_ maps channel to id. Both must agree before a channel is touched for an id,
 * because the mixer hands finished channels out again. create() has to succeed first; after end()
 * the open_ flag and the emptied tables turn the calls into no-ops or failures.
 */
#include "desktop/EngineSDLAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>

#include "engine/EngineLog.h"

namespace engine {

namespace {
constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 64;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<EngineSDLAudioBackend> EngineSDLAudioBackend::create(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL: no audio: ") + SDL_GetError();
        return nullptr;
    }
    // Decoders load on demand too; asking here only tells early that OGG is missing.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        // Only logged, not an error: the device can still open and play other formats such as WAV.
        engineLog("EngineSDLAudioBackend: SDL_mixer: no OGG decoder: %s", Mix_GetError());
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("SDL_mixer: cannot open the audio device: ") + Mix_GetError();
        // Whatever was started before the failure is undone in reverse order, so a failed create()
        // leaves no audio subsystem reference behind.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The mixer marks a paused channel with the time of the pause, so a pause within the first
    // millisecond of SDL's clock would not take: start after it.
    while (SDL_GetTicks() == 0) {
        SDL_Delay(1);
    }
    std::unique_ptr<EngineSDLAudioBackend> backend(new EngineSDLAudioBackend());
    backend->open_ = true;
    // The owner table is sized by the number of channels the mixer says it made, not by the number
    // asked for.
    backend->channelOwners_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    return backend;
}

EngineSDLAudioBackend::~EngineSDLAudioBackend() {
    end();
}

// Runs from the destructor as well as from the caller; the open_ test makes the second run
// harmless.
void EngineSDLAudioBackend::end() {
    if (!open_) {
        return;
    }
    // Playback stops before any sample data is freed, since the mixer's thread reads chunks and
    // music while they play. The chunks and the music must in turn be freed before the device
    // closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& entry : chunks_) {
        Mix_FreeChunk(entry.second);
    }
    chunks_.clear();
    effects_.clear();
    if (music_ != nullptr) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    musicPath_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

// --- music

bool EngineSDLAudioBackend::loadMusic(const std::string& path) {
    if (!open_) {
        return false;
    }
    // The same path keeps the loaded music, so playing it again starts it over without opening the
    // file.
    if (music_ != nullptr && path == musicPath_) {
        return true;
    }
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr) {
        engineLog("EngineSDLAudioBackend: %s: cannot load the music: %s", path.c_str(),
                  Mix_GetError());
        return false;
    }
    // The old music is given up only now that the new one has loaded. A file that fails to load
    // therefore leaves the current music in place, still playing if it was.
    if (music_ != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    music_ = music;
    musicPath_ = path;
    return true;
}

void EngineSDLAudioBackend::preloadBackgroundMusic(const std::string& path) {
    // The one slot takes the preloaded music only while nothing else is playing.
    if (backgroundMusicState() == EngineAudioState::kStopped) {
        loadMusic(path);
    }
}

bool EngineSDLAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    if (!loadMusic(path)) {
        return false;
    }
    // Kept so that a later rewind restarts the music with the same looping.
    musicLoop_ = loop;
    // 1: once through (as 0 does in SDL_mixer 2); -1: until stopped.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        engineLog("EngineSDLAudioBackend: %s: cannot play the music: %s", path.c_str(),
                  Mix_GetError());
        return false;
    }
    return true;
}

void EngineSDLAudioBackend::stopBackgroundMusic(bool releaseData) {
    if (!open_) {
        return;
    }
    // Without releaseData the halted music stays in the slot, and the next play of that path needs
    // no loading.
    Mix_HaltMusic();
    if (releaseData && music_ != nullptr) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void EngineSDLAudioBackend::pauseBackgroundMusic() {
    if (open_ && Mix_PlayingMusic() != 0) {
        Mix_PauseMusic();
    }
}

void EngineSDLAudioBackend::resumeBackgroundMusic() {
    if (open_ && Mix_PausedMusic() != 0) {
        Mix_ResumeMusic();
    }
}

void EngineSDLAudioBackend::rewindBackgroundMusic() {
    if (!open_ || music_ == nullptr) {
        return;
    }
    // From the top, and playing, as the silent backend keeps it.
    if (Mix_PlayMusic(music_, musicLoop_ ? -1 : 1) != 0) {
        engineLog("EngineSDLAudioBackend: %s: cannot play the music: %s", musicPath_.c_str(),
                  Mix_GetError());
    }
}

EngineAudioState EngineSDLAudioBackend::backgroundMusicState() const {
    // The mixer counts paused music as playing, so this test alone separates stopped from the
    // rest, and the pause is asked about second.
    if (!open_ || Mix_PlayingMusic() == 0) {
        return EngineAudioState::kStopped;
    }
    return Mix_PausedMusic() != 0 ? EngineAudioState::kPaused : EngineAudioState::kPlaying;
}

void EngineSDLAudioBackend::setBackgroundMusicVolume(float volume) {
    if (open_) {
        Mix_VolumeMusic(mixerVolume(volume));
    }
}

// --- effects

Mix_Chunk* EngineSDLAudioBackend::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) {
        return it->second;
    }
    Mix_Chunk* loaded = Mix_LoadWAV(path.c_str());
    if (loaded == nullptr) {
        engineLog("EngineSDLAudioBackend: %s: cannot load the effect: %s", path.c_str(),
                  Mix_GetError());
        return nullptr;
    }
    // Failures are not cached: a path that could not be loaded is tried again on its next use.
    chunks_[path] = loaded;
    return loaded;
}

// Doubles the channels up to the limit, 16 to 32 to 64, and does nothing once there. Channels
// already playing are not disturbed.
void EngineSDLAudioBackend::growChannels() {
    const int now = static_cast<int>(channelOwners_.size());
    if (now >= kMostChannels) {
        return;
    }
    const int made = Mix_AllocateChannels(now * 2 < kMostChannels ? now * 2 : kMostChannels);
    channelOwners_.resize(static_cast<size_t>(made), 0);
    // New channels start at the mixer's full volume, so the effects volume is applied again to all
    // of them.
    Mix_Volume(-1, effectsVolume_);
}

int EngineSDLAudioBackend::channelOf(unsigned int id) const {
    auto it = effects_.find(id);
    // The id must be known, its channel must lie within the table, and that channel must still
    // belong to it. The last test fails once another effect has been started there.
    if (it == effects_.end() || it->second < 0 ||
        static_cast<size_t>(it->second) >= channelOwners_.size() ||
        channelOwners_[static_cast<size_t>(it->second)] != id) {
        return -1;
    }
    return it->second;
}

bool EngineSDLAudioBackend::playEffect(unsigned int id, const std::string& path, bool loop) {
    if (!open_) {
        return false;
    }
    Mix_Chunk* c = chunk(path);
    if (c == nullptr) {
        return false;
    }
    // Finished effects are forgotten here, so that the table follows what is playing.
    for (auto it = effects_.begin(); it != effects_.end();) {
        // Runs before a channel is chosen, while the channels of finished effects still carry
        // their old owners. erase returns the next entry, which keeps the iterator valid.
        it = effectState(it->first) == EngineAudioState::kStopped ? effects_.erase(it) : ++it;
    }
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    // Asking for channel -1 takes the first free one, and paused channels count as busy. When none
    // is free, more are made and the play is tried once more; at 64 busy channels the effect is
    // dropped with a log line.
    if (channel < 0) {
        growChannels();
        channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    }
    if (channel < 0) {
        engineLog("EngineSDLAudioBackend: %s: no free channel: %s", path.c_str(), Mix_GetError());
        return false;
    }
    if (static_cast<size_t>(channel) >= channelOwners_.size()) {
        channelOwners_.resize(static_cast<size_t>(channel) + 1, 0);
    }
    // Taking ownership is what cuts off an earlier effect. Should effect 7 finish after the sweep
    // above and effect 9 get its channel 3, entry 3 becomes 9, and channelOf(7) answers -1 instead
    // of exposing 9's channel.
    channelOwners_[static_cast<size_t>(channel)] = id;
    effects_[id] = channel;
    return true;
}

void EngineSDLAudioBackend::pauseEffect(unsigned int id) {
    int channel = channelOf(id);
    // The test matters beyond unknown ids: the mixer reads channel -1 as all channels, so passing
    // it on would pause every effect. Resuming and stopping need it for the same reason.
    if (channel >= 0) {
        Mix_Pause(channel);
    }
}

void EngineSDLAudioBackend::resumeEffect(unsigned int id) {
    int channel = channelOf(id);
    if (channel >= 0) {
        Mix_Resume(channel);
    }
}

void EngineSDLAudioBackend::stopEffect(unsigned int id) {
    int channel = channelOf(id);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
    }
    // The id is forgotten even when its channel had already finished or gone to another effect.
    effects_.erase(id);
}

void EngineSDLAudioBackend::pauseAllEffects() {
    if (open_) {
        Mix_Pause(-1);
    }
}

void EngineSDLAudioBackend::resumeAllEffects() {
    if (open_) {
        // This also resumes effects that were paused one by one through pauseEffect.
        Mix_Resume(-1);
    }
}

void EngineSDLAudioBackend::stopAllEffects() {
    if (open_) {
        Mix_HaltChannel(-1);
    }
    effects_.clear();
}

EngineAudioState EngineSDLAudioBackend::effectState(unsigned int id) const {
    int channel = channelOf(id);
    // The channel test comes before the mixer is asked, because Mix_Playing(-1) would count all
    // playing channels.
    if (!open_ || channel < 0 || Mix_Playing(channel) == 0) {
        return EngineAudioState::kStopped;
    }
    return Mix_Paused(channel) != 0 ? EngineAudioState::kPaused : EngineAudioState::kPlaying;
}

void EngineSDLAudioBackend::preloadEffect(const std::string& path) {
    if (open_) {
        chunk(path);
    }
}

void EngineSDLAudioBackend::unloadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) {
        return;
    }
    // A chunk must not be freed while a channel still plays it.
    for (size_t channel = 0; channel < channelOwners_.size(); ++channel) {
        // Several channels may play the same chunk, so all are checked. A channel remembers its
        // last chunk after finishing, hence the second test for whether it is really playing.
        if (Mix_GetChunk(static_cast<int>(channel)) == it->second &&
            Mix_Playing(static_cast<int>(channel)) != 0) {
            Mix_HaltChannel(static_cast<int>(channel));
        }
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void EngineSDLAudioBackend::setEffectsVolume(float volume) {
    // Stored even when the device is closed; growChannels reads it for the channels it adds.
    effectsVolume_ = mixerVolume(volume);
    if (open_) {
        Mix_Volume(-1, effectsVolume_);
    }
}

}  // namespace engine
