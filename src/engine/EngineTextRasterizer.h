#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A rendered text: tightly packed pixels, rows top-down.
struct EngineTextBitmap {
    enum Format {
        /// One coverage byte per pixel.
        kFormatA8,
        /// White with the coverage as alpha, premultiplied (r = g = b = a).
        kFormatRGBA8888,
    };
    unsigned int width = 0;
    unsigned int height = 0;
    Format format = kFormatA8;
    std::vector<uint8_t> pixels;

    unsigned int bytesPerPixel() const { return format == kFormatA8 ? 1 : 4; }
    /// Coverage (alpha) at a pixel; 0 outside the bitmap.
    uint8_t alphaAt(unsigned int x, unsigned int y) const;
};

/// Renders UTF-8 text with a system font into a bitmap.
///
/// Fonts are found through fontconfig by family name ("DejaVu Sans", "Arial" gives the best
/// match installed), or named by file: a name that contains '/' or ends in .ttf, .otf or .ttc
/// is a font file, resolved through the file access's path hook and package root, and must
/// exist. Loaded faces are cached by file. Sizes and widths are in pixels.
class EngineTextRasterizer {
  public:
    /// Nine-way alignment: high nibble vertical (1 top, 2 bottom, 3 middle), low nibble
    /// horizontal (1 left, 2 right, 3 centre). A nibble outside 1..3 counts as middle / centre.
    enum Alignment {
        kAlignTopLeft = 0x11,
        kAlignTopRight = 0x12,
        kAlignTop = 0x13,
        kAlignBottomLeft = 0x21,
        kAlignBottomRight = 0x22,
        kAlignBottom = 0x23,
        kAlignLeft = 0x31,
        kAlignRight = 0x32,
        kAlignCenter = 0x33,
    };

    /// One laid-out line: the bytes [begin, end) of the text and its width in pixels.
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;
        int width = 0;
    };
    /// The lines of a text and the metrics of the font at its size.
    struct Layout {
        std::vector<Line> lines;
        int ascender = 0;    // pixels above the baseline
        int descender = 0;   // pixels below the baseline (negative)
        int lineHeight = 0;  // baseline to baseline
        int width = 0;       // widest line
        int height = 0;      // first line's top to last line's bottom
    };

    /// Font sizes above this are refused (their glyph bitmaps alone would be huge).
    static constexpr float kMaxFontSize = 2048;
    /// Bitmaps wider or higher than this are refused.
    static constexpr unsigned int kMaxSide = 16384;

    /// Lives until the process exits; its destruction gives fontconfig's configuration back
    /// (fontconfig keeps parts of a live configuration where leak checkers cannot see them).
    static EngineTextRasterizer* sharedRasterizer();
    ~EngineTextRasterizer();

    /// The font file for a name, "" (after a log line) when a named file does not exist or
    /// fontconfig has no font at all.
    std::string resolveFontPath(const std::string& fontName);

    /// Breaks the text into lines: at each "\n", and, when maxWidth > 0, at the last space
    /// before a line would grow wider than maxWidth (the spaces at the break are dropped), or
    /// inside a word that alone is wider. A "\r" is ignored and a tab is set as a space. False
    /// when the font cannot be loaded or the size is not in (0, kMaxFontSize].
    bool layoutText(const std::string& text, const std::string& fontName, float fontSize,
                    unsigned int maxWidth, Layout& out);

    /// Renders the text. A width or height of 0 takes that side from the text itself; a
    /// given width also wraps the text. The block of lines is placed in the bitmap by the
    /// alignment's vertical part, each line by its horizontal part; what falls outside is cut
    /// off. An empty text (or one that takes no room) gives a 0 x 0 bitmap and true. False
    /// (after a log line) when the font cannot be loaded, the size is not valid or the bitmap
    /// would be larger than kMaxSide on a side.
    bool renderText(const std::string& text, const std::string& fontName, float fontSize,
                    unsigned int width, unsigned int height, int alignment,
                    EngineTextBitmap::Format format, EngineTextBitmap& out);

    /// Number of faces loaded and kept.
    std::size_t cachedFaceCount() const;
    /// Drops the cached faces and font-name lookups.
    void purgeCache();

  private:
    struct Impl;
    EngineTextRasterizer();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
