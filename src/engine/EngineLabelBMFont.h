#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineColor.h"
#include "engine/EngineNode.h"
#include "engine/EngineRGBAProtocol.h"

namespace engine {

class EngineBMFontConfiguration;
class EngineTexture;

/// A label drawn with a bitmap font (a .fnt file and its page images).
///
/// The glyphs are placed by EngineBMFontConfiguration::layoutString (kerning, line breaks at
/// "\n" and within the line width, three-way alignment left 0, centre 1, right 2) and drawn as
/// textured quads, one batch per page. The line width is in pixels of the font, as the layout
/// takes it (0: no wrapping). The content size is the text block in points (pixels divided by
/// the content scale factor); the anchor point is the centre.
///
/// Opacity follows the node alpha cascade, as for sprites: every draw sets it to the effective
/// alpha x 255 (truncated). The colour tints the glyphs.
class EngineLabelBMFont : public EngineNode, public EngineRGBAProtocol {
  public:
    /// Autoreleased, or null when the font file or one of its pages cannot be loaded.
    static EngineLabelBMFont* create(const std::string& text, const std::string& fntFile);
    static EngineLabelBMFont* create(const std::string& text, const std::string& fntFile,
                                     float lineWidth, int alignment);

    EngineLabelBMFont() = default;
    ~EngineLabelBMFont() override;
    virtual bool initWithString(const std::string& text, const std::string& fntFile,
                                float lineWidth = 0, int alignment = 0);

    virtual void setString(const std::string& text);
    virtual std::string getString() const { return string_; }
    void setLineWidth(float lineWidth);
    float getLineWidth() const { return lineWidth_; }
    void setAlignment(int alignment);
    int getAlignment() const { return alignment_; }
    const std::string& getFntFile() const { return fntFile_; }
    EngineBMFontConfiguration* getConfiguration() const { return configuration_; }
    /// Glyphs placed by the last layout (code points the font lacks are not counted).
    std::size_t getGlyphCount() const { return glyphCount_; }

    void setColor(const EngineColor3B& color) override { color_ = color; }
    EngineColor3B getColor() const override { return color_; }
    void setOpacity(uint8_t opacity) override { opacity_ = opacity; }
    uint8_t getOpacity() const override { return opacity_; }

    void draw() override;

  private:
    // The quads of one page: two triangles per glyph.
    struct Batch {
        EngineTexture* texture = nullptr;  // retained
        std::vector<float> vertices;
        std::vector<float> texCoords;
    };

    void relayout();
    void releaseBatches();

    std::string string_;
    std::string fntFile_;
    float lineWidth_ = 0;
    int alignment_ = 0;
    EngineBMFontConfiguration* configuration_ = nullptr;  // retained
    std::vector<Batch> batches_;
    std::size_t glyphCount_ = 0;
    EngineColor3B color_;
    uint8_t opacity_ = 255;
};

}  // namespace engine
