#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// Pen of a line being measured: advance position, right edge of the ink so far and the
/// previous glyph (for kerning; 0 for none).
struct EngineLinePen {
    int x = 0;
    int ink = 0;
    uint32_t prev = 0;
    int width() const { return std::max(x, ink); }
};

/// A line as indexes [begin, end) into the code points, and its width.
struct EngineBrokenLine {
    std::size_t begin;
    std::size_t end;
    int width;
};

inline bool engineIsBreakSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t';
}

/// Greedy breaking of the paragraph cps[a, b) (no newlines inside) into lines no wider than
/// limit (0: no limit). Breaks go at the last space run before the overflow (the run is
/// dropped, as are the spaces that would start the next line), or inside a word that alone is
/// too wide; every line holds at least one character. `advance(pen, cp)` returns the pen after
/// the code point.
template <class Advance>
void engineBreakParagraph(const std::vector<uint32_t>& cps, std::size_t a, std::size_t b, int limit,
                          Advance advance, std::vector<EngineBrokenLine>& out) {
    const std::size_t linesBefore = out.size();
    const std::size_t none = static_cast<std::size_t>(-1);
    std::size_t lineStart = a;
    std::size_t i = a;
    EngineLinePen pen;
    std::size_t spaceStart = none;  // first space after the line's last word
    int widthBeforeSpace = 0;
    std::size_t wordStart = a;
    auto restart = [&](std::size_t at) {
        while (at < b && engineIsBreakSpace(cps[at])) {
            ++at;
        }
        lineStart = at;
        i = at;
        wordStart = at;
        pen = EngineLinePen();
        spaceStart = none;
    };
    while (i < b) {
        const uint32_t cp = cps[i];
        const EngineLinePen next = advance(pen, cp);
        const bool space = engineIsBreakSpace(cp);
        if (!space && i > lineStart && engineIsBreakSpace(cps[i - 1])) {
            wordStart = i;
        }
        if (limit > 0 && i > lineStart && next.width() > limit) {
            if (space) {
                if (engineIsBreakSpace(cps[i - 1]) && spaceStart != none) {
                    out.push_back({lineStart, spaceStart, widthBeforeSpace});
                } else {
                    out.push_back({lineStart, i, pen.width()});
                }
                restart(i);
            } else if (spaceStart != none && wordStart > spaceStart) {
                out.push_back({lineStart, spaceStart, widthBeforeSpace});
                restart(wordStart);
            } else {
                // A word wider than the line: cut it where it overflows.
                out.push_back({lineStart, i, pen.width()});
                lineStart = i;
                wordStart = i;
                pen = EngineLinePen();
                spaceStart = none;
            }
            continue;
        }
        if (space && i > lineStart && !engineIsBreakSpace(cps[i - 1])) {
            spaceStart = i;
            widthBeforeSpace = pen.width();
        }
        pen = next;
        ++i;
    }
    // A break that used up the paragraph leaves no empty line after it; an empty paragraph
    // is one empty line.
    if (lineStart < b || out.size() == linesBefore) {
        out.push_back({lineStart, b, pen.width()});
    }
}

}  // namespace engine
