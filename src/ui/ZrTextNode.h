#pragma once

#include <string>

#include "engine/EngineGeometry.h"
#include "engine/EngineLabelTTF.h"
#include "ui/ZrTextAlign.h"

namespace velk {

/// A static system-font text with a nine-way alignment code (see ZrTextAlign).
///
/// Setting the text it already shows renders nothing; an empty text holds no texture. Text
/// that is not valid UTF-8 is shown with U+FFFD for each bad sequence, after a log line.
class ZrTextNode : public engine::EngineLabelTTF {
  public:
    /// Autoreleased, or null when the label cannot be initialised (unknown font, bad size).
    static ZrTextNode* node(const std::string& text, const std::string& fontName, float fontSize);
    static ZrTextNode* node(const std::string& text, const engine::EngineSize& dimensions,
                            ZrTextAlign align, const std::string& fontName, float fontSize);

    /// The font name as handed to the renderer (unchanged: fontconfig resolves it).
    static std::string convertFontName(const std::string& fontName) { return fontName; }

    bool initWithString(const std::string& text, const std::string& fontName,
                        float fontSize) override;
    /// `align` is a ZrTextAlign code; it places the text inside non-zero dimensions.
    bool initWithString(const std::string& text, const engine::EngineSize& dimensions,
                        ZrTextAlign align, const std::string& fontName, float fontSize) override;

    /// Renders only when the text differs from the one shown.
    void setString(const std::string& text) override;
    /// A null text changes nothing.
    void setString(const char* text);
    std::string getString() const override { return EngineLabelTTF::getString(); }
    ZrTextAlign getTextAlignment() const { return textAlign; }
    /// The engine's nine-way code the text is rendered with.
    int getImageAlignment() const { return imageAlign; }

  protected:
    int imageAlign = 0x33;
    ZrTextAlign textAlign = ZrAlignCenter;
};

}  // namespace velk
