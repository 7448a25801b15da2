/*
 * Connects a node to the touch and keypad dispatchers and passes their callbacks on to Lua
 * handlers. The enabled flags remember what was asked for; registration follows them in onEnter()
 * and onExit(), or at once when a setter runs while running_ is true. Touch callbacks go through
 * callScript() and key callbacks through callScriptKeypad(); both look up the script engine on
 * each call and do nothing without a handler or an engine.
 */
#include "engine/EngineLayer.h"

#include "engine/EngineDirector.h"
#include "engine/EngineKeypadDispatcher.h"
#include "engine/EngineScriptEngineManager.h"
#include "engine/EngineTouchDispatcher.h"

namespace engine {

EngineLayer* EngineLayer::node() {
    auto* layer = new EngineLayer();
    return autoreleasedOrNull(layer, layer->init());
}

EngineLayer::~EngineLayer() {
    EngineScriptEngineProtocol* script =
        EngineScriptEngineManager::sharedManager()->getScriptEngine();
    if (script != nullptr) {
        // Handler id 0 stands for none, so there is nothing to remove for it.
        for (int handler : {scriptTouchHandler_, scriptKeypadHandler_}) {
            if (handler != 0) {
                script->removeLuaHandler(handler);
            }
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
        // The call is virtual, so a subclass such as EngineMenu registers here with its own
        // priority and swallowing.
        registerWithTouchDispatcher();
    }
    if (keypadEnabled_) {
        EngineKeypadDispatcher::sharedDispatcher()->addDelegate(this);
    }
    EngineNode::onEnter();
}

void EngineLayer::onExit() {
    // The flag still tells whether there is a registration to undo, because the setter changes
    // flag and registration together while the layer runs.
    if (touchEnabled_) {
        EngineTouchDispatcher::sharedDispatcher()->removeDelegate(this);
    }
    if (keypadEnabled_) {
        EngineKeypadDispatcher::sharedDispatcher()->removeDelegate(this);
    }
    EngineNode::onExit();
}

void EngineLayer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) {
        return;
    }
    touchEnabled_ = enabled;
    // Off the stage just the flag changes and onEnter() acts on it later. Without this return, a
    // layer enabled before it enters would be registered here and again in onEnter().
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
    // The old handler is released before its id is overwritten. Passing 0 releases it and leaves
    // none set.
    if (scriptTouchHandler_ != 0 && script != nullptr) {
        script->removeLuaHandler(scriptTouchHandler_);
    }
    scriptTouchHandler_ = handler;
}

int EngineLayer::callScript(TouchPhase phase, EngineTouch* touch) {
    EngineScriptEngineProtocol* script =
        EngineScriptEngineManager::sharedManager()->getScriptEngine();
    // The 0 also serves as the answer for touchBegan(), so a layer without a handler does not
    // claim the touch.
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

// --- keypad

void EngineLayer::setKeypadEnabled(bool enabled) {
    if (enabled == keypadEnabled_) {
        return;
    }
    keypadEnabled_ = enabled;
    if (!running_) {
        return;
    }
    if (enabled) {
        EngineKeypadDispatcher::sharedDispatcher()->addDelegate(this);
    } else {
        EngineKeypadDispatcher::sharedDispatcher()->removeDelegate(this);
    }
}

void EngineLayer::registerScriptKeypadHandler(int handler) {
    EngineScriptEngineProtocol* script =
        EngineScriptEngineManager::sharedManager()->getScriptEngine();
    if (scriptKeypadHandler_ != 0 && script != nullptr) {
        script->removeLuaHandler(scriptKeypadHandler_);
    }
    scriptKeypadHandler_ = handler;
}

void EngineLayer::callScriptKeypad(const char* key) {
    EngineScriptEngineProtocol* script =
        EngineScriptEngineManager::sharedManager()->getScriptEngine();
    if (scriptKeypadHandler_ == 0 || script == nullptr) {
        return;
    }
    // Pushed after the checks above, so an early return leaves no stray value on the Lua stack;
    // the 1 below matches this one pushed argument.
    script->pushStringToLuaStack(key);
    script->executeFunctionByHandler(scriptKeypadHandler_, 1);
}

void EngineLayer::keyBackClicked() {
    callScriptKeypad("backClicked");
}

void EngineLayer::keyMenuClicked() {
    callScriptKeypad("menuClicked");
}

}  // namespace engine
