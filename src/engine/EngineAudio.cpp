/*
 * Stands between callers and a replaceable audio backend: it resolves paths, clamps volumes and
 * numbers the effects, then passes the call on. backend_ is never null, because the constructor
 * and setBackend() both fall back to the silent backend, so the methods use it unchecked. The
 * volumes are also stored here, so that they outlive a change of backend.
 */
#include "engine/EngineAudio.h"

#include "engine/EngineFileUtils.h"
#include "engine/EngineLog.h"
#include "engine/EngineSilentAudioBackend.h"

namespace engine {

namespace {

float clampVolume(float volume) {
    // Every comparison with NaN is false, so a plain volume < 0 would let it through, and so would
    // the test against 1 below. -0.5 becomes 0 and 1.7 becomes 1.
    if (!(volume >= 0)) {  // also NaN
        return 0;
    }
    return volume > 1 ? 1 : volume;
}

}  // namespace

EngineAudio* EngineAudio::sharedEngine() {
    static auto* audio = new EngineAudio();
    return audio;
}

EngineAudio::EngineAudio() : backend_(new EngineSilentAudioBackend()) {}

void EngineAudio::setBackend(std::unique_ptr<EngineAudioBackend> backend) {
    if (!backend) {
        backend.reset(new EngineSilentAudioBackend());
    }
    // The old backend is ended before it is destroyed by the assignment. The new one is given the
    // stored volumes but not the music or effects that were playing.
    backend_->end();
    backend_ = std::move(backend);
    backend_->setBackgroundMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

void EngineAudio::end() {
    backend_->end();
}

// An empty result tells the callers to leave the backend alone. The second argument only names the
// kind of sound in the log line.
std::string EngineAudio::soundPath(const std::string& path, const char* what) {
    if (path.empty()) {
        engineLog("EngineAudio: \"\": no file named for the %s", what);
        return std::string();
    }
    return EngineFileUtils::sharedFileUtils()->fullPathFromRelativePath(path);
}

void EngineAudio::preloadBackgroundMusic(const std::string& path) {
    std::string full = soundPath(path, "music");
    if (!full.empty()) {
        backend_->preloadBackgroundMusic(full);
    }
}

void EngineAudio::playBackgroundMusic(const std::string& path, bool loop) {
    std::string full = soundPath(path, "music");
    // An empty path never reaches the backend. The method returns nothing, so the log line is the
    // only sign of a failure.
    if (!full.empty() && !backend_->playBackgroundMusic(full, loop)) {
        engineLog("EngineAudio: %s: cannot play the music", full.c_str());
    }
}

void EngineAudio::stopBackgroundMusic(bool releaseData) {
    backend_->stopBackgroundMusic(releaseData);
}

void EngineAudio::pauseBackgroundMusic() {
    backend_->pauseBackgroundMusic();
}

void EngineAudio::resumeBackgroundMusic() {
    backend_->resumeBackgroundMusic();
}

void EngineAudio::rewindBackgroundMusic() {
    backend_->rewindBackgroundMusic();
}

bool EngineAudio::isBackgroundMusicPlaying() const {
    // Every state other than kPlaying counts as not playing.
    return backend_->backgroundMusicState() == EngineAudioState::kPlaying;
}

EngineAudioState EngineAudio::getBackgroundMusicState() const {
    return backend_->backgroundMusicState();
}

void EngineAudio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    backend_->setBackgroundMusicVolume(musicVolume_);
}

void EngineAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

unsigned int EngineAudio::playEffect(const std::string& path, bool loop) {
    std::string full = soundPath(path, "effect");
    if (full.empty()) {
        return 0;
    }
    // The id is chosen here and given to the backend. A failed start still uses up its number: if
    // 5 fails, the caller gets 0 and the next effect is 6. setBackend() does not restart the
    // count.
    unsigned int id = ++lastEffectId_;
    if (id == 0) {  // wrapped: 0 means failure
        // From the largest value the first increment gives 0 and this one gives 1.
        id = ++lastEffectId_;
    }
    if (!backend_->playEffect(id, full, loop)) {
        engineLog("EngineAudio: %s: cannot play the effect", full.c_str());
        return 0;
    }
    return id;
}

void EngineAudio::pauseEffect(unsigned int id) {
    backend_->pauseEffect(id);
}

void EngineAudio::resumeEffect(unsigned int id) {
    backend_->resumeEffect(id);
}

void EngineAudio::stopEffect(unsigned int id) {
    backend_->stopEffect(id);
}

void EngineAudio::pauseAllEffects() {
    backend_->pauseAllEffects();
}

void EngineAudio::resumeAllEffects() {
    backend_->resumeAllEffects();
}

void EngineAudio::stopAllEffects() {
    backend_->stopAllEffects();
}

EngineAudioState EngineAudio::getEffectState(unsigned int id) const {
    // 0 is what a failed playEffect() returns, so it can be passed in here and reads as stopped
    // without asking the backend.
    return id == 0 ? EngineAudioState::kStopped : backend_->effectState(id);
}

void EngineAudio::preloadEffect(const std::string& path) {
    std::string full = soundPath(path, "effect");
    if (!full.empty()) {
        backend_->preloadEffect(full);
    }
}

void EngineAudio::unloadEffect(const std::string& path) {
    // Resolved in the same way as in preloadEffect(), so that the backend is given the full path
    // in both calls.
    std::string full = soundPath(path, "effect");
    if (!full.empty()) {
        backend_->unloadEffect(full);
    }
}

}  // namespace engine
