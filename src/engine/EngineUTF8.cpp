/*
 * Converts between UTF-8 bytes and code points and measures text in characters. Decoding and
 * encoding accept the same values, up to 0x10FFFF without the surrogates, and put kReplacement in
 * place of others. The two measuring functions do not validate: they only look for bytes that are
 * not continuation bytes, so on malformed text characterCount can differ from the number of code
 * points decode returns.
 */
#include "engine/EngineUTF8.h"

namespace engine {

std::vector<uint32_t> EngineUTF8::decode(const std::string& text,
                                         std::vector<std::size_t>* offsets) {
    std::vector<uint32_t> out;
    // Each code point uses up at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    if (offsets != nullptr) {
        offsets->clear();
        offsets->reserve(text.size() + 1);
    }
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (offsets != nullptr) {
            offsets->push_back(i);
        }
        unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int extra;
        uint32_t cp;
        // Smallest value that needs this length; C0 80 would give 0, below 0x80, and is refused as
        // overlong.
        uint32_t min;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text; this also keeps the loop from
        // reading past the end.
        bool ok = i + static_cast<std::size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char c = s[i + k];
            if (!isContinuationByte(c)) {
                ok = false;
            } else {
                cp = (cp << 6) | (c & 0x3F);
            }
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Skips only the lead byte, so a valid character after it survives: E2 41 gives
            // kReplacement, then 0x41.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    if (offsets != nullptr) {
        // With this entry, code point k spans offsets[k] to offsets[k + 1] even when it is the
        // last.
        offsets->push_back(n);
    }
    return out;
}

void EngineUTF8::append(std::string& out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = kReplacement;
    }
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // 0x20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t EngineUTF8::characterCount(const std::string& text) {
    std::size_t count = 0;
    for (char c : text) {
        if (!isContinuationByte(static_cast<unsigned char>(c))) {
            ++count;
        }
    }
    return count;
}

std::size_t EngineUTF8::lastCharacterLength(const std::string& text) {
    std::size_t i = text.size();
    while (i > 0) {
        --i;
        if (!isContinuationByte(static_cast<unsigned char>(text[i]))) {
            // For 61 E2 82 AC the walk stops at index 1 and gives 3.
            return text.size() - i;
        }
    }
    return text.size();
}

}  // namespace engine
