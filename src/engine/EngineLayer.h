#pragma once

#include "engine/EngineKeypadDelegate.h"
#include "engine/EngineNode.h"
#include "engine/EngineTouchDelegate.h"

namespace engine {

/// A full-window node that can receive touches as a targeted handler of the touch dispatcher.
///
/// While touch reception is on and the layer is on the stage it is registered with the
/// dispatcher through registerWithTouchDispatcher(); subclasses override that to choose their
/// priority and swallowing. A script touch handler, when set, answers the touch callbacks.
/// Likewise, while keypad reception is on and the layer is on the stage, the back and menu keys
/// reach it through the keypad dispatcher, and its script keypad handler when set.
class EngineLayer : public EngineNode, public EngineTouchDelegate, public EngineKeypadDelegate {
  public:
    /// Touch phases as script touch handlers receive them.
    enum TouchPhase { kTouchBegan = 0, kTouchMoved = 1, kTouchEnded = 2, kTouchCancelled = 3 };

    static EngineLayer* node();
    ~EngineLayer() override;
    bool init() override;

    void onEnter() override;
    void onExit() override;

    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool enabled);
    /// Registers as a targeted handler with priority 0 that does not swallow.
    virtual void registerWithTouchDispatcher();

    /// A script function that receives (phase, x, y) of every touch; 0 removes it.
    void registerScriptTouchHandler(int handler);
    void unregisterScriptTouchHandler() { registerScriptTouchHandler(0); }
    int getScriptTouchHandler() const { return scriptTouchHandler_; }

    EngineObject* touchDelegateObject() override { return this; }
    bool touchBegan(EngineTouch* touch, EngineEvent* event) override;
    void touchMoved(EngineTouch* touch, EngineEvent* event) override;
    void touchEnded(EngineTouch* touch, EngineEvent* event) override;
    void touchCancelled(EngineTouch* touch, EngineEvent* event) override;

    // --- keypad
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setKeypadEnabled(bool enabled);
    /// A script function that receives "backClicked" or "menuClicked"; 0 removes it.
    void registerScriptKeypadHandler(int handler);
    void unregisterScriptKeypadHandler() { registerScriptKeypadHandler(0); }
    int getScriptKeypadHandler() const { return scriptKeypadHandler_; }

    EngineObject* keypadDelegateObject() override { return this; }
    void keyBackClicked() override;
    void keyMenuClicked() override;

  private:
    int callScript(TouchPhase phase, EngineTouch* touch);
    void callScriptKeypad(const char* key);

    bool touchEnabled_ = false;
    int scriptTouchHandler_ = 0;
    bool keypadEnabled_ = false;
    int scriptKeypadHandler_ = 0;
};

}  // namespace engine
