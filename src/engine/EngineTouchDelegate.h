#pragma once

namespace engine {

class EngineEvent;
class EngineObject;
class EngineTouch;

/// A targeted (single-touch) handler of the touch dispatcher.
///
/// A handler that claims a touch in touchBegan receives that touch's moves and its end or
/// cancel. Handlers are engine objects (usually layers): the dispatcher keeps the object
/// returned by touchDelegateObject() retained while the handler is registered.
class EngineTouchDelegate {
  public:
    virtual ~EngineTouchDelegate() = default;

    /// The engine object that carries this handler (normally `this`); must not be null.
    virtual EngineObject* touchDelegateObject() = 0;

    /// True claims the touch.
    virtual bool touchBegan(EngineTouch* touch, EngineEvent* event) {
        (void)touch;
        (void)event;
        return false;
    }
    virtual void touchMoved(EngineTouch* touch, EngineEvent* event) {
        (void)touch;
        (void)event;
    }
    virtual void touchEnded(EngineTouch* touch, EngineEvent* event) {
        (void)touch;
        (void)event;
    }
    virtual void touchCancelled(EngineTouch* touch, EngineEvent* event) {
        (void)touch;
        (void)event;
    }
};

}  // namespace engine
