#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/EngineGeometry.h"
#include "engine/EngineObject.h"

namespace engine {

/// One glyph of a bitmap font; all values in pixels of the page image.
struct EngineBMFontChar {
    uint32_t id = 0;
    EngineRect rect;  // in the page image, y down from its top
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int page = 0;
};

/// A bitmap font read from the text form of a .fnt file.
///
/// The file is a list of lines, each a tag followed by key=value pairs (values may be quoted):
/// "info" (face, size, padding, spacing), "common" (lineHeight, base, scaleW, scaleH, pages),
/// "page" (id, file), "char" (id, x, y, width, height, xoffset, yoffset, xadvance, page) and
/// "kerning" (first, second, amount); "chars" and "kernings" only give counts and are not
/// needed. Page files are named relative to the .fnt file's folder. A file without a common
/// line, with a line height that is not positive, or without a page is refused; char lines
/// with impossible values are skipped (one log line tells how many). Metrics beyond 65536
/// pixels are impossible: such a line height refuses the font, such a glyph or kerning pair
/// is skipped.
class EngineBMFontConfiguration : public EngineObject {
  public:
    enum Alignment { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };

    /// A glyph placed by layoutString.
    struct Placement {
        const EngineBMFontChar* glyph = nullptr;
        /// Top-left corner of the glyph's rectangle in the text block, pixels, y down.
        float x = 0;
        float y = 0;
        int line = 0;
    };
    struct TextLayout {
        std::vector<Placement> glyphs;
        std::vector<int> lineWidths;
        int width = 0;   // the line width when one is given, else the widest line
        int height = 0;  // lines x line height
    };

    /// Reads and parses the file; autoreleased, or null after a log line.
    static EngineBMFontConfiguration* create(const std::string& fntFile);
    /// The same from a process-wide cache keyed by full path, so that labels share one parse.
    /// Not retained for the caller. Unused entries go with the director's purge.
    static EngineBMFontConfiguration* cachedConfiguration(const std::string& fntFile);
    /// Drops the cached configurations nobody else holds.
    static void removeUnusedConfigurations();

    bool initWithFNTFile(const std::string& fntFile);
    /// Parses a .fnt text; `folder` (ending in "/" or empty) prefixes relative page files and
    /// `sourceName` names the text in log lines.
    bool initWithText(const std::string& text, const std::string& folder,
                      const std::string& sourceName);

    const std::string& getFace() const { return face_; }
    int getInfoSize() const { return infoSize_; }
    /// Padding up, right, down, left.
    const int* getPadding() const { return padding_; }
    /// Spacing horizontal, vertical.
    const int* getSpacing() const { return spacing_; }
    int getLineHeight() const { return lineHeight_; }
    int getBase() const { return base_; }
    int getScaleW() const { return scaleW_; }
    int getScaleH() const { return scaleH_; }
    /// Page image paths by page id.
    const std::map<int, std::string>& getPages() const { return pages_; }
    /// "" when the font has no such page.
    const std::string& getPageFile(int page) const;
    /// Null when the font has no glyph for the code point.
    const EngineBMFontChar* getChar(uint32_t id) const;
    const std::map<uint32_t, EngineBMFontChar>& getChars() const { return chars_; }
    /// The kerning amount between two code points; 0 when none.
    int getKerning(uint32_t first, uint32_t second) const;

    /// Places the glyphs of a UTF-8 text. Lines break at "\n"; with lineWidth > 0 also at the
    /// last space before a line would grow wider (the spaces at the break are dropped), or
    /// inside a word that alone is wider. Each line is aligned in the block (left 0, centre 1,
    /// right 2; other values centre). Code points the font lacks are skipped; "\r" is ignored.
    void layoutString(const std::string& text, float lineWidth, int alignment,
                      TextLayout& out) const;

  private:
    bool parseLine(const std::string& line, int& badChars);

    std::string face_;
    int infoSize_ = 0;
    int padding_[4] = {0, 0, 0, 0};
    int spacing_[2] = {0, 0};
    bool hasCommon_ = false;
    int lineHeight_ = 0;
    int base_ = 0;
    int scaleW_ = 0;
    int scaleH_ = 0;
    int pageCount_ = 0;
    std::string folder_;
    std::map<int, std::string> pages_;
    std::map<uint32_t, EngineBMFontChar> chars_;
    std::map<uint64_t, int> kerning_;
};

}  // namespace engine
