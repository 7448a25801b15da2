#pragma once

#include <cstddef>

namespace engine {

class EngineTextField;

/// Lets an owner watch a text field and refuse its changes. Each notification returns true
/// to refuse what it announces; the defaults refuse nothing.
class EngineTextFieldDelegate {
  public:
    virtual ~EngineTextFieldDelegate() = default;

    /// The field is about to take the input method.
    virtual bool onTextFieldAttachWithIME(EngineTextField* sender) {
        (void)sender;
        return false;
    }
    /// The field is about to give the input method up.
    virtual bool onTextFieldDetachWithIME(EngineTextField* sender) {
        (void)sender;
        return false;
    }
    /// Text from the input method is about to be inserted (a newline ends input).
    virtual bool onTextFieldInsertText(EngineTextField* sender, const char* text,
                                       std::size_t length) {
        (void)sender;
        (void)text;
        (void)length;
        return false;
    }
    /// The last character, `length` bytes at `deletedText`, is about to be deleted.
    virtual bool onTextFieldDeleteBackward(EngineTextField* sender, const char* deletedText,
                                           std::size_t length) {
        (void)sender;
        (void)deletedText;
        (void)length;
        return false;
    }
};

}  // namespace engine
