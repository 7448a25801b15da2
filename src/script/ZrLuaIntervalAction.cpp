/*
 * Runs a script function over the life of an interval action. The handle pair sits in a
 * reference-counted delegate that the action retains, and starting and updating both go through
 * callPair to the registered script host. Copies retain the same delegate, so the handles are
 * released once, when its last holder lets go.
 */
#include "script/ZrLuaIntervalAction.h"

#include "script/ScriptHost.h"
#include "script/ZrLuaFunctionDelegate.h"

namespace velk {

namespace {
// Does nothing without a delegate or a registered host, so an action may outlive the script host.
void callPair(ZrLuaFunctionDelegate* delegate, engine::EngineNode* node, float t) {
    if (delegate == nullptr) {
        return;
    }
    if (ScriptHost* host = ScriptHost::registeredHost()) {
        host->executeNodeCallback(delegate->targetHandle, delegate->functionHandle, node, t);
    }
}
}  // namespace

ZrLuaIntervalAction* ZrLuaIntervalAction::actionWithDuration(float duration, int target,
                                                             int function) {
    auto* action = new ZrLuaIntervalAction();
    return engine::autoreleasedOrNull(action, action->initWithDuration(duration, target, function));
}

ZrLuaIntervalAction::~ZrLuaIntervalAction() {
    if (delegate_ != nullptr) {
        delegate_->release();
    }
}

bool ZrLuaIntervalAction::initWithDuration(float duration, int target, int function) {
    if (!EngineActionInterval::initWithDuration(duration)) {
        return false;
    }
    // The delegate arrives autoreleased; the retain in initWithLuaFuncDelegate is what keeps it
    // past the pool.
    return initWithLuaFuncDelegate(ZrLuaFunctionDelegate::create(target, function));
}

bool ZrLuaIntervalAction::initWithLuaFuncDelegate(ZrLuaFunctionDelegate* delegate) {
    if (delegate == nullptr) {
        return false;
    }
    engine::assignRetained(delegate_, delegate);
    return true;
}

void ZrLuaIntervalAction::startWithTarget(engine::EngineNode* target) {
    EngineActionInterval::startWithTarget(target);
    callPair(delegate_, target, 0);
}

void ZrLuaIntervalAction::update(float t) {
    if (target_ != nullptr) {
        callPair(delegate_, target_, t);
    }
}

engine::EngineAction* ZrLuaIntervalAction::copyWithZone() const {
    auto* copy = new ZrLuaIntervalAction();
    // The base initialiser is named because the three-argument one would wrap the same handles in
    // a second delegate and release them twice.
    copy->EngineActionInterval::initWithDuration(duration_);
    if (delegate_ != nullptr) {
        copy->initWithLuaFuncDelegate(delegate_);
    }
    copy->setTag(tag_);
    return copy;
}

}  // namespace velk
