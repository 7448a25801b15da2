/*
 * Turns SDL's finger events into touches by keeping the latest touch of each finger that is down,
 * keyed by SDL's finger id. A down event adds the entry, and later events rewrite it; lifting the
 * finger or cancelAll removes it, which frees its touch id.
 */
#include "FingerTouches.h"

#include <set>

bool FingerTouches::touch(const SDL_Event& e, long frame, float frameWidth, float frameHeight,
                          TouchRecording::Touch& out) {
    if (e.type != SDL_FINGERDOWN && e.type != SDL_FINGERMOTION && e.type != SDL_FINGERUP) {
        return false;
    }
    auto it = down_.find(e.tfinger.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        if (it == down_.end()) {
            std::set<int> used;
            for (const auto& entry : down_) {
                used.insert(entry.second.id);
            }
            // The lowest gap is taken: with ids 1 and 3 held, the next finger gets 2.
            int id = 1;
            while (used.count(id) != 0) {
                ++id;
            }
            it = down_.emplace(e.tfinger.fingerId, TouchRecording::Touch{}).first;
            it->second.id = id;
        }
        it->second.phase = TouchRecording::kBegan;
    } else if (it == down_.end()) {
        return false;
    } else {
        it->second.phase = e.type == SDL_FINGERUP ? TouchRecording::kEnded : TouchRecording::kMoved;
    }
    it->second.frame = frame;
    it->second.x = e.tfinger.x * frameWidth;
    it->second.y = e.tfinger.y * frameHeight;
    out = it->second;
    if (e.type == SDL_FINGERUP) {
        // The caller has its copy in out by now, so the entry can go.
        down_.erase(it);
    }
    return true;
}

std::vector<TouchRecording::Touch> FingerTouches::cancelAll(long frame) {
    std::vector<TouchRecording::Touch> out;
    for (auto& entry : down_) {
        // The position stays the last one known, as no event brings a new one.
        TouchRecording::Touch t = entry.second;
        t.frame = frame;
        t.phase = TouchRecording::kCancelled;
        out.push_back(t);
    }
    down_.clear();
    return out;
}
