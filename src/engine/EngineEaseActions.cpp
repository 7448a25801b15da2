/*
 * Wraps an interval action and feeds it bent progress: the wrapper is the action that gets
 * started, updated and stopped, and it passes each call on to the inner one, with update sending t
 * through the subclass's ease() first. An instance needs a successful initWithAction before it has
 * anything to drive. Ease in and ease out reverse into each other around the reversed inner
 * action.
 */
#include "engine/EngineEaseActions.h"

#include <cmath>

#include "engine/EngineLog.h"

namespace engine {

EngineActionEase::~EngineActionEase() {
    // Still null when init was refused, so an instance that failed to initialise can be destroyed
    // too.
    if (inner_ != nullptr) {
        inner_->release();
    }
}

bool EngineActionEase::initWithAction(EngineActionInterval* action) {
    if (action == nullptr) {
        engineLog("EngineActionEase: null action: no ease");
        return false;
    }
    assignRetained(inner_, action);
    // The ease lasts as long as the inner action; the duration is taken once, here.
    return EngineActionInterval::initWithDuration(action->getDuration());
}

void EngineActionEase::startWithTarget(EngineNode* target) {
    EngineActionInterval::startWithTarget(target);
    if (inner_ != nullptr) {
        inner_->startWithTarget(target);
    }
}

void EngineActionEase::stop() {
    // The inner action stops before the wrapper, the opposite of the order in startWithTarget.
    if (inner_ != nullptr) {
        inner_->stop();
    }
    EngineActionInterval::stop();
}

void EngineActionEase::update(float t) {
    if (inner_ != nullptr) {
        inner_->update(ease(t));
    }
}

EngineActionInterval* EngineActionEase::reverseInner() const {
    // The cast gives null for a null reverse and for one that is not an interval action; the
    // callers then return null themselves.
    return inner_ != nullptr ? dynamic_cast<EngineActionInterval*>(inner_->reverse()) : nullptr;
}

bool EngineEaseRateAction::initWithAction(EngineActionInterval* action, float rate) {
    // Written as !(rate > 0) so that NaN is refused along with zero and negatives. A zero rate
    // would make ease out divide by zero.
    if (!(rate > 0) || !std::isfinite(rate)) {
        engineLog("EngineEaseRateAction: rate %g: must be positive", static_cast<double>(rate));
        return false;
    }
    rate_ = rate;
    return EngineActionEase::initWithAction(action);
}

// --- ease in

EngineEaseIn* EngineEaseIn::create(EngineActionInterval* action, float rate) {
    auto* a = new EngineEaseIn();
    return autoreleasedOrNull(a, a->initWithAction(action, rate));
}

EngineAction* EngineEaseIn::copyWithZone() const {
    return copyWrapping<EngineEaseIn, EngineActionInterval>(inner_, rate_);
}

EngineFiniteTimeAction* EngineEaseIn::reverse() const {
    EngineActionInterval* inner = reverseInner();
    return inner != nullptr ? EngineEaseOut::create(inner, rate_) : nullptr;
}

float EngineEaseIn::ease(float t) const {
    // With rate 2, t = 0.5 gives 0.25, so the inner action lags behind at first.
    return std::pow(t, rate_);
}

// --- ease out

EngineEaseOut* EngineEaseOut::create(EngineActionInterval* action, float rate) {
    auto* a = new EngineEaseOut();
    return autoreleasedOrNull(a, a->initWithAction(action, rate));
}

EngineAction* EngineEaseOut::copyWithZone() const {
    return copyWrapping<EngineEaseOut, EngineActionInterval>(inner_, rate_);
}

EngineFiniteTimeAction* EngineEaseOut::reverse() const {
    EngineActionInterval* inner = reverseInner();
    return inner != nullptr ? EngineEaseIn::create(inner, rate_) : nullptr;
}

float EngineEaseOut::ease(float t) const {
    // The inverse of the ease-in curve: with rate 2, t = 0.5 gives about 0.71.
    return std::pow(t, 1 / rate_);
}

// --- exponential ease out

EngineEaseExponentialOut* EngineEaseExponentialOut::create(EngineActionInterval* action) {
    auto* a = new EngineEaseExponentialOut();
    return autoreleasedOrNull(a, a->initWithAction(action));
}

EngineAction* EngineEaseExponentialOut::copyWithZone() const {
    return copyWrapping<EngineEaseExponentialOut, EngineActionInterval>(inner_);
}

float EngineEaseExponentialOut::ease(float t) const {
    // At t = 1 the formula yields 1 - 1/1024, about 0.999, which would leave the inner action just
    // short of its end, hence the exact 1. Halfway it is already at 0.96875.
    return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}

}  // namespace engine
