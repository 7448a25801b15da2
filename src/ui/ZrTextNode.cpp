/*
 * Builds text nodes and changes their text on top of the engine's label. Both factories allocate a
 * node and run an initialiser, the short one forwarding to the full one. Initial and changed text
 * pass the same UTF-8 check before reaching the base class.
 */
#include "ui/ZrTextNode.h"

#include "ui/ZrTextNodeUtf8_private.h"

namespace velk {

ZrTextNode* ZrTextNode::node(const std::string& text, const std::string& fontName, float fontSize) {
    auto* node = new ZrTextNode();
    return engine::autoreleasedOrNull(node, node->initWithString(text, fontName, fontSize));
}

ZrTextNode* ZrTextNode::node(const std::string& text, const engine::EngineSize& dimensions,
                             ZrTextAlign align, const std::string& fontName, float fontSize) {
    auto* node = new ZrTextNode();
    return engine::autoreleasedOrNull(
        node, node->initWithString(text, dimensions, align, fontName, fontSize));
}

bool ZrTextNode::initWithString(const std::string& text, const std::string& fontName,
                                float fontSize) {
    return initWithString(text, engine::EngineSize(), ZrAlignCenter, fontName, fontSize);
}

bool ZrTextNode::initWithString(const std::string& text, const engine::EngineSize& dimensions,
                                ZrTextAlign align, const std::string& fontName, float fontSize) {
    // Keeps the code as given beside the converted one: for 0, getTextAlignment returns 0 and
    // getImageAlignment returns 0x11.
    textAlign = align;
    imageAlign = zrTextAlignToImageAlign(align);
    // The result is ignored on purpose: malformed text costs a log line but does not stop the
    // node.
    zrCheckTextUtf8(text, "ZrTextNode");
    // The first text is placed by the node's own code too, not centred until the next change.
    return EngineLabelTTF::initWithString(text, dimensions, imageAlign, convertFontName(fontName),
                                          fontSize);
}

void ZrTextNode::setString(const std::string& text) {
    if (text == getString()) {
        return;
    }
    zrCheckTextUtf8(text, "ZrTextNode");
    applyString(text);
}

void ZrTextNode::setString(const char* text) {
    if (text != nullptr) {
        // The explicit std::string selects the other overload; passing the pointer on would call
        // this one again.
        setString(std::string(text));
    }
}

}  // namespace velk
