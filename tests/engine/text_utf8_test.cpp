/*
 * Pins down how UTF-8 text is decoded, encoded and measured, above all what happens to malformed
 * bytes. Decoding never fails: bad input becomes replacement code points, and byte offsets let a
 * caller map each code point back to its source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineUTF8.h"

using namespace engine;

namespace {

constexpr uint32_t R = EngineUTF8::kReplacement;

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<uint32_t> codePoints;
};

}  // namespace

TEST(TextUTF8, DecodesValidAndReplacesEachBadSequence) {
    // Every byte of a bad sequence gives its own replacement: the cut-off E4 B8 yields two, the
    // encoded surrogate ED A0 80 three. Some literals are split because a hex escape would
    // otherwise swallow a following letter such as b.
    const DecodeCase cases[] = {
        {"ascii", "ab", {'a', 'b'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE4\xB8\xAD", {0x4E2D}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"lone continuation",
         "a\x80"
         "b",
         {'a', R, 'b'}},
        {"truncated at end", "a\xE4\xB8", {'a', R, R}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"invalid lead",
         "\xFF"
         "a",
         {R, 'a'}},
    };
    for (const DecodeCase& c : cases) {
        std::vector<std::size_t> offsets;
        EXPECT_EQ(EngineUTF8::decode(c.bytes, &offsets), c.codePoints) << c.name;
        // One offset per code point plus a final one holding the byte length, so neighbouring
        // offsets always bound a character.
        ASSERT_EQ(offsets.size(), c.codePoints.size() + 1) << c.name;
        EXPECT_EQ(offsets.back(), c.bytes.size()) << c.name;
    }
    std::vector<std::size_t> offsets;
    EngineUTF8::decode("a\xC3\xA9z", &offsets);
    // The two-byte character starts at 1, which puts z at 3 and the end at 4.
    EXPECT_EQ(offsets, (std::vector<std::size_t>{0, 1, 3, 4}));
}

TEST(TextUTF8, EncodesWhatItDecodes) {
    std::string out;
    for (uint32_t cp : {0x41u, 0xE9u, 0x4E2Du, 0x1F600u}) {
        EngineUTF8::append(out, cp);
    }
    EXPECT_EQ(out, "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    std::string bad;
    // A surrogate can't be encoded, so the three bytes of U+FFFD are appended instead.
    EngineUTF8::append(bad, 0xD800);
    EXPECT_EQ(bad, "\xEF\xBF\xBD");
}

TEST(TextUTF8, CountsCharactersAndMeasuresTheLastOne) {
    EXPECT_EQ(EngineUTF8::characterCount(""), 0u);
    EXPECT_EQ(EngineUTF8::characterCount("ab"), 2u);
    EXPECT_EQ(EngineUTF8::characterCount("a\xC3\xA9\xE4\xB8\xAD"), 3u);

    EXPECT_EQ(EngineUTF8::lastCharacterLength(""), 0u);
    EXPECT_EQ(EngineUTF8::lastCharacterLength("ab"), 1u);
    EXPECT_EQ(EngineUTF8::lastCharacterLength("a\xC3\xA9"), 2u);
    EXPECT_EQ(EngineUTF8::lastCharacterLength("a\xE4\xB8\xAD"), 3u);
    EXPECT_EQ(EngineUTF8::lastCharacterLength("\xF0\x9F\x98\x80"), 4u);
    // No start byte at all: the whole text, never more than its length.
    EXPECT_EQ(EngineUTF8::lastCharacterLength("\x80\x80"), 2u);
}
