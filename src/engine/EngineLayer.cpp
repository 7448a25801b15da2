#include "engine/EngineLayer.h"

#include "engine/EngineDirector.h"
#include "engine/EngineScriptEngineManager.h"
#include "engine/EngineTouchDispatcher.h"

namespace engine {

EngineLayer* EngineLayer::node() {
    auto* layer = new EngineLayer();
    return autoreleasedOrNull(layer, layer->init());
}

EngineLayer::~EngineLayer() {
    if (scriptTouchHandler_ != 0) {
        if (EngineScriptEngineProtocol* script =
                EngineScriptEngineManager::sharedManager()->getScriptEngine()) {
            script->removeLuaHandler(scriptTouchHandler_);
        }
    }
}

bool EngineLayer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(EnginePoint(0.5f, 0.5f));
    setContentSize(EngineDirector::sharedDirector()->getWinSize());
    return true;
}

void EngineLayer::onEnter() {
    if (touchEnabled_) {
        registerWithTouchDispatcher();
    }
    EngineNode::onEnter();
}

void EngineLayer::onExit() {
    if (touchEnabled_) {
        EngineTouchDispatcher::sharedDispatcher()->removeDelegate(this);
    }
    EngineNode::onExit();
}

void EngineLayer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) {
        return;
    }
    touchEnabled_ = enabled;
    if (!running_) {
        return;
    }
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        EngineTouchDispatcher::sharedDispatcher()->removeDelegate(this);
    }
}

void EngineLayer::registerWithTouchDispatcher() {
    EngineTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, 0, false);
}

void EngineLayer::registerScriptTouchHandler(int handler) {
    EngineScriptEngineProtocol* script =
        EngineScriptEngineManager::sharedManager()->getScriptEngine();
    if (scriptTouchHandler_ != 0 && script != nullptr) {
        script->removeLuaHandler(scriptTouchHandler_);
    }
    scriptTouchHandler_ = handler;
}

int EngineLayer::callScript(TouchPhase phase, EngineTouch* touch) {
    EngineScriptEngineProtocol* script =
        EngineScriptEngineManager::sharedManager()->getScriptEngine();
    if (scriptTouchHandler_ == 0 || script == nullptr) {
        return 0;
    }
    return script->executeTouchEvent(scriptTouchHandler_, phase, touch);
}

bool EngineLayer::touchBegan(EngineTouch* touch, EngineEvent*) {
    return callScript(kTouchBegan, touch) != 0;
}

void EngineLayer::touchMoved(EngineTouch* touch, EngineEvent*) {
    callScript(kTouchMoved, touch);
}

void EngineLayer::touchEnded(EngineTouch* touch, EngineEvent*) {
    callScript(kTouchEnded, touch);
}

void EngineLayer::touchCancelled(EngineTouch* touch, EngineEvent*) {
    callScript(kTouchCancelled, touch);
}

}  // namespace engine
