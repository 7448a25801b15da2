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

    void setTitle(const std::string& title) { m_title = title; }
    void setMessage(const std::string& message) { m_message = message; }
    void setText(const std::string& text) { m_text = text; }
    void setPlaceholder(const std::string& placeholder) { m_placeholder = placeholder; }
    void setStyle(int style) { m_style = style; }
    void setKeyboardType(int keyboardType) { m_keyboardType = keyboardType; }
    void setTextAlignment(int textAlignment) { m_textAlignment = textAlignment; }
    void setFontSize(int fontSize) { m_fontSize = fontSize; }
    /// Appends one button; returns its title.
    std::string addButton(const std::string& title, int handle);

    /// Creates the host's dialog with every text, option and button, in the host's call order,
    /// and shows it. The box may be shown again or changed afterwards.
    void show();

    const std::string& getTitle() const { return m_title; }
    const std::string& getMessage() const { return m_message; }
    const std::string& getText() const { return m_text; }
    const std::string& getPlaceholder() const { return m_placeholder; }
    int getStyle() const { return m_style; }
    int getKeyboardType() const { return m_keyboardType; }
    int getTextAlignment() const { return m_textAlignment; }
    int getFontSize() const { return m_fontSize; }
    const std::vector<std::string>& getButtonTitles() const { return m_buttonTitles; }
    const std::vector<int>& getButtonHandles() const { return m_buttonHandles; }

  private:
    std::string m_title = "Title";
    std::string m_message = "Description";
    std::vector<std::string> m_buttonTitles;
    std::vector<int> m_buttonHandles;
    int m_style = STYLE_SINGLE_LINE_TEXT;
    int m_keyboardType = KEYBOARD_NORMAL;
    std::string m_placeholder = "Input";
    std::string m_text;
    int m_textAlignment = ALIGNMENT_LEFT;
    int m_fontSize = 0;
};
