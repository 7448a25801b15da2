/*
 * Actions that take effect in a single update: they change a node's visibility or position, or
 * call a member function on an object. Each update ignores the progress it is given and applies
 * its whole effect again whenever it is called. The calling actions share one update, which ends
 * in the virtual execute; each variant overrides that to pass its own argument from its own
 * selector field. A copy made by copyWithZone is not autoreleased, so whoever asks for it owns the
 * reference and must release it.
 */
#include "engine/EngineInstantActions.h"

#include "engine/EngineLog.h"
#include "engine/EngineNode.h"

namespace engine {

// --- show, hide, place

EngineShow* EngineShow::create() {
    auto* a = new EngineShow();
    a->autorelease();
    return a;
}

EngineAction* EngineShow::copyWithZone() const {
    return new EngineShow();
}

// The inverse is a plain hide: the visibility the node had before is not recorded, so it cannot be
// restored.
EngineFiniteTimeAction* EngineShow::reverse() const {
    return EngineHide::create();
}

void EngineShow::update(float t) {
    (void)t;
    if (target_ != nullptr) {
        target_->setVisible(true);
    }
}

EngineHide* EngineHide::create() {
    auto* a = new EngineHide();
    a->autorelease();
    return a;
}

EngineAction* EngineHide::copyWithZone() const {
    return new EngineHide();
}

EngineFiniteTimeAction* EngineHide::reverse() const {
    return EngineShow::create();
}

void EngineHide::update(float t) {
    (void)t;
    if (target_ != nullptr) {
        target_->setVisible(false);
    }
}

EnginePlace* EnginePlace::create(const EnginePoint& position) {
    auto* a = new EnginePlace();
    return autoreleasedOrNull(a, a->initWithPosition(position));
}

bool EnginePlace::initWithPosition(const EnginePoint& position) {
    position_ = position;
    return true;
}

EngineAction* EnginePlace::copyWithZone() const {
    auto* a = new EnginePlace();
    a->initWithPosition(position_);
    return a;
}

void EnginePlace::update(float t) {
    (void)t;
    if (target_ != nullptr) {
        target_->setPosition(position_);
    }
}

// --- call function

EngineCallFunc* EngineCallFunc::create(EngineObject* selectorTarget,
                                       EngineSelectorCallFunc selector) {
    auto* a = new EngineCallFunc();
    return autoreleasedOrNull(a, a->initWithTarget(selectorTarget, selector));
}

// Setting null drops the retained receiver along the same path that replaces one.
EngineCallFunc::~EngineCallFunc() {
    setSelectorTarget(nullptr);
}

// Input is checked before anything is changed, so a refused call on an action already set up
// leaves its old receiver and selector in place.
bool EngineCallFunc::initWithTarget(EngineObject* selectorTarget, EngineSelectorCallFunc selector) {
    if (selectorTarget == nullptr || selector == nullptr) {
        engineLog("EngineCallFunc: %s: nothing to call",
                  selectorTarget == nullptr ? "null object" : "null selector");
        return false;
    }
    setSelectorTarget(selectorTarget);
    callFunc_ = selector;
    return true;
}

void EngineCallFunc::setSelectorTarget(EngineObject* selectorTarget) {
    assignRetained(selectorTarget_, selectorTarget);
}

// The copy retains the receiver for itself, so either action may be destroyed first.
EngineAction* EngineCallFunc::copyWithZone() const {
    auto* a = new EngineCallFunc();
    a->initWithTarget(selectorTarget_, callFunc_);
    return a;
}

// copyWithZone is virtual, so the variants below reverse to their own type, selector and argument
// without overriding this. The cast relies on each override returning a finite-time action.
EngineFiniteTimeAction* EngineCallFunc::reverse() const {
    auto* a = static_cast<EngineFiniteTimeAction*>(copyWithZone());
    a->autorelease();
    return a;
}

void EngineCallFunc::update(float t) {
    (void)t;
    // Last statement on purpose: the callback may stop this action or end its target.
    execute();
}

// An action that was never initialised holds two nulls and does nothing here.
void EngineCallFunc::execute() {
    if (selectorTarget_ != nullptr && callFunc_ != nullptr) {
        (selectorTarget_->*callFunc_)();
    }
}

EngineCallFuncN* EngineCallFuncN::create(EngineObject* selectorTarget,
                                         EngineSelectorCallFuncN selector) {
    auto* a = new EngineCallFuncN();
    return autoreleasedOrNull(a, a->initWithTarget(selectorTarget, selector));
}

// The selector type differs from the base version, so this hides that one instead of overriding
// it. The base selector stays null, which is why execute must be overridden too.
bool EngineCallFuncN::initWithTarget(EngineObject* selectorTarget,
                                     EngineSelectorCallFuncN selector) {
    if (selectorTarget == nullptr || selector == nullptr) {
        engineLog("EngineCallFuncN: %s: nothing to call",
                  selectorTarget == nullptr ? "null object" : "null selector");
        return false;
    }
    setSelectorTarget(selectorTarget);
    callFuncN_ = selector;
    return true;
}

EngineAction* EngineCallFuncN::copyWithZone() const {
    auto* a = new EngineCallFuncN();
    a->initWithTarget(selectorTarget_, callFuncN_);
    return a;
}

// Locals, not members, in the calls below: GCC 12's -fsanitize=vptr checks a stale register
// when a member-function pointer is called on a member with a member as its argument.
void EngineCallFuncN::execute() {
    EngineObject* receiver = selectorTarget_;
    EngineNode* node = target_;
    // Only the receiver and the selector are tested; the callback gets whatever target_ held, null
    // included.
    if (receiver != nullptr && callFuncN_ != nullptr) {
        (receiver->*callFuncN_)(node);
    }
}

EngineCallFuncO* EngineCallFuncO::create(EngineObject* selectorTarget,
                                         EngineSelectorCallFuncO selector, EngineObject* object) {
    auto* a = new EngineCallFuncO();
    return autoreleasedOrNull(a, a->initWithTarget(selectorTarget, selector, object));
}

// Releases the argument only; the base destructor runs next and drops the receiver.
EngineCallFuncO::~EngineCallFuncO() {
    if (object_ != nullptr) {
        object_->release();
    }
}

bool EngineCallFuncO::initWithTarget(EngineObject* selectorTarget, EngineSelectorCallFuncO selector,
                                     EngineObject* object) {
    if (selectorTarget == nullptr || selector == nullptr) {
        engineLog("EngineCallFuncO: %s: nothing to call",
                  selectorTarget == nullptr ? "null object" : "null selector");
        return false;
    }
    setSelectorTarget(selectorTarget);
    callFuncO_ = selector;
    // Null is accepted here and reaches the callback as null.
    assignRetained(object_, object);
    return true;
}

EngineAction* EngineCallFuncO::copyWithZone() const {
    auto* a = new EngineCallFuncO();
    a->initWithTarget(selectorTarget_, callFuncO_, object_);
    return a;
}

void EngineCallFuncO::execute() {
    EngineObject* receiver = selectorTarget_;
    EngineObject* object = object_;
    if (receiver != nullptr && callFuncO_ != nullptr) {
        (receiver->*callFuncO_)(object);
    }
}

}  // namespace engine
