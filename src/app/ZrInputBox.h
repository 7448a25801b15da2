#pragma once

#include <string>
#include <vector>

#include "engine/EngineObject.h"

/// A text-input dialog: its texts, options and buttons are collected here and handed to the
/// host by show(). Button handles are script registry handlers; the host calls them back with
/// the entered text (nativeExecuteFunctionByHandlerWithString).
class ZrInputBox : public engine::EngineObject {
  public:
    static constexpr int STYLE_SINGLE_LINE_TEXT = 1;
    static constexpr int STYLE_PASSWORD = 2;
    static constexpr int STYLE_MULTI_LINE_TEXT = 3;
    static constexpr int KEYBOARD_NORMAL = 1;
    static constexpr int KEYBOARD_EMAIL = 2;
    static constexpr int KEYBOARD_URL = 3;
    static constexpr int KEYBOARD_NUMBER = 4;
    static constexpr int ALIGNMENT_LEFT = 1;
    static constexpr int ALIGNMENT_RIGHT = 2;
    static constexpr int ALIGNMENT_CENTER = 3;

    ZrInputBox() = default;

    void setTitle(const std::string& title) { title_ = title; }
    void setMessage(const std::string& message) { message_ = message; }
    void setText(const std::string& text) { text_ = text; }
    void setPlaceholder(const std::string& placeholder) { placeholder_ = placeholder; }
    void setStyle(int style) { style_ = style; }
    void setKeyboardType(int keyboardType) { keyboardType_ = keyboardType; }
    void setTextAlignment(int textAlignment) { textAlignment_ = textAlignment; }
    void setFontSize(int fontSize) { fontSize_ = fontSize; }
    /// Appends one button; returns its title.
    std::string addButton(const std::string& title, int handle);

    /// Creates the host's dialog with every text, option and button, in the host's call order,
    /// and shows it. The box may be shown again or changed afterwards.
    void show();

    const std::string& getTitle() const { return title_; }
    const std::string& getMessage() const { return message_; }
    const std::string& getText() const { return text_; }
    const std::string& getPlaceholder() const { return placeholder_; }
    int getStyle() const { return style_; }
    int getKeyboardType() const { return keyboardType_; }
    int getTextAlignment() const { return textAlignment_; }
    int getFontSize() const { return fontSize_; }
    const std::vector<std::string>& getButtonTitles() const { return buttonTitles_; }
    const std::vector<int>& getButtonHandles() const { return buttonHandles_; }

  private:
    std::string title_ = "Title";
    std::string message_ = "Description";
    std::vector<std::string> buttonTitles_;
    std::vector<int> buttonHandles_;
    int style_ = STYLE_SINGLE_LINE_TEXT;
    int keyboardType_ = KEYBOARD_NORMAL;
    std::string placeholder_ = "Input";
    std::string text_;
    int textAlignment_ = ALIGNMENT_LEFT;
    int fontSize_ = 0;
};
