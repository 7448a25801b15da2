/*
 * Holds the typed text and decides what is shown, asking the delegate before each input change.
 * Edits from the input method build the complete new text and pass it to assign, which takes it
 * through the owner's function and back into setString.
 */
#include "engine/EngineTextFieldModel.h"

#include "engine/EngineTextFieldDelegate.h"
#include "engine/EngineUTF8.h"

namespace engine {

void EngineTextFieldModel::show(const std::string& text) {
    shown_ = text;
    if (display_) {
        display_(shown_);
    }
}

void EngineTextFieldModel::assign(const std::string& text) {
    if (setString_) {
        setString_(text);
    } else {
        setString(text);
    }
}

void EngineTextFieldModel::setString(const std::string& text) {
    text_ = text;
    charCount_ = EngineUTF8::characterCount(text_);
    show(text_.empty() ? placeHolder_ : text_);
}

void EngineTextFieldModel::setPlaceHolder(const std::string& placeHolder) {
    placeHolder_ = placeHolder;
    if (text_.empty()) {
        show(placeHolder_);
    }
}

bool EngineTextFieldModel::deleteBackward() {
    if (text_.empty()) {
        return false;
    }
    const std::size_t length = EngineUTF8::lastCharacterLength(text_);
    // Cuts at a character boundary: for "aé", 3 bytes with a last character of 2, the cut is at 1
    // and "a" remains.
    const std::size_t at = text_.size() - length;
    if (delegate_ != nullptr &&
        delegate_->onTextFieldDeleteBackward(sender_, text_.data() + at, length)) {
        return false;
    }
    // Removing the only character clears the state here directly, without calling the set-string
    // function.
    if (at == 0) {
        text_.clear();
        charCount_ = 0;
        show(placeHolder_);
    } else {
        assign(text_.substr(0, at));
    }
    return true;
}

EngineTextFieldModel::InsertResult EngineTextFieldModel::insertText(const std::string& text) {
    if (text.empty() || (delegate_ != nullptr &&
                         delegate_->onTextFieldInsertText(sender_, text.data(), text.size()))) {
        return kRefused;
    }
    const std::size_t newline = text.find('\n');
    // Without a newline the position is npos and substr takes everything. "ab\ncd" appends "ab",
    // drops "cd" and returns kEndOfInput.
    const std::string append = text.substr(0, newline);
    if (!append.empty()) {
        assign(text_ + append);
    }
    return newline == std::string::npos ? kInserted : kEndOfInput;
}

bool EngineTextFieldModel::mayAttach() const {
    // The delegate returns true to refuse, hence the negation; without a delegate attaching is
    // allowed.
    return delegate_ == nullptr || !delegate_->onTextFieldAttachWithIME(sender_);
}

bool EngineTextFieldModel::mayDetach() const {
    return delegate_ == nullptr || !delegate_->onTextFieldDetachWithIME(sender_);
}

}  // namespace engine
