#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

class EngineTextField;
class EngineTextFieldDelegate;

/// What a text field knows apart from its looks: the typed text, the placeholder shown while
/// nothing is typed, the character count and the delegate with its vetoes.
///
/// The owner shows texts through the display function and may route whole-text changes
/// (appends from the input method) through its own set-string function, so that subclasses
/// overriding it see every change.
class EngineTextFieldModel {
  public:
    typedef std::function<void(const std::string& shown)> DisplayFunc;
    typedef std::function<void(const std::string& text)> SetStringFunc;

    enum InsertResult {
        /// The text (up to a newline) was appended.
        kInserted,
        /// The delegate refused it, or it was empty.
        kRefused,
        /// It held a newline: what came before was appended and input should end.
        kEndOfInput,
    };

    void setSender(EngineTextField* sender) { sender_ = sender; }
    void setDisplayFunc(DisplayFunc display) { display_ = std::move(display); }
    void setSetStringFunc(SetStringFunc setString) { setString_ = std::move(setString); }
    void setDelegate(EngineTextFieldDelegate* delegate) { delegate_ = delegate; }
    EngineTextFieldDelegate* getDelegate() const { return delegate_; }

    /// Replaces the typed text and shows it, or the placeholder when it is empty.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// Replaces the placeholder; shown at once while nothing is typed.
    void setPlaceHolder(const std::string& placeHolder);
    const std::string& getPlaceHolder() const { return placeHolder_; }
    /// UTF-8 characters of the typed text.
    std::size_t getCharCount() const { return charCount_; }
    /// What the field shows now.
    const std::string& getShownText() const { return shown_; }

    /// Removes the last whole UTF-8 character unless the delegate refuses; true when removed.
    /// What is left goes through the set-string function; nothing left shows the placeholder.
    bool deleteBackward();
    /// Text from the input method: offered to the delegate, then the part before the first
    /// newline is appended (through the set-string function).
    InsertResult insertText(const std::string& text);
    /// Whether the delegate lets the field take or give up the input method.
    bool mayAttach() const;
    bool mayDetach() const;

  private:
    void show(const std::string& text);
    /// Through the owner's set-string function when there is one.
    void assign(const std::string& text);

    EngineTextField* sender_ = nullptr;
    EngineTextFieldDelegate* delegate_ = nullptr;
    DisplayFunc display_;
    SetStringFunc setString_;
    std::string text_;
    std::string placeHolder_;
    std::string shown_;
    std::size_t charCount_ = 0;
};

}  // namespace engine
