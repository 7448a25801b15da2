/*
 * Turns the text of a .fnt file into lookup tables for glyphs, kerning pairs and page images, then
 * uses them to place the glyphs of a string. Loading goes from file to text to single lines;
 * checks that need the whole file, such as whether a glyph's page exists, wait until the last line
 * is parsed. Layout reduces the text to code points it can draw, breaks them into lines, then
 * walks each line with the same pen rule that measured it. A process-wide cache lets callers share
 * one parsed configuration and owns one reference to each entry.
 */
#include "engine/EngineBMFontConfiguration.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/EngineDirector.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineLineBreaker_private.h"
#include "engine/EngineLog.h"
#include "engine/EngineUTF8.h"

namespace engine {

namespace {

constexpr uint32_t kMaxCodePoint = 0x10FFFF;
// No real font has a glyph, advance, offset, kerning or line taller or wider than this;
// larger values only come from broken or hostile files.
constexpr int kMaxMetric = 1 << 16;
// Pen positions saturate here, far inside int, so that a long text of wide glyphs cannot
// overflow the sums taken with them.
constexpr long long kMaxPen = 1LL << 28;

bool isSaneMetric(int v) {
    return v >= -kMaxMetric && v <= kMaxMetric;
}

// The bound is 268435456, so adding a kerning amount, an offset and a width of at most 65536 each
// still fits in an int.
int clampPen(long long v) {
    return static_cast<int>(std::max(-kMaxPen, std::min(v, kMaxPen)));
}

// For products that can leave int: 32768 lines of height 65536 make 2147483648, one more than
// INT_MAX, and come back as 2147483647.
int clampToInt(long long v) {
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(v, INT_MAX)));
}

// Lines are split at "\n" alone, so counting "\r" as blank keeps files with "\r\n" endings from
// carrying it into the last value.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The key=value pairs of one line, after its tag.
struct Fields {
    std::string tag;
    std::map<std::string, std::string> values;

    bool has(const char* key) const { return values.count(key) != 0; }
    const std::string& text(const char* key) const {
        static const std::string empty;
        auto it = values.find(key);
        return it == values.end() ? empty : it->second;
    }
    // False when present but not a whole integer; `out` keeps its value when absent.
    bool integer(const char* key, int& out) const {
        // An absent key succeeds and leaves the caller's initial value in place, which is how
        // callers set defaults, or use -1 to detect a missing id.
        auto it = values.find(key);
        if (it == values.end()) {
            return true;
        }
        const char* s = it->second.c_str();
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
        // otherwise refuse a good number.
        errno = 0;
        long v = std::strtol(s, &end, 10);
        // An empty value such as "size=" stops at its start, and "12px" stops before its end; both
        // are refused.
        if (end == s || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    // A comma-separated list of up to n integers ("1,2,3,4").
    bool list(const char* key, int* out, int n) const {
        auto it = values.find(key);
        if (it == values.end()) {
            return true;
        }
        const char* s = it->second.c_str();
        for (int i = 0; i < n; ++i) {
            char* end = nullptr;
            long v = std::strtol(s, &end, 10);
            if (end == s || v < INT_MIN || v > INT_MAX) {
                return false;
            }
            out[i] = static_cast<int>(v);
            // A shorter list is accepted and leaves the remaining elements as they were: "1,2"
            // with n = 4 sets only out[0] and out[1].
            if (*end != ',') {
                return *end == '\0';
            }
            s = end + 1;
        }
        return true;
    }
};

// The line page id=0 file="a b.png" gives the tag "page" and the values id → 0 and file → a b.png.
// A key without "=" gets an empty value, and a repeated key keeps its last value.
Fields splitLine(const std::string& line) {
    Fields f;
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(line[i])) {
            ++i;
        }
    };
    skipBlanks();
    while (i < n && !isBlank(line[i])) {
        f.tag += line[i++];
    }
    // Each round consumes at least one character, either into the key or as the "=", so malformed
    // input cannot stall the loop.
    while (true) {
        skipBlanks();
        if (i >= n) {
            break;
        }
        std::string key;
        while (i < n && !isBlank(line[i]) && line[i] != '=') {
            key += line[i++];
        }
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                // Blanks and "=" are plain text inside quotes. There are no escapes, and a missing
                // closing quote takes the rest of the line.
                while (i < n && line[i] != '"') {
                    value += line[i++];
                }
                if (i < n) {
                    ++i;  // closing quote
                }
            } else {
                while (i < n && !isBlank(line[i])) {
                    value += line[i++];
                }
            }
        }
        // Text that starts with "=" has no key, so its value is read past and dropped.
        if (!key.empty()) {
            f.values[key] = value;
        }
    }
    return f;
}

// Allocated once and not deleted, so the map stays usable while other statics are destroyed at
// exit.
std::map<std::string, EngineBMFontConfiguration*>& cache() {
    static auto* configurations = new std::map<std::string, EngineBMFontConfiguration*>();
    return *configurations;
}

// The first code point fills the high 32 bits, so the order of a pair matters: (65, 86) and (86,
// 65) are different keys.
uint64_t kerningKey(uint32_t first, uint32_t second) {
    return (static_cast<uint64_t>(first) << 32) | second;
}

}  // namespace

EngineBMFontConfiguration* EngineBMFontConfiguration::create(const std::string& fntFile) {
    auto* config = new EngineBMFontConfiguration();
    return autoreleasedOrNull(config, config->initWithFNTFile(fntFile));
}

EngineBMFontConfiguration* EngineBMFontConfiguration::cachedConfiguration(
    const std::string& fntFile) {
    // Keying by the resolved path makes different relative spellings of one file share an entry.
    std::string key = EngineFileUtils::sharedFileUtils()->fullPathFromRelativePath(fntFile);
    auto& configurations = cache();
    auto it = configurations.find(key);
    if (it != configurations.end()) {
        return it->second;
    }
    auto* config = new EngineBMFontConfiguration();
    // Failures are not cached, so asking again for a broken file reads it and logs again.
    if (!config->initWithFNTFile(key)) {
        config->release();
        return nullptr;
    }
    if (configurations.empty()) {
        // The cache can become empty again after a purge; the flag keeps the handler from being
        // added a second time.
        static bool registered = false;
        if (!registered) {
            registered = true;
            EngineDirector::sharedDirector()->addPurgeHandler(&removeUnusedConfigurations);
        }
    }
    configurations[key] = config;  // the cache's reference
    return config;
}

void EngineBMFontConfiguration::removeUnusedConfigurations() {
    auto& configurations = cache();
    for (auto it = configurations.begin(); it != configurations.end();) {
        // A single reference is the cache's own, so releasing it frees the configuration. Callers
        // that keep one across a purge must retain it.
        if (it->second->isSingleReference()) {
            it->second->release();
            it = configurations.erase(it);
        } else {
            ++it;
        }
    }
}

bool EngineBMFontConfiguration::initWithFNTFile(const std::string& fntFile) {
    EngineFileUtils* files = EngineFileUtils::sharedFileUtils();
    std::string full = files->fullPathFromRelativePath(fntFile);
    std::string text;
    if (!files->getFileData(full, text)) {
        engineLog("EngineBMFontConfiguration: %s: cannot read the font file", fntFile.c_str());
        return false;
    }
    std::size_t slash = full.rfind('/');
    // The slash stays on the folder, because page names are appended directly: "fonts/a.fnt" gives
    // "fonts/".
    std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
    return initWithText(text, folder, full);
}

bool EngineBMFontConfiguration::initWithText(const std::string& text, const std::string& folder,
                                             const std::string& sourceName) {
    const char* name = sourceName.c_str();
    // The binary form starts with "BMF" and the XML form with "<". compare copes with texts
    // shorter than the prefix, so an empty text passes here and fails later for want of a common
    // line.
    if (text.compare(0, 3, "BMF") == 0 || text.compare(0, 1, "<") == 0) {
        engineLog("EngineBMFontConfiguration: %s: only the text form of .fnt files is read", name);
        return false;
    }
    folder_ = folder;
    int badChars = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its "\n"; start then moves past the end of the text and the loop
        // stops.
        if (end == std::string::npos) {
            end = text.size();
        }
        if (!parseLine(text.substr(start, end - start), badChars)) {
            engineLog("EngineBMFontConfiguration: %s: bad line: %s", name,
                      text.substr(start, std::min<std::size_t>(end - start, 120)).c_str());
            return false;
        }
        start = end + 1;
    }
    if (!hasCommon_ || lineHeight_ <= 0) {
        engineLog("EngineBMFontConfiguration: %s: no common line with a positive lineHeight", name);
        return false;
    }
    if (lineHeight_ > kMaxMetric || !isSaneMetric(base_)) {
        engineLog("EngineBMFontConfiguration: %s: absurd lineHeight %d or base %d", name,
                  lineHeight_, base_);
        return false;
    }
    if (pages_.empty()) {
        engineLog("EngineBMFontConfiguration: %s: no page", name);
        return false;
    }
    // Done after the loop because a char line may come before the line of its page. Removing such
    // glyphs means that every glyph left has a page file.
    for (auto it = chars_.begin(); it != chars_.end();) {
        if (pages_.count(it->second.page) == 0) {
            ++badChars;
            it = chars_.erase(it);
        } else {
            ++it;
        }
    }
    if (badChars > 0) {
        engineLog("EngineBMFontConfiguration: %s: %d char lines skipped (bad values or page)", name,
                  badChars);
    }
    return true;
}

// False refuses the whole font, which happens for bad info, common and page lines. A bad char line
// is counted in badChars and a bad kerning line is dropped silently; both return true so that
// parsing goes on.
bool EngineBMFontConfiguration::parseLine(const std::string& line, int& badChars) {
    Fields f = splitLine(line);
    if (f.tag == "info") {
        face_ = f.text("face");
        return f.integer("size", infoSize_) && f.list("padding", padding_, 4) &&
               f.list("spacing", spacing_, 2);
    }
    if (f.tag == "common") {
        hasCommon_ = true;
        return f.integer("lineHeight", lineHeight_) && f.integer("base", base_) &&
               f.integer("scaleW", scaleW_) && f.integer("scaleH", scaleH_) &&
               f.integer("pages", pageCount_);
    }
    if (f.tag == "page") {
        int id = -1;
        const std::string& file = f.text("file");
        if (!f.integer("id", id) || id < 0 || file.empty()) {
            return false;
        }
        // Absolute names stay as they are; "a.png" in the folder "fonts/" becomes "fonts/a.png".
        pages_[id] = file[0] == '/' ? file : folder_ + file;
        return true;
    }
    if (f.tag == "char") {
        // Only the id is required; other absent fields count as 0, so a glyph that names no page
        // is on page 0.
        int id = -1, x = 0, y = 0, w = 0, h = 0, page = 0;
        EngineBMFontChar c;
        bool ok = f.has("id") && f.integer("id", id) && f.integer("x", x) && f.integer("y", y) &&
                  f.integer("width", w) && f.integer("height", h) &&
                  f.integer("xoffset", c.xOffset) && f.integer("yoffset", c.yOffset) &&
                  f.integer("xadvance", c.xAdvance) && f.integer("page", page);
        if (!ok || id < 0 || static_cast<uint32_t>(id) > kMaxCodePoint || x < 0 || y < 0 || w < 0 ||
            h < 0 || page < 0 || x > kMaxMetric || y > kMaxMetric || w > kMaxMetric ||
            h > kMaxMetric || !isSaneMetric(c.xOffset) || !isSaneMetric(c.yOffset) ||
            !isSaneMetric(c.xAdvance)) {
            ++badChars;
            return true;
        }
        c.id = static_cast<uint32_t>(id);
        c.rect = EngineRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                            static_cast<float>(h));
        c.page = page;
        // A later line with the same id replaces the earlier glyph.
        chars_[c.id] = c;
        return true;
    }
    if (f.tag == "kerning") {
        // With -1 as the start value, a line that lacks either code point fails the range check
        // and adds no pair.
        int first = -1, second = -1, amount = 0;
        if (f.integer("first", first) && f.integer("second", second) &&
            f.integer("amount", amount) && first >= 0 && second >= 0 && isSaneMetric(amount)) {
            kerning_[kerningKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second))] =
                amount;
        }
        return true;
    }
    // "chars", "kernings", blank lines and tags of newer generators carry nothing needed.
    return true;
}

const std::string& EngineBMFontConfiguration::getPageFile(int page) const {
    static const std::string none;
    auto it = pages_.find(page);
    return it == pages_.end() ? none : it->second;
}

// The pointer refers into chars_, so it is good only while this configuration lives. The
// placements made by layoutString hold such pointers too.
const EngineBMFontChar* EngineBMFontConfiguration::getChar(uint32_t id) const {
    auto it = chars_.find(id);
    return it == chars_.end() ? nullptr : &it->second;
}

int EngineBMFontConfiguration::getKerning(uint32_t first, uint32_t second) const {
    auto it = kerning_.find(kerningKey(first, second));
    return it == kerning_.end() ? 0 : it->second;
}

void EngineBMFontConfiguration::layoutString(const std::string& text, float lineWidth,
                                             int alignment, TextLayout& out) const {
    out = TextLayout();
    std::vector<uint32_t> cps;
    for (uint32_t cp : EngineUTF8::decode(text)) {
        if (cp == '\r') {
            continue;
        }
        // Glyphs the font lacks take no room; a tab is a space.
        uint32_t c = cp == '\t' ? ' ' : cp;
        // A newline is kept even without a glyph because it separates paragraphs. Everything else
        // kept has a glyph, which is why the code below uses getChar's result without a null
        // check.
        if (c == '\n' || getChar(c) != nullptr) {
            cps.push_back(c);
        }
    }
    // `prev` holds the previous code point + 1, so that 0 means none.
    auto advance = [this](const EngineLinePen& pen, uint32_t cp) {
        EngineLinePen next = pen;
        const EngineBMFontChar* g = getChar(cp);
        int kern = pen.prev != 0 ? getKerning(pen.prev - 1, cp) : 0;
        // Each term is at most kMaxMetric and the pen at most kMaxPen: no sum overflows.
        if (g->rect.size.width > 0) {
            next.ink =
                std::max(pen.ink, clampPen(static_cast<long long>(pen.x) + kern + g->xOffset +
                                           static_cast<int>(g->rect.size.width)));
        }
        next.x = clampPen(static_cast<long long>(pen.x) + kern + g->xAdvance);
        next.prev = cp + 1;
        return next;
    };
    // Widths below 1 give 0, which stands for no limit. The upper cap keeps the cast to int in
    // range.
    const int limit = lineWidth >= 1 ? static_cast<int>(std::min(lineWidth, 1e9f)) : 0;
    std::vector<EngineBrokenLine> lines;
    std::size_t start = 0;
    // Running to i == cps.size() closes the last paragraph, which has no newline after it: "a\nb"
    // gives the ranges [0, 1) and [2, 3).
    for (std::size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            engineBreakParagraph(cps, start, i, limit, advance, lines);
            start = i + 1;
        }
    }
    for (const EngineBrokenLine& line : lines) {
        out.width = std::max(out.width, line.width);
        out.lineWidths.push_back(line.width);
    }
    // A given limit replaces the widest line as block width, so alignment works against the
    // requested width even when all lines are shorter.
    if (limit > 0) {
        out.width = limit;
    }
    out.height = clampToInt(static_cast<long long>(lines.size()) * lineHeight_);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const EngineBrokenLine& line = lines[k];
        // In a block of width 100, a line of width 60 leaves 40 free: it starts at 0 for left, 20
        // for centre and 40 for right.
        const long long free = static_cast<long long>(out.width) - line.width;
        const long long x0 = alignment == kAlignLeft    ? 0
                             : alignment == kAlignRight ? free
                                                        : free / 2;
        // A new pen for each line means no kerning is applied across a line break.
        EngineLinePen pen;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const uint32_t cp = cps[i];
            const EngineBMFontChar* g = getChar(cp);
            // The pen's x does not yet include this kerning, so it is added here just as advance
            // does; the two must stay in step or glyphs drift from the measured widths.
            int kern = pen.prev != 0 ? getKerning(pen.prev - 1, cp) : 0;
            if (g->rect.size.width > 0 && g->rect.size.height > 0) {
                Placement p;
                p.glyph = g;
                p.x = static_cast<float>(x0 + pen.x + kern + g->xOffset);
                p.y = static_cast<float>(static_cast<long long>(k) * lineHeight_ + g->yOffset);
                p.line = static_cast<int>(k);
                out.glyphs.push_back(p);
            }
            // Also runs for glyphs that were not placed, since a space must still take up its
            // advance.
            pen = advance(pen, cp);
        }
    }
}

}  // namespace engine
