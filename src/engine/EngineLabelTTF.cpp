/*
 * Shows text by rendering it into a texture and handing that to the sprite it derives from.
 * Initialisation checks and stores the font, size, dimensions and alignment, then renders; later
 * text changes take the same rendering path with those stored values. A failed rendering clears
 * the sprite, so it does not go on showing the previous text.
 */
#include "engine/EngineLabelTTF.h"

#include "engine/EngineLog.h"
#include "engine/EngineTextRasterizer.h"
#include "engine/EngineTexture.h"

namespace engine {

EngineLabelTTF* EngineLabelTTF::create(const std::string& text, const std::string& fontName,
                                       float fontSize) {
    auto* label = new EngineLabelTTF();
    return autoreleasedOrNull(label, label->initWithString(text, fontName, fontSize));
}

EngineLabelTTF* EngineLabelTTF::create(const std::string& text, const EngineSize& dimensions,
                                       int alignment, const std::string& fontName, float fontSize) {
    auto* label = new EngineLabelTTF();
    return autoreleasedOrNull(
        label, label->initWithString(text, dimensions, alignment, fontName, fontSize));
}

bool EngineLabelTTF::initWithString(const std::string& text, const std::string& fontName,
                                    float fontSize) {
    return initWithString(text, EngineSize(), EngineTextRasterizer::kAlignCenter, fontName,
                          fontSize);
}

bool EngineLabelTTF::initWithString(const std::string& text, const EngineSize& dimensions,
                                    int alignment, const std::string& fontName, float fontSize) {
    if (!initWithTexture(nullptr, EngineRect())) {
        return false;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(fontSize > 0) || fontSize > EngineTextRasterizer::kMaxFontSize) {
        engineLog("EngineLabelTTF: %s: font size %g is not valid", fontName.c_str(),
                  static_cast<double>(fontSize));
        return false;
    }
    // An empty text renders nothing, so the font is checked here (the rasteriser logs why).
    if (EngineTextRasterizer::sharedRasterizer()->resolveFontPath(fontName).empty()) {
        return false;
    }
    fontName_ = fontName;
    fontSize_ = fontSize;
    // Each side is clamped on its own: (-5, 40) becomes (0, 40), which still counts as given
    // dimensions when rendering.
    dimensions_ = EngineSize(dimensions.width > 0 ? dimensions.width : 0,
                             dimensions.height > 0 ? dimensions.height : 0);
    alignment_ = alignment;
    return applyString(text);
}

// The result is dropped: after a failed rendering getString() returns the new text although
// nothing is shown.
void EngineLabelTTF::setString(const std::string& text) {
    applyString(text);
}

bool EngineLabelTTF::applyString(const std::string& text) {
    string_ = text;
    return renderTexture(text, dimensions_, alignment_);
}

bool EngineLabelTTF::renderTexture(const std::string& text, const EngineSize& dimensions,
                                   int alignment) {
    if (text.empty()) {
        setTexture(nullptr);
        setTextureRect(EngineRect());
        return true;
    }
    auto* texture = new EngineTexture();
    // One positive side is enough to choose the overload that takes dimensions and alignment; with
    // both at 0 the alignment plays no part.
    bool ok = dimensions.width > 0 || dimensions.height > 0
                  ? texture->initWithString(text, dimensions, alignment, fontName_, fontSize_)
                  : texture->initWithString(text, fontName_, fontSize_);
    if (ok) {
        setTexture(texture);  // the label keeps its own reference
        // The rectangle covers the texture's whole content size, so the sprite follows the size of
        // the new text.
        setTextureRect(EngineRect(EnginePoint(), texture->getContentSize()));
    } else {
        setTexture(nullptr);
        setTextureRect(EngineRect());
    }
    // Gives up the reference that came with new, on success and failure alike. It comes last
    // because the texture's content size is read above.
    texture->release();
    return ok;
}

}  // namespace engine
