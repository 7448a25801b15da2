/*
 * Turns UTF-8 text into pixels: a font name becomes a file, FreeType loads the face, and the text
 * is decoded, broken into lines and blended glyph by glyph into a bitmap. Measuring and rendering
 * share the same layout step, so both break a text alike for the same width limit. Faces and name
 * lookups are kept between calls, while rendered glyphs last for one call. A cached face has only
 * one current size, so it must be fetched through Impl::face, which sets the size, before each
 * use.
 */
#include "engine/EngineTextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/EngineFileUtils.h"
#include "engine/EngineLineBreaker_private.h"
#include "engine/EngineLog.h"
#include "engine/EngineUTF8.h"

namespace engine {

// Alpha is the last byte of a pixel in both formats. With RGBA and a width of 10, pixel (2, 1)
// starts at 12 * 4 = 48 and byte 51 is read.
uint8_t EngineTextBitmap::alphaAt(unsigned int x, unsigned int y) const {
    if (x >= width || y >= height) {
        return 0;
    }
    std::size_t i = (static_cast<std::size_t>(y) * width + x) * bytesPerPixel();
    return i < pixels.size() ? pixels[i + bytesPerPixel() - 1] : 0;
}

namespace {

struct FontFile {
    std::string path;
    // Face number within the file, since a .ttc collection holds several; files named directly use
    // 0.
    int index = 0;
};

// One rendered glyph of the face at the current size.
struct Glyph {
    FT_UInt index = 0;
    int advance = 0;
    // Left edge relative to the pen, and below it the height of the first row above the baseline.
    int left = 0;
    int top = 0;
    unsigned int width = 0;
    unsigned int rows = 0;
    // Holds width * rows bytes without row padding, unlike FreeType's own bitmap.
    std::vector<uint8_t> coverage;
};

// Only s is lowered, so the suffix must be given in lower case. The cast matters because tolower
// is undefined for negative values, which UTF-8 bytes can give as plain char.
bool endsWithNoCase(const std::string& s, const char* suffix) {
    std::size_t n = std::char_traits<char>::length(suffix);
    if (s.size() < n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) {
            return false;
        }
    }
    return true;
}

bool isFontFileName(const std::string& name) {
    return name.find('/') != std::string::npos || endsWithNoCase(name, ".ttf") ||
           endsWithNoCase(name, ".otf") || endsWithNoCase(name, ".ttc");
}

}  // namespace

struct EngineTextRasterizer::Impl {
    FT_Library library = nullptr;
    // Makes a failed start final, so it is logged once and not tried again.
    bool libraryFailed = false;
    FcConfig* fontconfig = nullptr;
    // Owned here; names that resolve to the same file and index share one face.
    std::map<std::string, FT_Face> faces;        // by "path#index"
    // Holds successful lookups only, so a name that failed is searched for again next time.
    std::map<std::string, FontFile> fontByName;  // name lookups already made

    // Faces go before the library, because FT_Done_FreeType also destroys the faces still open and
    // would leave these pointers dangling.
    ~Impl() {
        for (auto& entry : faces) {
            FT_Done_Face(entry.second);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
        if (fontconfig != nullptr) {
            FcConfigDestroy(fontconfig);
        }
    }

    bool ensureLibrary() {
        if (library == nullptr && !libraryFailed) {
            if (FT_Init_FreeType(&library) != 0) {
                library = nullptr;
                libraryFailed = true;
                engineLog("EngineTextRasterizer: FreeType: cannot initialise");
            }
        }
        return library != nullptr;
    }

    // On failure out is left as it was, and nothing is remembered.
    bool findFont(const std::string& name, FontFile& out) {
        auto known = fontByName.find(name);
        if (known != fontByName.end()) {
            out = known->second;
            return true;
        }
        if (isFontFileName(name)) {
            EngineFileUtils* files = EngineFileUtils::sharedFileUtils();
            std::string path = files->fullPathFromRelativePath(files->convertPath(name, "asset"));
            if (!files->isFileExist(path)) {
                engineLog("EngineTextRasterizer: %s: font file not found", name.c_str());
                return false;
            }
            out = FontFile{path, 0};
        } else if (!matchFamily(name, out)) {
            engineLog("EngineTextRasterizer: %s: no font matches", name.c_str());
            return false;
        }
        fontByName[name] = out;
        return true;
    }

    bool matchFamily(const std::string& name, FontFile& out) {
        if (fontconfig == nullptr) {
            fontconfig = FcInitLoadConfigAndFonts();
            if (fontconfig == nullptr) {
                return false;
            }
        }
        // Names such as "Helvetica-Bold" are not in fontconfig's pattern syntax; they are
        // then matched as a plain family.
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
        if (pattern == nullptr) {
            pattern = FcPatternCreate();
            if (pattern == nullptr) {
                return false;
            }
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        }
        // Bitmap-only fonts come in fixed sizes, while face() asks for arbitrary ones.
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // Both substitutions must precede FcFontMatch, which then returns the nearest font, not
        // necessarily the family asked for.
        FcConfigSubstitute(fontconfig, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(fontconfig, pattern, &result);
        FcPatternDestroy(pattern);
        bool found = false;
        if (match != nullptr) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
                if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) {
                    index = 0;
                }
                // The file string belongs to match, so it is copied before the pattern is
                // destroyed.
                out = FontFile{reinterpret_cast<const char*>(file), index};
                found = true;
            }
            FcPatternDestroy(match);
        }
        return found;
    }

    // The face stays owned by the cache: it is valid until purgeCache, and its size only until the
    // next call for the same file.
    FT_Face face(const std::string& fontName, float size) {
        // Written as a negation so that NaN is refused too.
        if (!(size > 0) || size > kMaxFontSize) {
            engineLog("EngineTextRasterizer: %s: font size %g is not valid", fontName.c_str(),
                      static_cast<double>(size));
            return nullptr;
        }
        FontFile file;
        if (!ensureLibrary() || !findFont(fontName, file)) {
            return nullptr;
        }
        std::string key = file.path + "#" + std::to_string(file.index);
        FT_Face face = nullptr;
        auto cached = faces.find(key);
        if (cached != faces.end()) {
            face = cached->second;
        } else {
            if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) {
                engineLog("EngineTextRasterizer: %s: cannot load the font", file.path.c_str());
                return nullptr;
            }
            FT_Select_Charmap(face, FT_ENCODING_UNICODE);
            faces[key] = face;
        }
        // FreeType takes sizes in 1/64 units, and at 72 dpi a point is a pixel: 12.5 becomes 800.
        // A tiny size such as 0.005 would round to 0 and is raised to 1. The size is set on cache
        // hits too, as the last user may have chosen another.
        auto size26 = static_cast<FT_F26Dot6>(std::lround(size * 64));
        if (FT_Set_Char_Size(face, 0, std::max<FT_F26Dot6>(size26, 1), 72, 72) != 0) {
            engineLog("EngineTextRasterizer: %s: cannot set the size %g", file.path.c_str(),
                      static_cast<double>(size));
            return nullptr;
        }
        return face;
    }
};

namespace {

// Glyphs of one face at one size, rendered on first use.
class GlyphSet {
  public:
    // The face must keep its size while this set lives, because the stored glyphs are keyed by
    // code point alone.
    explicit GlyphSet(FT_Face face) : face_(face), kerning_(FT_HAS_KERNING(face)) {}

    // The reference stays valid while further glyphs are added, since unordered_map does not move
    // its elements.
    const Glyph& get(uint32_t cp) {
        auto it = glyphs_.find(cp);
        if (it != glyphs_.end()) {
            return it->second;
        }
        // Stored before loading, so a glyph that fails to load is remembered as blank with no
        // advance.
        Glyph& g = glyphs_[cp];
        g.index = FT_Get_Char_Index(face_, cp);
        if (FT_Load_Glyph(face_, g.index, FT_LOAD_RENDER) == 0) {
            FT_GlyphSlot slot = face_->glyph;
            // Rounds 1/64 pixels to the nearest whole one: 672 (10.5) gives 704 >> 6 = 11.
            g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
            // A glyph in another pixel mode still advances the pen but leaves no ink.
            if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && slot->bitmap.buffer != nullptr) {
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                g.width = slot->bitmap.width;
                g.rows = slot->bitmap.rows;
                // The next load overwrites the slot, so the pixels are copied; pitch can differ
                // from width, hence the row by row copy.
                g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
                for (unsigned int y = 0; y < g.rows; ++y) {
                    const unsigned char* row =
                        slot->bitmap.buffer + static_cast<std::ptrdiff_t>(y) * slot->bitmap.pitch;
                    std::copy(row, row + g.width,
                              g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
                }
            }
        }
        return g;
    }

    int kerning(FT_UInt left, FT_UInt right) const {
        // Index 0 is FreeType's missing glyph, which takes no part in kerning.
        if (!kerning_ || left == 0 || right == 0) {
            return 0;
        }
        FT_Vector delta{0, 0};
        if (FT_Get_Kerning(face_, left, right, FT_KERNING_DEFAULT, &delta) != 0) {
            return 0;
        }
        return static_cast<int>(delta.x >> 6);
    }

  private:
    FT_Face face_;
    bool kerning_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
};

// The text as code points with their byte offsets; "\r" dropped, tabs set as spaces.
struct CodePoints {
    std::vector<uint32_t> cps;
    std::vector<std::size_t> offsets;  // one more than cps: the end
};

// The offsets lead back to the original bytes despite dropped characters. "a\r\nb" gives three
// code points with offsets 0, 2, 3 and the end 4, so the line "a" maps to bytes 0 to 2 and
// includes the "\r".
CodePoints prepare(const std::string& text) {
    CodePoints in;
    std::vector<std::size_t> offsets;
    std::vector<uint32_t> cps = EngineUTF8::decode(text, &offsets);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == '\r') {
            continue;
        }
        in.cps.push_back(cps[i] == '\t' ? ' ' : cps[i]);
        in.offsets.push_back(offsets[i]);
    }
    in.offsets.push_back(text.size());
    return in;
}

// Tracks two edges: x is where the next glyph starts, ink the rightmost inked column so far. From
// x = 10 with kerning -1, left 1, width 7 and advance 9, ink becomes at least 17 and x 18. A space
// moves x but not ink.
EngineLinePen advancePen(const EngineLinePen& pen, const Glyph& g, GlyphSet& glyphs) {
    EngineLinePen next = pen;
    int kern = glyphs.kerning(pen.prev, g.index);
    if (g.width > 0) {
        next.ink = std::max(pen.ink, pen.x + kern + g.left + static_cast<int>(g.width));
    }
    next.x = pen.x + kern + g.advance;
    next.prev = g.index;
    return next;
}

}  // namespace

EngineTextRasterizer* EngineTextRasterizer::sharedRasterizer() {
    static EngineTextRasterizer rasterizer;
    return &rasterizer;
}

EngineTextRasterizer::EngineTextRasterizer() : impl_(new Impl()) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
EngineTextRasterizer::~EngineTextRasterizer() = default;

std::string EngineTextRasterizer::resolveFontPath(const std::string& fontName) {
    FontFile file;
    return impl_->findFont(fontName, file) ? file.path : std::string();
}

std::size_t EngineTextRasterizer::cachedFaceCount() const {
    return impl_->faces.size();
}

// Face pointers obtained earlier die here; the FreeType library and the fontconfig configuration
// stay loaded.
void EngineTextRasterizer::purgeCache() {
    for (auto& entry : impl_->faces) {
        FT_Done_Face(entry.second);
    }
    impl_->faces.clear();
    impl_->fontByName.clear();
}

namespace {

// Lays out with an already sized face; lines hold code-point indexes.
void layoutWithFace(FT_Face face, GlyphSet& glyphs, const CodePoints& in, unsigned int maxWidth,
                    std::vector<EngineBrokenLine>& lines, EngineTextRasterizer::Layout& out) {
    // Metrics are in 1/64 pixels and are rounded outwards so that the box encloses the glyphs: an
    // ascender of 594 gives 10, a descender of -151 gives -3.
    const FT_Size_Metrics& m = face->size->metrics;
    out.ascender = static_cast<int>((m.ascender + 63) >> 6);
    out.descender = static_cast<int>(m.descender >> 6);
    out.lineHeight = static_cast<int>((m.height + 63) >> 6);
    if (out.lineHeight <= 0) {
        out.lineHeight = out.ascender - out.descender;
    }
    std::size_t start = 0;
    const std::size_t n = in.cps.size();
    // Runs one step past the end so that the last paragraph needs no closing "\n"; i == n is
    // tested first, so cps[n] is not read.
    for (std::size_t i = 0; i <= n; ++i) {
        if (i == n || in.cps[i] == '\n') {
            // Capped so that a huge unsigned width cannot turn negative as an int.
            const auto limit = static_cast<int>(std::min<unsigned int>(maxWidth, 1u << 30));
            engineBreakParagraph(
                in.cps, start, i, limit,
                [&glyphs](const EngineLinePen& pen, uint32_t cp) {
                    return advancePen(pen, glyphs.get(cp), glyphs);
                },
                lines);
            start = i + 1;
        }
    }
    out.width = 0;
    for (const EngineBrokenLine& line : lines) {
        out.width = std::max(out.width, line.width);
        out.lines.push_back({in.offsets[line.begin], in.offsets[line.end], line.width});
    }
    auto count = static_cast<int>(lines.size());
    // Three lines with line height 20, ascender 15 and descender -4 take 2 * 20 + 15 + 4 = 59
    // pixels.
    out.height = count == 0 ? 0 : (count - 1) * out.lineHeight + out.ascender - out.descender;
}

}  // namespace

bool EngineTextRasterizer::layoutText(const std::string& text, const std::string& fontName,
                                      float fontSize, unsigned int maxWidth, Layout& out) {
    out = Layout();
    FT_Face face = impl_->face(fontName, fontSize);
    if (face == nullptr) {
        return false;
    }
    GlyphSet glyphs(face);
    CodePoints in = prepare(text);
    std::vector<EngineBrokenLine> lines;
    layoutWithFace(face, glyphs, in, maxWidth, lines, out);
    return true;
}

bool EngineTextRasterizer::renderText(const std::string& text, const std::string& fontName,
                                      float fontSize, unsigned int width, unsigned int height,
                                      int alignment, EngineTextBitmap::Format format,
                                      EngineTextBitmap& out) {
    out = EngineTextBitmap();
    out.format = format;
    // Answered before the font lookup, so an empty text succeeds even with an unknown font.
    if (text.empty()) {
        return true;
    }
    FT_Face face = impl_->face(fontName, fontSize);
    if (face == nullptr) {
        return false;
    }
    GlyphSet glyphs(face);
    CodePoints in = prepare(text);
    std::vector<EngineBrokenLine> lines;
    Layout layout;
    layoutWithFace(face, glyphs, in, width, lines, layout);

    unsigned int w = width > 0 ? width : static_cast<unsigned int>(std::max(layout.width, 0));
    unsigned int h = height > 0 ? height : static_cast<unsigned int>(std::max(layout.height, 0));
    // Tested before the pixels are allocated.
    if (w > kMaxSide || h > kMaxSide) {
        engineLog("EngineTextRasterizer: %s: a text of %u x %u pixels is too large",
                  fontName.c_str(), w, h);
        return false;
    }
    if (w == 0 || h == 0) {
        return true;
    }
    out.width = w;
    out.height = h;
    const unsigned int bpp = out.bytesPerPixel();
    out.pixels.assign(static_cast<std::size_t>(w) * h * bpp, 0);

    const int vertical = (alignment >> 4) & 0xF;
    const int horizontal = alignment & 0xF;
    // Negative when the text is taller than the bitmap: with h = 40 and 60 pixels of text, top is
    // 0, -20 for bottom or -10 for middle, and the overhang is clipped below. The same holds for
    // free and long lines.
    const int room = static_cast<int>(h) - layout.height;
    int top = vertical == 1 ? 0 : vertical == 2 ? room : room / 2;

    for (std::size_t k = 0; k < lines.size(); ++k) {
        const EngineBrokenLine& line = lines[k];
        const int free = static_cast<int>(w) - line.width;
        const int x0 = horizontal == 1 ? 0 : horizontal == 2 ? free : free / 2;
        const int baseline = top + layout.ascender + static_cast<int>(k) * layout.lineHeight;
        EngineLinePen pen;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = glyphs.get(in.cps[i]);
            int kern = glyphs.kerning(pen.prev, g.index);
            // The pen still stands before this glyph, so kerning is added here and again in
            // advancePen; the two must agree, or the ink would drift from the measured width.
            const int gx = x0 + pen.x + kern + g.left;
            const int gy = baseline - g.top;
            for (unsigned int y = 0; y < g.rows; ++y) {
                const int py = gy + static_cast<int>(y);
                if (py < 0 || py >= static_cast<int>(h)) {
                    continue;
                }
                for (unsigned int x = 0; x < g.width; ++x) {
                    const int px = gx + static_cast<int>(x);
                    if (px < 0 || px >= static_cast<int>(w)) {
                        continue;
                    }
                    const unsigned int src = g.coverage[static_cast<std::size_t>(y) * g.width + x];
                    if (src == 0) {
                        continue;
                    }
                    uint8_t* dst = &out.pixels[(static_cast<std::size_t>(py) * w +
                                                static_cast<std::size_t>(px)) *
                                               bpp];
                    // Overlapping glyphs combine as coverage "over" coverage.
                    const unsigned int a = src + dst[bpp - 1] * (255 - src) / 255;
                    // Equal channels are premultiplied white. Coverage 128 over 128 gives 128 +
                    // 128 * 127 / 255 = 191, and the sum cannot pass 255.
                    for (unsigned int c = 0; c < bpp; ++c) {
                        dst[c] = static_cast<uint8_t>(a);
                    }
                }
            }
            pen = advancePen(pen, g, glyphs);
        }
    }
    return true;
}

}  // namespace engine
