#pragma once

#include <climits>
#include <memory>
#include <vector>

#include "engine/EngineSelectors.h"

namespace engine {

class EngineObject;

/// Runs per-frame updates and timed selectors; time comes in through tick(dt).
///
/// Targets are not retained: an object unschedules itself before it goes (nodes do so in
/// cleanup and in their destructor). Scheduling and unscheduling from inside a callback is safe;
/// what is added during a tick first runs at the next tick.
class EngineScheduler {
  public:
    static constexpr unsigned int kRepeatForever = UINT_MAX - 1;
    /// Priority of the engine's own updates (the action manager): before every other.
    static constexpr int kPrioritySystem = INT_MIN;

    static EngineScheduler* sharedScheduler();
    EngineScheduler();
    ~EngineScheduler();

    /// Advances time: updates by ascending priority (equal priorities in order of scheduling),
    /// then the timed selectors, then the script timers.
    void tick(float dt);
    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }

    /// Calls target->update(dt) every frame. Rescheduling a target changes its priority.
    void scheduleUpdateForTarget(EngineObject* target, int priority, bool paused);
    void unscheduleUpdateForTarget(EngineObject* target);

    /// Calls the selector every `interval` seconds (0: every frame), `repeat` + 1 times in all
    /// (kRepeatForever: until unscheduled), the first time after `delay`. Scheduling the same
    /// selector again only changes its interval.
    void scheduleSelector(EngineSelectorSchedule selector, EngineObject* target, float interval,
                          bool paused, unsigned int repeat = kRepeatForever, float delay = 0);
    void unscheduleSelector(EngineSelectorSchedule selector, EngineObject* target);
    void unscheduleAllSelectorsForTarget(EngineObject* target);
    /// Everything but the system-priority updates.
    void unscheduleAll();

    /// A script function called with the frame delta through the registered script engine.
    /// Returns the entry id for unscheduleScriptEntry.
    unsigned int scheduleScriptFunc(int handler, float interval, bool paused);
    void unscheduleScriptEntry(unsigned int entryId);

    void pauseTarget(EngineObject* target);
    void resumeTarget(EngineObject* target);
    bool isTargetPaused(EngineObject* target) const;

    /// Drops every entry and the paused mark of a target that is going away.
    void forgetTarget(EngineObject* target);
    /// True while the target has an update or a selector scheduled.
    bool isScheduled(EngineObject* target) const;

  private:
    struct UpdateEntry;
    struct Timer;
    void fireTimer(Timer& timer, float dt);
    void purgeRemoved();

    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::vector<UpdateEntry*> tickOrder_;  // reused by tick() so a frame allocates nothing
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<EngineObject*> pausedTargets_;
    float timeScale_ = 1.0f;
    bool ticking_ = false;
    bool needsPurge_ = false;
    unsigned long long sequence_ = 0;
    unsigned int nextScriptEntryId_ = 1;
};

}  // namespace engine
