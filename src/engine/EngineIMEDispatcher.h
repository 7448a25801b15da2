#pragma once

#include <cstddef>
#include <functional>

namespace engine {

class EngineIMEDelegate;

/// Routes the host's text input to the one attached delegate and opens and closes the host's
/// input method (the on-screen keyboard, the desktop's text input) as delegates come and go.
class EngineIMEDispatcher {
  public:
    /// Opens (true) or closes (false) the host's input method.
    typedef std::function<void(bool open)> KeyboardHook;

    static EngineIMEDispatcher* sharedDispatcher();

    /// Makes the delegate the receiver and opens the input method; a delegate attached before
    /// is told that it lost it. False for null.
    bool attachDelegate(EngineIMEDelegate* delegate);
    /// Closes the input method when the delegate is the attached one; false otherwise.
    bool detachDelegate(EngineIMEDelegate* delegate);
    EngineIMEDelegate* getAttachedDelegate() const { return attached_; }

    // --- from the host
    /// Text typed or pasted (UTF-8); dropped when no delegate is attached.
    void dispatchInsertText(const char* text, std::size_t length);
    void dispatchDeleteBackward();
    /// The host closed its input method on its own: the delegate is detached.
    void dispatchKeyboardDidHide();

    /// Replaces how the input method is opened and closed; null restores the default, which
    /// asks the director's GL view (setIMEKeyboardState) when there is one.
    void setKeyboardHook(KeyboardHook hook) { hook_ = std::move(hook); }

  private:
    EngineIMEDispatcher() = default;
    void setKeyboard(bool open);

    EngineIMEDelegate* attached_ = nullptr;
    KeyboardHook hook_;
};

}  // namespace engine
