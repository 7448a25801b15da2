/*
 * Moves alpha in a straight line from its value at the start to the target. startWithTarget() has
 * to run before update(), as it fixes the start value and the change.
 */
#include "ui/ZrAlphaTo.h"

#include "engine/EngineNode.h"

namespace velk {

ZrAlphaTo* ZrAlphaTo::actionWithDuration(float duration, float alpha) {
    auto* action = new ZrAlphaTo();
    return engine::autoreleasedOrNull(action, action->initWithDuration(duration, alpha));
}

bool ZrAlphaTo::initWithDuration(float duration, float alpha) {
    targetAlpha = alpha;
    return EngineActionInterval::initWithDuration(duration);
}

engine::EngineAction* ZrAlphaTo::copyWithZone() const {
    auto* copy = new ZrAlphaTo();
    // The start alpha is not copied; the copy reads its own when it starts.
    copy->initWithDuration(duration_, targetAlpha);
    return copy;
}

void ZrAlphaTo::startWithTarget(engine::EngineNode* target) {
    EngineActionInterval::startWithTarget(target);
    if (target != nullptr) {
        startAlpha = target->getAlpha();
        // From 1.0 to 0.25 the change is -0.75, so update(0.5) sets 0.625.
        change = targetAlpha - startAlpha;
    }
}

void ZrAlphaTo::update(float t) {
    if (target_ != nullptr) {
        target_->setAlpha(startAlpha + t * change);
    }
}

}  // namespace velk
