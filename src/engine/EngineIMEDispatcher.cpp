/*
 * Keeps track of the one delegate that receives typed text and opens or closes the host's keyboard
 * to match. Host events go straight to the attached delegate and are dropped when there is none.
 */
#include "engine/EngineIMEDispatcher.h"

#include <string>

#include "engine/EngineDirector.h"
#include "engine/EngineGLView.h"
#include "engine/EngineIMEDelegate.h"

namespace engine {

EngineIMEDelegate::~EngineIMEDelegate() {
    EngineIMEDispatcher* dispatcher = EngineIMEDispatcher::sharedDispatcher();
    if (dispatcher->getAttachedDelegate() == this) {
        // No didDetachWithIME: the object is half destroyed.
        dispatcher->detachDelegate(this);
    }
}

bool EngineIMEDelegate::isAttachedWithIME() const {
    return EngineIMEDispatcher::sharedDispatcher()->getAttachedDelegate() == this;
}

EngineIMEDispatcher* EngineIMEDispatcher::sharedDispatcher() {
    // Never deleted, so a delegate destroyed during process exit can still reach it from its
    // destructor.
    static auto* dispatcher = new EngineIMEDispatcher();
    return dispatcher;
}

void EngineIMEDispatcher::setKeyboard(bool open) {
    // A hook replaces the GL view entirely; the view is not asked as well.
    if (hook_) {
        hook_(open);
        return;
    }
    if (EngineGLView* view = EngineDirector::sharedDirector()->getOpenGLView()) {
        view->setIMEKeyboardState(open);
    }
}

bool EngineIMEDispatcher::attachDelegate(EngineIMEDelegate* delegate) {
    if (delegate == nullptr) {
        return false;
    }
    EngineIMEDelegate* previous = attached_;
    // Switched before the callback, so the previous delegate already sees itself as detached.
    // Attaching the same delegate again notifies nobody but reopens the keyboard.
    attached_ = delegate;
    if (previous != nullptr && previous != delegate) {
        previous->didDetachWithIME();
    }
    setKeyboard(true);
    return true;
}

bool EngineIMEDispatcher::detachDelegate(EngineIMEDelegate* delegate) {
    if (delegate == nullptr || delegate != attached_) {
        return false;
    }
    attached_ = nullptr;
    setKeyboard(false);
    return true;
}

void EngineIMEDispatcher::dispatchInsertText(const char* text, std::size_t length) {
    if (attached_ != nullptr && text != nullptr && length > 0) {
        attached_->insertText(std::string(text, length));
    }
}

void EngineIMEDispatcher::dispatchDeleteBackward() {
    if (attached_ != nullptr) {
        attached_->deleteBackward();
    }
}

void EngineIMEDispatcher::dispatchKeyboardDidHide() {
    EngineIMEDelegate* delegate = attached_;
    if (delegate != nullptr) {
        // Cleared first, so that a delegate attaching itself again inside the callback stays
        // attached. The host has already closed its input, so setKeyboard is not called.
        attached_ = nullptr;
        delegate->didDetachWithIME();
    }
}

}  // namespace engine
