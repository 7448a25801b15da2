/*
 * Calls a script function once, as an instant action. The two handles are wrapped in a delegate,
 * startWithTarget triggers execute, and execute passes the handles to the registered host.
 */
#include "script/ZrCalLuaFunc.h"

#include "script/ScriptHost.h"
#include "script/ZrLuaFunctionDelegate.h"

namespace velk {

ZrCalLuaFunc* ZrCalLuaFunc::actionWithLuaFunc(int target, int function) {
    auto* action = new ZrCalLuaFunc();
    return engine::autoreleasedOrNull(action, action->initWithTarget(target, function));
}

ZrCalLuaFunc::~ZrCalLuaFunc() {
    if (delegate_ != nullptr) {
        delegate_->release();
    }
}

bool ZrCalLuaFunc::initWithTarget(int target, int function) {
    return initWithLuaFuncDelegate(ZrLuaFunctionDelegate::create(target, function));
}

bool ZrCalLuaFunc::initWithLuaFuncDelegate(ZrLuaFunctionDelegate* delegate) {
    if (delegate == nullptr) {
        return false;
    }
    // A delegate from create is autoreleased, so this retain keeps it alive until the destructor's
    // release.
    engine::assignRetained(delegate_, delegate);
    return true;
}

void ZrCalLuaFunc::startWithTarget(engine::EngineNode* target) {
    EngineActionInstant::startWithTarget(target);
    execute();
}

void ZrCalLuaFunc::execute() {
    if (delegate_ == nullptr) {
        return;
    }
    // With no registered host the call is silently skipped, and the host's success flag is
    // dropped.
    if (ScriptHost* host = ScriptHost::registeredHost()) {
        host->executeZrLuaActionFunc(delegate_->targetHandle, delegate_->functionHandle);
    }
}

engine::EngineAction* ZrCalLuaFunc::copyWithZone() const {
    auto* copy = new ZrCalLuaFunc();
    if (delegate_ != nullptr) {
        copy->initWithLuaFuncDelegate(delegate_);
    }
    copy->setTag(tag_);
    return copy;
}

engine::EngineFiniteTimeAction* ZrCalLuaFunc::reverse() const {
    // copyWithZone returns a reference its caller owns; autoreleasing it here means callers of
    // reverse must not release the result.
    auto* copy = static_cast<ZrCalLuaFunc*>(copyWithZone());
    copy->autorelease();
    return copy;
}

}  // namespace velk
