#include "framework/AbstractPopup.h"

#include "engine/EngineTouchDispatcher.h"

namespace velk {

bool AbstractPopup::init() {
    return engine::EngineLayer::init();
}

void AbstractPopup::closePopup(engine::EngineObject* /*sender*/) {
    // The listener usually ends the popup's last owners; it must outlive this call.
    retain();
    if (closeTarget != nullptr && closeSelector != nullptr) {
        (closeTarget->*closeSelector)(this);
    } else {
        removeFromParentAndCleanup(true);
    }
    release();
}

void AbstractPopup::setCloseListener(engine::EngineObject* target,
                                     engine::EngineSelectorCallFuncO selector) {
    closeTarget = target;
    closeSelector = selector;
}

void AbstractPopup::removeFromParentAndCleanup(bool cleanup) {
    // The parent's removeChild is virtual: a PopupLayer updates its stack there.
    engine::EngineNode::removeFromParentAndCleanup(cleanup);
}

void AbstractPopup::onEnter() {
    setTouchEnabled(true);
    engine::EngineLayer::onEnter();
}

void AbstractPopup::registerWithTouchDispatcher() {
    engine::EngineTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                           true);
}

bool AbstractPopup::touchBegan(engine::EngineTouch* /*touch*/, engine::EngineEvent* /*event*/) {
    return true;
}

}  // namespace velk
