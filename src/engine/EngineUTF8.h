#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// UTF-8 helpers shared by the text renderers and the text field.
class EngineUTF8 {
  public:
    /// Stands in for bytes that do not form a valid sequence.
    static constexpr uint32_t kReplacement = 0xFFFD;

    /// The code points of the text; each invalid, overlong, surrogate or truncated sequence
    /// yields one kReplacement and decoding resumes at the next byte. With offsets, also the
    /// byte offset where each code point starts, plus the text's length as a last entry.
    static std::vector<uint32_t> decode(const std::string& text,
                                        std::vector<std::size_t>* offsets = nullptr);
    /// Appends the encoding of a code point (kReplacement for values that are not scalars).
    static void append(std::string& out, uint32_t codePoint);
    /// Characters as the input method counts them: bytes that are not continuation bytes.
    static std::size_t characterCount(const std::string& text);
    /// Length in bytes of the last character: from the last byte that is not a continuation
    /// byte to the end. A text holding only continuation bytes counts as one character of its
    /// whole length; an empty text gives 0.
    static std::size_t lastCharacterLength(const std::string& text);
    static bool isContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }
};

}  // namespace engine
