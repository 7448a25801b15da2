// Digests, base64 in libb64's form, and the AES+base64 envelopes of the network bodies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "app/PlatformTool.h"

namespace {

// The standard fixes the output of mt19937 for a given seed, so a failing size can be reproduced
// with the same bytes on every platform.
std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out) {
        c = static_cast<char>(rng() & 255);
    }
    return out;
}

// Exactly 32 bytes, the key size of AES-256; AesRejectsBadKeysAndPayloads shows 5 and 33 bytes
// being refused.
const std::string kKey = "0123456789abcdef0123456789ABCDEF";

TEST(PlatformToolTest, Md5) {
    EXPECT_EQ(PlatformTool::md5sum(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(PlatformTool::md5sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
    const unsigned char bytes[] = {'a', 0, 'b'};
    // The explicit length 3 is needed because a string built from the bare literal would end at
    // the zero byte. The check after it proves that md5sum does not stop there either.
    EXPECT_EQ(PlatformTool::md5sum(bytes, 3), PlatformTool::md5sum(std::string("a\0b", 3)));
    EXPECT_NE(PlatformTool::md5sum(bytes, 3), PlatformTool::md5sum("a"));
    EXPECT_EQ(PlatformTool::md5sum(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
    // Null with length 0 counts as empty input and has a digest; null with a length of 4 cannot be
    // read and gives an empty string.
    EXPECT_EQ(PlatformTool::md5sum(nullptr, 4), "");
}

// A line feed after every 72 characters and one at the end, so 54 bytes (exactly 72
// characters) end in two.
TEST(PlatformToolTest, Base64LineFeeds) {
    std::string b54 = PlatformTool::base64_encode(std::string(54, 'x'));
    ASSERT_EQ(b54.size(), 74u);
    EXPECT_EQ(b54.substr(72), "\n\n");
    EXPECT_EQ(b54.find_first_of("\n="), 72u);

    std::string b55 = PlatformTool::base64_encode(std::string(55, 'x'));
    // 72 characters, a line feed, the last byte as "eA==" and the closing line feed: 72 + 1 + 4 +
    // 1 = 78.
    ASSERT_EQ(b55.size(), 78u);
    EXPECT_EQ(b55[72], '\n');
    EXPECT_EQ(b55.substr(73), "eA==\n");

    EXPECT_EQ(PlatformTool::base64_encode(""), "\n");
    EXPECT_EQ(PlatformTool::base64_encode("hello"), "aGVsbG8=\n");
}

// Both encoders give the same text at every size, across the 1024-byte steps, and both
// decoders invert them.
TEST(PlatformToolTest, Base64FormsAgreeAndRoundTrip) {
    for (size_t size : {0, 1, 2, 3, 53, 54, 55, 1023, 1024, 1025, 3072, 5000}) {
        SCOPED_TRACE(size);
        std::string bytes = randomBytes(size, static_cast<unsigned>(size));
        std::string text = PlatformTool::base64_encode(bytes);
        EXPECT_EQ(PlatformTool::base64_encode2(bytes), text);
        // libb64 counts complete three-byte groups for its line feeds: one after every 18.
        size_t chars = (size + 2) / 3 * 4;
        // For 54 bytes this is 72 + 1 + 1 = 74. For 53 bytes there are also 72 characters, but
        // only 17 complete groups, so 17 / 18 gives 0 and the total is 73: a padded last group
        // does not earn the extra line feed.
        EXPECT_EQ(text.size(), chars + size / 3 / 18 + 1);
        // Compared inside EXPECT_TRUE so that a failure does not print thousands of raw bytes.
        EXPECT_TRUE(PlatformTool::base64_decode(text) == bytes);
        EXPECT_TRUE(PlatformTool::base64_decode2(text) == bytes);
    }
}

TEST(PlatformToolTest, Base64DecodeSkipsOutsideTheAlphabet) {
    // The second and last samples carry no padding at all, and the fourth has a stray "=" in the
    // middle; all must still give the same five bytes.
    for (const char* text :
         {"aGVsbG8=", "aGVs\nbG8", "a G\tV s b G 8 =", "aG=Vs*bG8\r\n", "!aGVsbG8"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(PlatformTool::base64_decode(text), "hello");
        EXPECT_EQ(PlatformTool::base64_decode2(text), "hello");
    }
    EXPECT_EQ(PlatformTool::base64_decode(""), "");
    // Bytes above 127 are negative where char is signed, so a decoder has to convert them before
    // using them as a table index.
    EXPECT_EQ(PlatformTool::base64_decode("\xff\xfe{}"), "");
}

TEST(PlatformToolTest, AesRoundTrips) {
    for (size_t size : {0, 1, 15, 16, 17, 54, 1000, 70000}) {
        SCOPED_TRACE(size);
        std::string plain = randomBytes(size, 7 + static_cast<unsigned>(size));
        std::string sealed = PlatformTool::aes_encrypt_base64_encode(plain, kKey);
        ASSERT_FALSE(sealed.empty());
        // Vector plus the padded plaintext, in libb64's line form.
        std::string raw = PlatformTool::base64_decode(sealed);
        // Padding adds 1 to 16 bytes, so a plaintext that already fills its blocks grows by a
        // whole one: 15 bytes give 16 + 16 = 32, and 16 bytes give 16 + 32 = 48.
        EXPECT_EQ(raw.size(), 16 + (size / 16 + 1) * 16);
        EXPECT_EQ(PlatformTool::base64_encode(raw), sealed);
        // Equal plaintexts give equal payloads: the vector is the MD5 of the plaintext.
        EXPECT_EQ(PlatformTool::aes_encrypt_base64_encode(plain, kKey), sealed);
        EXPECT_TRUE(PlatformTool::base64_decode_aes_decrypt(sealed, kKey) == plain);

        unsigned char* out = nullptr;
        int outLength = -1;
        // This overload hands back a malloc'd buffer that the caller must free. A zero byte
        // follows the data and is not counted in outLength, so text can be used as a C string.
        ASSERT_TRUE(PlatformTool::base64_decode_aes_decrypt(
            sealed.data(), static_cast<int>(sealed.size()),
            reinterpret_cast<const unsigned char*>(kKey.data()), 32, &out, &outLength));
        ASSERT_EQ(outLength, static_cast<int>(size));
        EXPECT_TRUE(std::string(reinterpret_cast<char*>(out), outLength) == plain);
        EXPECT_EQ(out[outLength], 0);
        std::free(out);
    }
    const unsigned char bytes[] = {1, 0, 2};
    std::string sealed = PlatformTool::aes_encrypt_base64_encode(
        bytes, 3, reinterpret_cast<const unsigned char*>(kKey.data()), 32);
    // The zero byte in the middle must survive, which shows that the lengths are carried along and
    // not measured with strlen.
    EXPECT_EQ(PlatformTool::base64_decode_aes_decrypt(sealed, kKey), std::string("\1\0\2", 3));
}

TEST(PlatformToolTest, AesRejectsBadKeysAndPayloads) {
    EXPECT_EQ(PlatformTool::aes_encrypt_base64_encode("text", "short"), "");
    EXPECT_EQ(PlatformTool::aes_encrypt_base64_encode("text", kKey + "x"), "");
    std::string sealed = PlatformTool::aes_encrypt_base64_encode("some secret text", kKey);
    EXPECT_EQ(PlatformTool::base64_decode_aes_decrypt(sealed, "short"), "");
    // A key of the right length but the wrong value is noticed only through the padding after
    // decryption. The sealed text is the same on every run, so this outcome does not vary either.
    EXPECT_EQ(PlatformTool::base64_decode_aes_decrypt(sealed, "abcdefghijklmnopqrstuvwxyz012345"),
              "");
    EXPECT_EQ(PlatformTool::base64_decode_aes_decrypt("", kKey), "");
    EXPECT_EQ(PlatformTool::base64_decode_aes_decrypt("not base64 at all!", kKey), "");
    // One block short.
    std::string raw = PlatformTool::base64_decode(sealed);
    // The plaintext is exactly 16 bytes, so its last block is pure padding. Without it the
    // remaining block decrypts to the text itself, whose final "t" is no valid padding length, and
    // the payload is refused.
    EXPECT_EQ(PlatformTool::base64_decode_aes_decrypt(
                  PlatformTool::base64_encode(raw.substr(0, raw.size() - 16)), kKey),
              "");
}

// Lenient decoding: anything outside the alphabet and "=" is skipped, except an "=" right
// after the first character of a group that no second "=" follows.
TEST(PlatformToolTest, LenientDecodingAndItsInvalidCase) {
    const std::string plain = "{\"ok\":true,\"list\":[1,2,3]}";
    std::string sealed = PlatformTool::aes_encrypt_base64_encode(plain, kKey);
    // Without line feeds an offset counts base64 characters only, so the cases below can aim at a
    // position within a group of four.
    std::string flat;
    for (char c : sealed) {
        if (c != '\n') {
            flat += c;
        }
    }
    ASSERT_GT(flat.size(), 12u);
    // Groups start at offsets 0, 4 and 8, so 1, 5 and 9 lie right after a group's first character,
    // where a lone "=" is invalid. At 5 a double "==" is accepted, but at 9 the line feed between
    // the two signs means that the second does not directly follow, and the payload is refused.
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {
        {"as-sent", sealed, true},
        {"one-line", flat, true},
        {"crlf-and-junk", flat.substr(0, 7) + "\r\n*# " + flat.substr(7) + "\r\n", true},
        {"equals-after-a-whole-group", flat.substr(0, 4) + "=" + flat.substr(4), true},
        {"equals-after-second-char", flat.substr(0, 6) + "=" + flat.substr(6), true},
        {"two-equals-after-first-char", flat.substr(0, 5) + "==" + flat.substr(5), true},
        {"equals-after-first-char", flat.substr(0, 5) + "=" + flat.substr(5), false},
        {"equals-after-first-char-at-start", flat.substr(0, 1) + "=" + flat.substr(1), false},
        {"equals-then-line-feed", flat.substr(0, 9) + "=\n=" + flat.substr(9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlatformTool::base64_decode_aes_decrypt(c.text, kKey), c.valid ? plain : "");
        // Starts as a non-null dummy and a length of -1, so the checks below prove that a failed
        // call resets both outputs itself.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        int outLength = -1;
        bool ok = PlatformTool::base64_decode_aes_decrypt(
            c.text.data(), static_cast<int>(c.text.size()),
            reinterpret_cast<const unsigned char*>(kKey.data()), 32, &out, &outLength);
        EXPECT_EQ(ok, c.valid);
        if (!ok) {
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(outLength, 0);
        }
        // Runs for refused cases too: out is null then, and free does nothing with a null pointer.
        std::free(out);
    }
}

}  // namespace
