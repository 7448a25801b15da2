#pragma once

namespace engine {

class EngineObject;

/// Receives the device keys. Delegates are engine objects (usually layers): the keypad
/// dispatcher keeps the object returned by keypadDelegateObject() retained while registered.
class EngineKeypadDelegate {
  public:
    virtual ~EngineKeypadDelegate() = default;

    /// The engine object that carries this delegate (normally `this`); must not be null.
    virtual EngineObject* keypadDelegateObject() = 0;

    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace engine
