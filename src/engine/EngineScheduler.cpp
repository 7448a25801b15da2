/*
 * Drives per-frame updates and interval timers from one tick(), updates first and timers after.
 * Callbacks may schedule or unschedule while the lists are being walked, so while ticking_ is set
 * a removal only marks the entry and needsPurge_, and the purge at the end of the tick frees it;
 * outside a tick the purge runs at once. Targets are raw pointers, so a target must be unscheduled
 * or forgotten before it is destroyed. pausedTargets_ keeps pause marks apart from the entries,
 * for timers scheduled later.
 */
#include "engine/EngineScheduler.h"

#include <algorithm>

#include "engine/EngineObject.h"
#include "engine/EngineScriptEngineManager.h"

namespace engine {

// Held through unique_ptr, so its address stays valid when updates_ shifts; tickOrder_ relies on
// that.
struct EngineScheduler::UpdateEntry {
    EngineObject* target;
    int priority;
    unsigned long long sequence;
    bool paused;
    bool removed;
    bool fresh;  // added during the current tick
};

// A timer counts first toward its delay, if it has one, and then toward its interval, both in
// elapsed; useDelay tells which is running.
struct EngineScheduler::Timer {
    EngineObject* target;  // null for script timers
    EngineSelectorSchedule selector;
    int scriptHandler;
    unsigned int scriptEntryId;
    float interval;
    float elapsed;
    float delay;
    bool useDelay;
    unsigned int repeat;
    unsigned int timesExecuted;
    bool paused;
    bool removed;
    bool fresh;
};

EngineScheduler* EngineScheduler::sharedScheduler() {
    // Never deleted, so objects destroyed during program exit can still call it.
    static auto* scheduler = new EngineScheduler();
    return scheduler;
}

// Defined here because the vectors' unique_ptrs need the complete UpdateEntry and Timer types,
// which the header only declares.
EngineScheduler::EngineScheduler() = default;
EngineScheduler::~EngineScheduler() = default;

void EngineScheduler::scheduleUpdateForTarget(EngineObject* target, int priority, bool paused) {
    if (target == nullptr) {
        return;
    }
    // The existing entry is dropped first, so a target has at most one live update.
    unscheduleUpdateForTarget(target);
    auto entry = std::make_unique<UpdateEntry>(
        UpdateEntry{target, priority, sequence_++, paused, false, ticking_});
    // Keep the list sorted by priority; equal priorities stay in scheduling order.
    auto pos = std::upper_bound(
        updates_.begin(), updates_.end(), entry,
        [](const std::unique_ptr<UpdateEntry>& a, const std::unique_ptr<UpdateEntry>& b) {
            return a->priority < b->priority;
        });
    // With priorities 0, 0, 5 in the list, a new 0 goes in at index 2, before the 5.
    updates_.insert(pos, std::move(entry));
}

void EngineScheduler::unscheduleUpdateForTarget(EngineObject* target) {
    for (auto& entry : updates_) {
        if (entry->target == target && !entry->removed) {
            entry->removed = true;
            needsPurge_ = true;
        }
    }
    if (!ticking_) {
        purgeRemoved();
    }
}

void EngineScheduler::scheduleSelector(EngineSelectorSchedule selector, EngineObject* target,
                                       float interval, bool paused, unsigned int repeat,
                                       float delay) {
    if (target == nullptr || selector == nullptr) {
        return;
    }
    for (auto& timer : timers_) {
        if (!timer->removed && timer->target == target && timer->selector == selector) {
            // Elapsed time, delay and repeat count carry on: a timer 3 seconds into an interval of
            // 5 that is changed to 1 fires the next time it is advanced.
            timer->interval = interval;
            return;
        }
    }
    // A delay of 0 leaves useDelay false, so the first call comes after one interval. A pause mark
    // on the target wins over a false paused argument.
    timers_.push_back(
        std::make_unique<Timer>(Timer{target, selector, 0, 0, interval, 0, delay, delay > 0, repeat,
                                      0, paused || isTargetPaused(target), false, ticking_}));
}

void EngineScheduler::unscheduleSelector(EngineSelectorSchedule selector, EngineObject* target) {
    for (auto& timer : timers_) {
        if (timer->target == target && timer->selector == selector && !timer->removed) {
            timer->removed = true;
            needsPurge_ = true;
        }
    }
    if (!ticking_) {
        purgeRemoved();
    }
}

void EngineScheduler::unscheduleAllSelectorsForTarget(EngineObject* target) {
    for (auto& timer : timers_) {
        if (timer->target == target && !timer->removed) {
            timer->removed = true;
            needsPurge_ = true;
        }
    }
    if (!ticking_) {
        purgeRemoved();
    }
}

void EngineScheduler::unscheduleAll() {
    for (auto& timer : timers_) {
        timer->removed = true;
    }
    for (auto& entry : updates_) {
        if (entry->priority != kPrioritySystem) {
            entry->removed = true;
        }
    }
    needsPurge_ = true;
    if (!ticking_) {
        purgeRemoved();
    }
}

unsigned int EngineScheduler::scheduleScriptFunc(int handler, float interval, bool paused) {
    unsigned int id = nextScriptEntryId_++;
    timers_.push_back(
        std::make_unique<Timer>(Timer{nullptr, nullptr, handler, id, interval, 0, 0, false,
                                      kRepeatForever, 0, paused, false, ticking_}));
    return id;
}

void EngineScheduler::unscheduleScriptEntry(unsigned int entryId) {
    for (auto& timer : timers_) {
        // Selector timers carry entry id 0; the null target test keeps an id of 0 from matching
        // them.
        if (timer->target == nullptr && timer->scriptEntryId == entryId && !timer->removed) {
            timer->removed = true;
            needsPurge_ = true;
        }
    }
    if (!ticking_) {
        purgeRemoved();
    }
}

void EngineScheduler::pauseTarget(EngineObject* target) {
    if (target == nullptr) {
        return;
    }
    // The mark outlives the entries: a selector scheduled later for this target starts paused,
    // until resumeTarget() removes the mark.
    if (!isTargetPaused(target)) {
        pausedTargets_.push_back(target);
    }
    for (auto& entry : updates_) {
        if (entry->target == target) {
            entry->paused = true;
        }
    }
    for (auto& timer : timers_) {
        if (timer->target == target) {
            timer->paused = true;
        }
    }
}

void EngineScheduler::resumeTarget(EngineObject* target) {
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target),
                         pausedTargets_.end());
    for (auto& entry : updates_) {
        if (entry->target == target) {
            entry->paused = false;
        }
    }
    for (auto& timer : timers_) {
        if (timer->target == target) {
            timer->paused = false;
        }
    }
}

bool EngineScheduler::isTargetPaused(EngineObject* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void EngineScheduler::forgetTarget(EngineObject* target) {
    // During a tick the entries keep the target's pointer until the purge, but their removed flag
    // stops tick() from following it.
    unscheduleUpdateForTarget(target);
    unscheduleAllSelectorsForTarget(target);
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target),
                         pausedTargets_.end());
}

bool EngineScheduler::isScheduled(EngineObject* target) const {
    for (const auto& entry : updates_) {
        if (entry->target == target && !entry->removed) {
            return true;
        }
    }
    for (const auto& timer : timers_) {
        if (timer->target == target && !timer->removed) {
            return true;
        }
    }
    return false;
}

void EngineScheduler::fireTimer(Timer& timer, float dt) {
    // Without a registered script engine, a script timer's turn passes with no call.
    if (timer.target != nullptr) {
        (timer.target->*timer.selector)(dt);
    } else if (EngineScriptEngineProtocol* script =
                   EngineScriptEngineManager::sharedManager()->getScriptEngine()) {
        script->executeSchedule(timer.scriptHandler, dt);
    }
}

void EngineScheduler::tick(float dt) {
    // The scale covers updates, delays and intervals alike: at 0.5 a frame of 0.02 counts as 0.01.
    dt *= timeScale_;
    ticking_ = true;
    for (auto& entry : updates_) {
        entry->fresh = false;
    }
    for (auto& timer : timers_) {
        timer->fresh = false;
    }
    // Callbacks may insert updates anywhere in the sorted list, which would shift an index
    // loop onto an entry twice: walk the entries as they were. None is freed before the purge.
    tickOrder_.clear();
    for (auto& entry : updates_) {
        tickOrder_.push_back(entry.get());
    }
    for (UpdateEntry* entry : tickOrder_) {
        // The flags are read just before each call, since an earlier callback may have unscheduled
        // this entry and its target may be gone.
        if (!entry->removed && !entry->paused) {
            entry->target->update(dt);
        }
    }
    // Index loop: callbacks may append timers (they are marked fresh and skipped).
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer* timer = timers_[i].get();
        if (timer->removed || timer->paused || timer->fresh) {
            continue;
        }
        timer->elapsed += dt;
        if (timer->useDelay) {
            if (timer->elapsed < timer->delay) {
                continue;
            }
            float fired = timer->elapsed;
            // The overshoot carries into the first interval: with a delay of 1 and 1.2 elapsed,
            // the callback gets 1.2 and 0.2 is kept.
            timer->elapsed -= timer->delay;
            timer->useDelay = false;
            timer->timesExecuted++;
            fireTimer(*timer, fired);
        } else if (timer->elapsed >= timer->interval) {
            float fired = timer->elapsed;
            // Here the overshoot is dropped, and a long frame gives one call, not several: an
            // interval of 0.1 and a frame of 0.35 make a single call with 0.35.
            timer->elapsed = 0;
            timer->timesExecuted++;
            fireTimer(*timer, fired);
        } else {
            continue;
        }
        // The callback may have unscheduled it or appended timers (which may move the vector).
        timer = timers_[i].get();
        // repeat counts the calls after the first: with repeat 2, the third call makes 3 > 2 and
        // ends the timer.
        if (!timer->removed && timer->repeat != kRepeatForever &&
            timer->timesExecuted > timer->repeat) {
            timer->removed = true;
            needsPurge_ = true;
        }
    }
    ticking_ = false;
    purgeRemoved();
}

// Must not run while tick() walks the lists, as tickOrder_ and the timer being fired point at
// entries it would free.
void EngineScheduler::purgeRemoved() {
    if (!needsPurge_) {
        return;
    }
    needsPurge_ = false;
    updates_.erase(
        std::remove_if(updates_.begin(), updates_.end(), [](const auto& e) { return e->removed; }),
        updates_.end());
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->removed; }),
        timers_.end());
}

}  // namespace engine
