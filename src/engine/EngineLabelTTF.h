#pragma once

#include <string>

#include "engine/EngineGeometry.h"
#include "engine/EngineSprite.h"

namespace engine {

/// A label drawn with a system font: a sprite showing a texture of its own, rendered from the
/// text by EngineTexture::initWithString.
///
/// The font is a family name found through fontconfig or a font file; sizes and dimensions are
/// in points. Zero dimensions make the label as large as its text; given dimensions fix its
/// size, wrap the text within the width and place it by one of the nine alignment codes
/// (0x11 top left ... 0x33 middle centre, see EngineTextRasterizer). The text is drawn in the
/// label's colour. An empty text has no texture and a (0, 0, 0, 0) texture rectangle.
class EngineLabelTTF : public EngineSprite {
  public:
    /// Autoreleased, or null when the font cannot be found, the size is not valid or the text
    /// cannot be rendered.
    static EngineLabelTTF* create(const std::string& text, const std::string& fontName,
                                  float fontSize);
    static EngineLabelTTF* create(const std::string& text, const EngineSize& dimensions,
                                  int alignment, const std::string& fontName, float fontSize);

    EngineLabelTTF() = default;
    virtual bool initWithString(const std::string& text, const std::string& fontName,
                                float fontSize);
    virtual bool initWithString(const std::string& text, const EngineSize& dimensions,
                                int alignment, const std::string& fontName, float fontSize);

    /// Stores and renders the text (every call renders).
    virtual void setString(const std::string& text);
    virtual std::string getString() const { return string_; }

    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }
    const EngineSize& getDimensions() const { return dimensions_; }
    int getAlignment() const { return alignment_; }

  protected:
    /// Stores the text as the one shown and renders it with the label's font, dimensions and
    /// alignment. False (the label then shows nothing) when it cannot be rendered.
    bool applyString(const std::string& text);
    /// Renders the text into a new texture and shows it whole; an empty text leaves the label
    /// without texture. False when it cannot be rendered (the label then shows nothing).
    bool renderTexture(const std::string& text, const EngineSize& dimensions, int alignment);

  private:
    std::string string_;
    std::string fontName_;
    float fontSize_ = 0;
    EngineSize dimensions_;
    int alignment_ = 0x33;
};

}  // namespace engine
