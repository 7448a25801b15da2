#pragma once

#include "engine/EngineNode.h"
#include "engine/EngineTouchDelegate.h"

namespace engine {

/// A full-window node that can receive touches as a targeted handler of the touch dispatcher.
///
/// While touch reception is on and the layer is on the stage it is registered with the
/// dispatcher through registerWithTouchDispatcher(); subclasses override that to choose their
/// priority and swallowing. A script touch handler, when set, answers the touch callbacks.
class EngineLayer : public EngineNode, public EngineTouchDelegate {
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

  private:
    int callScript(TouchPhase phase, EngineTouch* touch);

    bool touchEnabled_ = false;
    int scriptTouchHandler_ = 0;
};

}  // namespace engine
