#pragma once

#include <string>

namespace engine {

/// Receives the text typed through the host's input method while it is attached.
///
/// At most one delegate is attached at a time (see EngineIMEDispatcher). A delegate that is
/// destroyed while attached is detached first, so the host never types into freed memory.
class EngineIMEDelegate {
  public:
    EngineIMEDelegate() = default;
    EngineIMEDelegate(const EngineIMEDelegate&) = delete;
    EngineIMEDelegate& operator=(const EngineIMEDelegate&) = delete;
    virtual ~EngineIMEDelegate();

    /// Text from the host, UTF-8; may hold a newline (the return key).
    virtual void insertText(const std::string& text) = 0;
    /// The host's backspace.
    virtual void deleteBackward() = 0;
    /// Called after the delegate lost the input method: another delegate took it, it was
    /// detached, or the host closed its input.
    virtual void didDetachWithIME() {}

    bool isAttachedWithIME() const;
};

}  // namespace engine
