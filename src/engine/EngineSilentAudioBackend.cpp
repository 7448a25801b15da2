/*
 * Tracks what would be playing without producing sound. Music is one slot with a state and a path,
 * while effects live in a table keyed by id that holds looping effects alone. Pause and resume
 * move entries between playing and paused, and stopping an effect removes its entry, so a missing
 * id reads as stopped.
 */
#include "engine/EngineSilentAudioBackend.h"

namespace engine {

void EngineSilentAudioBackend::preloadBackgroundMusic(const std::string& path) {
    preloadedMusic_ = path;
}

bool EngineSilentAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    (void)loop;
    musicPath_ = path;
    preloadedMusic_ = path;
    musicState_ = EngineAudioState::kPlaying;
    return true;
}

// Without releaseData the path survives, so a later rewind can start the same music again; with
// it, rewind finds an empty path and does nothing.
void EngineSilentAudioBackend::stopBackgroundMusic(bool releaseData) {
    musicState_ = EngineAudioState::kStopped;
    if (releaseData) {
        musicPath_.clear();
        preloadedMusic_.clear();
    }
}

void EngineSilentAudioBackend::pauseBackgroundMusic() {
    if (musicState_ == EngineAudioState::kPlaying) {
        musicState_ = EngineAudioState::kPaused;
    }
}

void EngineSilentAudioBackend::resumeBackgroundMusic() {
    // Stopped music stays stopped here; resuming acts on paused music alone.
    if (musicState_ == EngineAudioState::kPaused) {
        musicState_ = EngineAudioState::kPlaying;
    }
}

void EngineSilentAudioBackend::rewindBackgroundMusic() {
    // Starting again from the top plays the music, as a real player does.
    if (!musicPath_.empty()) {
        musicState_ = EngineAudioState::kPlaying;
    }
}

bool EngineSilentAudioBackend::playEffect(unsigned int id, const std::string& path, bool loop) {
    loadedEffects_.insert(path);
    // A one-shot effect gets no entry, so a new id reads as stopped right after a successful call.
    if (loop) {
        effects_[id] = EngineAudioState::kPlaying;
    }
    return true;
}

void EngineSilentAudioBackend::pauseEffect(unsigned int id) {
    auto it = effects_.find(id);
    if (it != effects_.end() && it->second == EngineAudioState::kPlaying) {
        it->second = EngineAudioState::kPaused;
    }
}

void EngineSilentAudioBackend::resumeEffect(unsigned int id) {
    auto it = effects_.find(id);
    if (it != effects_.end() && it->second == EngineAudioState::kPaused) {
        it->second = EngineAudioState::kPlaying;
    }
}

void EngineSilentAudioBackend::stopEffect(unsigned int id) {
    effects_.erase(id);
}

void EngineSilentAudioBackend::pauseAllEffects() {
    // No state check is needed: entries are either playing or paused, since stopped ones are
    // erased.
    for (auto& effect : effects_) {
        effect.second = EngineAudioState::kPaused;
    }
}

void EngineSilentAudioBackend::resumeAllEffects() {
    for (auto& effect : effects_) {
        effect.second = EngineAudioState::kPlaying;
    }
}

void EngineSilentAudioBackend::stopAllEffects() {
    effects_.clear();
}

EngineAudioState EngineSilentAudioBackend::effectState(unsigned int id) const {
    auto it = effects_.find(id);
    return it == effects_.end() ? EngineAudioState::kStopped : it->second;
}

// Both volumes keep their values; just the sounds and the loaded paths are dropped.
void EngineSilentAudioBackend::end() {
    stopBackgroundMusic(true);
    stopAllEffects();
    loadedEffects_.clear();
}

}  // namespace engine
