// Bitmap font descriptions (.fnt text) from outside: parse, read every glyph and kerning pair
// and lay out texts with every alignment, with and without a line width.
#include <cstdint>
#include <string>

#include "FuzzSupport_private.h"
#include "engine/EngineBMFontConfiguration.h"

namespace {

void layOut(const engine::EngineBMFontConfiguration& font, const std::string& text,
            int alignmentStep) {
    // A step of 1 tries alignments 0, 1, 2 and 3; a step of 2 tries only 0 and 2, which keeps the
    // second, arbitrary text cheaper.
    for (int alignment = 0; alignment <= 3; alignment += alignmentStep) {
        for (float width : {0.0f, 1.0f, 37.5f}) {
            // Declared inside the loop so that no glyphs or line widths carry over from the
            // previous combination.
            engine::EngineBMFontConfiguration::TextLayout layout;
            font.layoutString(text, width, alignment, layout);
            zrfuzz::check(layout.height >= 0, "a layout has no negative height");
            for (const auto& placed : layout.glyphs) {
                zrfuzz::check(placed.glyph != nullptr, "placed glyphs exist");
                zrfuzz::check(
                    placed.line >= 0 && placed.line < static_cast<int>(layout.lineWidths.size()),
                    "placed glyphs are on a line");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto* font = new engine::EngineBMFontConfiguration();
    if (font->initWithText(text, "fonts/", "<fuzz>")) {
        zrfuzz::check(font->getLineHeight() > 0, "an accepted font has a line height");
        zrfuzz::check(!font->getPages().empty(), "an accepted font has a page");
        std::string sample = "Hello, world\n\ttabs \r\n";
        for (const auto& entry : font->getChars()) {
            // Compares addresses: the lookup has to return the stored entry itself, not an equal
            // copy.
            zrfuzz::check(font->getChar(entry.first) == &entry.second, "glyphs are found by id");
            (void)font->getPageFile(entry.second.page);
            (void)font->getKerning(entry.first, entry.first);
            // Adds the font's own ASCII glyphs so that the layout meets characters it can place.
            // Ids from 0x80 up would need several UTF-8 bytes, and 0 is left out; the sample stops
            // growing at 256 bytes.
            if (sample.size() < 256 && entry.first > 0 && entry.first < 0x80) {
                sample += static_cast<char>(entry.first);
            }
        }
        layOut(*font, sample, 1);
        // The description itself as a text: any bytes, broken UTF-8 included.
        layOut(*font, text.substr(0, 512), 2);
    }
    // Reached for accepted and rejected descriptions alike, so the reference from new is given
    // back on both paths.
    font->release();
    zrfuzz::endOfInput();
    return 0;
}
