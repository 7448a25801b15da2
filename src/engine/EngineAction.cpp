/*
 * Turns frame time into progress: an interval action adds up dt and hands update() the elapsed
 * share of its duration, while an instant action goes straight to 1. An interval action can run
 * again after startWithTarget(), which rewinds its clock.
 */
#include "engine/EngineAction.h"

#include <algorithm>
#include <cfloat>

namespace engine {

EngineAction* EngineAction::copy() const {
    EngineAction* a = copyWithZone();
    if (a != nullptr) {
        a->autorelease();
    }
    return a;
}

void EngineAction::startWithTarget(EngineNode* target) {
    originalTarget_ = target;
    target_ = target;
}

void EngineAction::stop() {
    target_ = nullptr;
}

bool EngineActionInterval::initWithDuration(float duration) {
    // A zero duration would divide by zero in step(); the smallest float keeps it instant.
    duration_ = duration > FLT_EPSILON ? duration : FLT_EPSILON;
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void EngineActionInterval::startWithTarget(EngineNode* target) {
    EngineFiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void EngineActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    // With a duration of 2, steps of 0.5 give 0, 0.25, 0.5 and so on; an overshoot is held at 1.
    update(std::max(0.0f, std::min(1.0f, elapsed_ / std::max(duration_, FLT_EPSILON))));
}

void EngineActionInstant::step(float dt) {
    (void)dt;
    update(1);
}

}  // namespace engine
