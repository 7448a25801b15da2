#pragma once

#include <string>

#include "engine/EngineGeometry.h"
#include "engine/EngineTextField.h"
#include "ui/ZrTextAlign.h"

namespace velk {

class ZrEvent;

/// An editable system-font text that opens the platform's input method when touched.
///
/// It listens for "TOUCH_EVENT_DOWN" on its own dispatcher while input is enabled (from its
/// initialisation on). It shows the typed text, or the placeholder while nothing is typed;
/// getString() is the typed text, getStringFromLabel() what is on screen. deleteBackward
/// removes the last whole UTF-8 character.
class ZrInputTextNode : public engine::EngineTextField {
  public:
    /// Autoreleased with an empty text and the placeholder, or null when the label cannot be
    /// initialised.
    static ZrInputTextNode* node(const char* placeHolder, const std::string& fontName,
                                 float fontSize);
    static ZrInputTextNode* node(const char* placeHolder, const engine::EngineSize& dimensions,
                                 ZrTextAlign align, const std::string& fontName, float fontSize);

    /// Disables input: the listener goes and the input method is left.
    ~ZrInputTextNode() override;

    /// Shows the text as ZrTextNode does (without typing it), then enables input.
    virtual bool initWithString(const std::string& text, const std::string& fontName,
                                float fontSize) override;
    virtual bool initWithString(const std::string& text, const engine::EngineSize& dimensions,
                                ZrTextAlign align, const std::string& fontName,
                                float fontSize) override;
    /// Stores the placeholder and shows it.
    bool initWithPlaceHolder(const std::string& placeHolder, const std::string& fontName,
                             float fontSize) override;
    bool initWithPlaceHolder(const std::string& placeHolder, const engine::EngineSize& dimensions,
                             ZrTextAlign align, const std::string& fontName,
                             float fontSize) override;

    /// Replaces the typed text (null: empty) and shows it, or the placeholder when empty.
    void setString(const std::string& text) override;
    void setString(const char* text);
    /// The typed text.
    std::string getString() const override { return EngineTextField::getString(); }
    /// Null counts as empty.
    void setPlaceHolder(const std::string& placeHolder) override;
    void setPlaceHolder(const char* placeHolder);
    /// Shows a text without typing it; always renders.
    void setStringToLabel(const std::string& text);
    /// What is on screen.
    std::string getStringFromLabel() const { return EngineLabelTTF::getString(); }
    void deleteBackward() override;

    void setIsInputEnable(bool enable);
    bool getIsInputEnable() const { return isInputEnable; }
    ZrTextAlign getTextAlignment() const { return textAlign; }
    int getImageAlignment() const { return imageAlign; }

    /// The touch handler: takes the input method.
    void onTouchDownText(ZrEvent* event);

  protected:
    int imageAlign = 0x33;
    ZrTextAlign textAlign = 33;
    bool isInputEnable = false;
};

}  // namespace velk
