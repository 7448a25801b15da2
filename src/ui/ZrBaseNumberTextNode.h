#pragma once

#include <string>

#include "engine/EngineGeometry.h"
#include "engine/EngineLabelBMFont.h"
#include "ui/ZrTextAlign.h"

namespace velk {

/// A number drawn with a bitmap font.
///
/// Numbers are printed with a chosen count of decimals ("%.2f" at start); whole numbers lose
/// their decimals and numbers within 2^-23 of zero print as "0". A script function may take
/// the formatting over (registerNumToStrFunc); when it fails or returns neither a string nor
/// a number the node shows an empty text.
///
/// The scale scripts see is the logical one; the engine scale is it times the size factor
/// (requested font size / the size the bitmap font was drawn at).
class ZrBaseNumberTextNode : public engine::EngineLabelBMFont {
  public:
    /// Numbers this close to a whole number count as whole.
    static constexpr float kEpsilon = 1.1920929e-7f;
    /// The bitmap font every font name and size maps to, as a resource name.
    static constexpr const char* kDefaultFntFile = "asset/fnt/testBFG.fnt";

    /// Autoreleased, or null when the font file cannot be loaded.
    static ZrBaseNumberTextNode* node(float number, const std::string& fontName, float fontSize);
    static ZrBaseNumberTextNode* node(float number, const engine::EngineSize& dimensions,
                                      ZrTextAlign align, const std::string& fontName,
                                      float fontSize);
    static ZrBaseNumberTextNode* node(float number, const engine::EngineSize& dimensions,
                                      ZrTextAlign align, const std::string& fntFile, float fontSize,
                                      float fntFontSize);

    ZrBaseNumberTextNode() = default;
    /// Releases the formatter's handles.
    ~ZrBaseNumberTextNode() override;

    void setScale(float scale) override;
    float getScale() const override { return logicalScale; }

    /// Default font file for the font, no dimensions, alignment ZrAlignTop.
    virtual bool initWithStringZr(float number, const std::string& fontName, float fontSize);
    /// The dimensions' width is the line width.
    virtual bool initWithStringZr(float number, const engine::EngineSize& dimensions,
                                  ZrTextAlign align, const std::string& fontName, float fontSize);
    /// With a font file drawn at fntFontSize: the size factor becomes fontSize / fntFontSize
    /// (it takes effect at the next setScale) and the dimensions are divided by it.
    virtual bool initWithStringZr(float number, const engine::EngineSize& dimensions,
                                  ZrTextAlign align, const std::string& fntFile, float fontSize,
                                  float fntFontSize);

    /// The number last shown.
    virtual float getTheNum() { return theNum; }
    /// Shows the number with the stored format, or first switches to `decimals` when >= 0.
    virtual void setTheNum(float number, int decimals = -1);

    /// Handles as the binding makes them; a formatter already set has its handles released.
    void registerNumToStrFunc(int targetHandle, int functionHandle);
    void unregisterNumToStrFunc();
    bool hasNumToStrFunc() const { return formatterFunction > 0; }

    /// Through the script formatter when one is set, else as the class comment says; `format`
    /// is a printf format taking one double (such as "%.2f").
    std::string convertNumberToStr(float number, const std::string& format);
    /// Switches the stored format to `decimals` first, then formats with it.
    std::string convertNumberToStr(float number, int decimals);
    /// "%.<decimals>f"; unchanged for the current count. Negative counts are refused.
    void setFormatByRemainnDigit(int decimals);
    int getDecimals() const { return decimals; }
    const std::string& getFormat() const { return format; }
    /// Full path of the bitmap font for a font and size: always the default font file.
    static std::string autoChooseFntFromFontAndSize(const std::string& fontName, float fontSize);

    const engine::EngineSize& getDimensions() const { return dimensions; }
    ZrTextAlign getTextAlign() const { return textAlign; }
    float getSizeFactor() const { return sizeFactor; }
    const std::string& getFontName() const { return fontName; }
    float getFontSize() const { return fontSize; }

  protected:
    /// Shows the number as setTheNum does, for subclasses that must bypass their override.
    void showNumber(float number, int decimals);

    engine::EngineSize dimensions;
    ZrTextAlign textAlign = ZrAlignTop;
    std::string bmFontFile;
    float bmFontSize = 0;
    float sizeFactor = 1.0f;
    float logicalScale = 1.0f;
    std::string fontName;
    float fontSize = 0;
    float theNum = 0;
    int decimals = 2;
    std::string format = "%.2f";
    int formatterTarget = -1000;
    int formatterFunction = -1000;

  private:
    std::string formatWithScript(float number);
    bool initLabel(float number, const std::string& fntFile, float lineWidth, int labelAlign);

    // One line per registration when the formatter fails, not one per frame of a roll.
    bool formatterFailureLogged = false;
};

}  // namespace velk
