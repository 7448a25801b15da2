/*
 * Keeps an object and one of its member functions together for a later call. The three holders
 * differ only in the argument they pass on. Construction takes a reference to the object and
 * destruction gives it back, so the object outlives the holder's use of it. An object that in turn
 * retains its holder therefore stays alive until one of the two lets go.
 */
#include "script/FuncCallFuncDelegate.h"

namespace {
// Returns the object it was given, so that a create function can construct and hand over in one
// expression.
template <typename T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// Must stay paired with releaseIfAny: a holder may be built with a null object, and both then do
// nothing.
void retainIfAny(engine::EngineObject* object) {
    if (object != nullptr) {
        object->retain();
    }
}

void releaseIfAny(engine::EngineObject* object) {
    if (object != nullptr) {
        object->release();
    }
}
}  // namespace

FuncCallFuncDelegate::FuncCallFuncDelegate(engine::EngineObject* object,
                                           engine::EngineSelectorCallFunc selector)
    : object_(object), selector_(selector) {
    retainIfAny(object_);
}

FuncCallFuncDelegate* FuncCallFuncDelegate::create(engine::EngineObject* object,
                                                   engine::EngineSelectorCallFunc selector) {
    // The caller has to retain the result to keep it beyond the autorelease pool.
    return autoreleased(new FuncCallFuncDelegate(object, selector));
}

FuncCallFuncDelegate::~FuncCallFuncDelegate() {
    releaseIfAny(object_);
}

void FuncCallFuncDelegate::doCallback() {
    // Both are tested because calling through a null object or a null member pointer is undefined.
    if (object_ != nullptr && selector_ != nullptr) {
        (object_->*selector_)();
    }
}

FuncCallFuncNDelegate::FuncCallFuncNDelegate(engine::EngineObject* object,
                                             engine::EngineSelectorCallFuncN selector)
    : object_(object), selector_(selector) {
    retainIfAny(object_);
}

FuncCallFuncNDelegate* FuncCallFuncNDelegate::create(engine::EngineObject* object,
                                                     engine::EngineSelectorCallFuncN selector) {
    return autoreleased(new FuncCallFuncNDelegate(object, selector));
}

FuncCallFuncNDelegate::~FuncCallFuncNDelegate() {
    releaseIfAny(object_);
}

void FuncCallFuncNDelegate::doCallback(engine::EngineNode* node) {
    // The node is only passed through; the holder takes no reference to it.
    if (object_ != nullptr && selector_ != nullptr) {
        (object_->*selector_)(node);
    }
}

FuncCallFuncODelegate::FuncCallFuncODelegate(engine::EngineObject* object,
                                             engine::EngineSelectorCallFuncO selector)
    : object_(object), selector_(selector) {
    retainIfAny(object_);
}

FuncCallFuncODelegate* FuncCallFuncODelegate::create(engine::EngineObject* object,
                                                     engine::EngineSelectorCallFuncO selector) {
    return autoreleased(new FuncCallFuncODelegate(object, selector));
}

FuncCallFuncODelegate::~FuncCallFuncODelegate() {
    releaseIfAny(object_);
}

void FuncCallFuncODelegate::doCallback(engine::EngineObject* argument) {
    if (object_ != nullptr && selector_ != nullptr) {
        (object_->*selector_)(argument);
    }
}
