/*
 * Tests the AES-256-CBC wrappers against a published example and by round trips, then the script
 * loading built on them. A payload is the 16-byte vector followed by the ciphertext, so the
 * smallest one that decrypts has 32 bytes. The AESCryptTest cases mostly go through the encrypt
 * and decrypt helpers, whose Buffer owns the result. The DecryptFileTest cases encrypt under the
 * key from generate_key, write files into the fixture's temporary package and read them back
 * through decryptFile, with need_decrypt choosing between decrypting and plain reading.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AppTestFixture.h"
#include "app/AESCrypt.h"
#include "app/AppInformation.h"
#include "app/BuildConfig.h"

using apptest::AppShellTest;

namespace {

using zrtest::bytesOfHex;
using zrtest::hexOf;

// An owned result of the AES wrappers.
struct Buffer {
    unsigned char* data = nullptr;
    // Starts at -1 so that a length of 0 after a refused call shows that the wrapper wrote it.
    int length = -1;
    // The wrappers hand over memory that free must be able to take; a refused call leaves null,
    // which free ignores.
    ~Buffer() { std::free(data); }
    // Keeps zero bytes, as it copies by length; meant for a result that succeeded.
    std::string bytes() const { return std::string(reinterpret_cast<char*>(data), length); }
};

// Key and vector belong to the published example tested below, so changing either breaks its
// expected block.
const std::vector<unsigned char> kKey =
    bytesOfHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const std::vector<unsigned char> kIv = bytesOfHex("000102030405060708090a0b0c0d0e0f");

// Gives no vector, so the wrapper takes the MD5 of the plaintext, and the same text and key give
// the same payload each time.
Buffer encrypt(const std::string& plain, const std::vector<unsigned char>& key = kKey) {
    Buffer out;
    EXPECT_TRUE(AESEncrypt(reinterpret_cast<const unsigned char*>(plain.data()),
                           static_cast<int>(plain.size()), key.data(), static_cast<int>(key.size()),
                           &out.data, &out.length));
    return out;
}

// Unlike encrypt, this does not check the returned flag, so tests can feed it payloads that must
// be refused and inspect the null data.
Buffer decrypt(const std::string& payload, const std::vector<unsigned char>& key = kKey) {
    Buffer out;
    AESDecrypt(reinterpret_cast<const unsigned char*>(payload.data()),
               static_cast<int>(payload.size()), key.data(), static_cast<int>(key.size()),
               &out.data, &out.length);
    return out;
}

// A payload whose last decrypted byte is the given one: one block encrypted with no pad block
// after it (the vector plus the first ciphertext block of a longer encryption).
std::string payloadEndingIn(const std::string& block16) {
    Buffer full;
    EXPECT_TRUE(AESEncrypt(reinterpret_cast<const unsigned char*>(block16.data()), 16, kKey.data(),
                           32, kIv.data(), 16, &full.data, &full.length));
    // The full result has 48 bytes: vector, text block, pad block. Keeping 32 drops the pad block,
    // and the text block still decrypts because CBC needs only the block before it.
    return full.bytes().substr(0, 32);
}

}  // namespace

// NIST SP 800-38A F.2.5 (CBC-AES256.Encrypt), first block, then the PKCS#7 block of 16s.
TEST(AESCryptTest, SixteenBytePlaintextEncryptsToVectorBlockAndFullPadBlock) {
    std::vector<unsigned char> plain = bytesOfHex("6bc1bee22e409f96e93d7e117393172a");
    Buffer out;
    ASSERT_TRUE(
        AESEncrypt(plain.data(), 16, kKey.data(), 32, kIv.data(), 16, &out.data, &out.length));
    // 16 bytes of vector, 16 of text and 16 of padding: a plaintext that already fills its block
    // gains a whole pad block.
    ASSERT_EQ(out.length, 48);
    // The vector travels in front of the ciphertext, which is why decrypt needs no vector
    // argument.
    EXPECT_EQ(hexOf(out.data, 16), "000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(hexOf(out.data + 16, 16), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");

    Buffer back = decrypt(out.bytes());
    ASSERT_NE(back.data, nullptr);
    ASSERT_EQ(back.length, 16);
    EXPECT_EQ(hexOf(back.data, 16), "6bc1bee22e409f96e93d7e117393172a");
    // Zero-terminated behind the result: the pad block was zeroed.
    for (int i = 16; i < 32; ++i) {
        EXPECT_EQ(back.data[i], 0) << i;
    }
}

TEST(AESCryptTest, EncryptWithoutVectorUsesThePlaintextDigest) {
    Buffer abc = encrypt("abc");
    ASSERT_EQ(abc.length, 32);
    EXPECT_EQ(hexOf(abc.data, 16), "900150983cd24fb0d6963f7d28e17f72");  // MD5("abc")
    EXPECT_EQ(abc.bytes(), encrypt("abc").bytes());

    // Longer than one 1024-byte digest piece.
    std::string million(1000000, 'a');
    Buffer big = encrypt(million);
    // 1000000 is a multiple of 16, so the padding is a full 16 bytes and the total is 1000032.
    ASSERT_EQ(big.length, 16 + 1000000 + 16 - 1000000 % 16);
    // The known MD5 of a million letters a, so the digest must have run over all pieces of the
    // text.
    EXPECT_EQ(hexOf(big.data, 16), "7707d6ae4e027c70eea2a935c2296f21");
    Buffer back = decrypt(big.bytes());
    ASSERT_EQ(back.length, 1000000);
    EXPECT_EQ(back.bytes(), million);

    // Every plaintext length round-trips, across the block boundaries.
    for (int length = 0; length <= 48; ++length) {
        std::string plain(length, 'x');
        for (int i = 0; i < length; ++i) {
            plain[i] = static_cast<char>('a' + i % 26);
        }
        Buffer payload = encrypt(plain);
        // A text of 15 characters pads to one block and gives 32 bytes; one of 16 needs two blocks
        // and gives 48.
        EXPECT_EQ(payload.length, 16 + (length / 16 + 1) * 16) << length;
        Buffer result = decrypt(payload.bytes());
        EXPECT_EQ(result.length, length);
        EXPECT_EQ(result.bytes(), plain);
    }
}

TEST(AESCryptTest, ThirtyTwoBytePayloadOfAFullPadBlockIsTheEmptyText) {
    Buffer empty = encrypt("");
    ASSERT_EQ(empty.length, 32);
    Buffer back = decrypt(empty.bytes());
    // An empty text and a refused payload both have length 0; only the pointer tells them apart.
    ASSERT_NE(back.data, nullptr);
    EXPECT_EQ(back.length, 0);
    EXPECT_EQ(back.data[0], 0);
}

TEST(AESCryptTest, OnlyTheLastPadByteDecides) {
    // Ends in 1: one byte cut although the block is no valid PKCS#7 block of anything longer.
    Buffer one = decrypt(payloadEndingIn(std::string("fifteen bytes!\x07\x01", 16)));
    ASSERT_NE(one.data, nullptr);
    // 16 minus the pad length of 1. The 0x07 before the last byte is neither checked nor removed.
    EXPECT_EQ(one.length, 15);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(one.data), 15),
              std::string("fifteen bytes!\x07", 15));
    EXPECT_EQ(one.data[15], 0);

    // 0x10 is 16, the largest pad length accepted, and it cuts the whole block although the other
    // bytes are not 16.
    Buffer sixteen = decrypt(payloadEndingIn(std::string(15, 'z') + "\x10"));
    ASSERT_NE(sixteen.data, nullptr);
    EXPECT_EQ(sixteen.length, 0);

    // Values on both sides of the accepted 1 to 16: 0 would cut nothing, 17 is more than a block,
    // and 255 would turn into -1 if the byte were read as signed.
    for (unsigned char last : {0x00, 0x11, 0xff}) {
        Buffer bad = decrypt(payloadEndingIn(std::string(15, 'z') + static_cast<char>(last)));
        EXPECT_EQ(bad.data, nullptr) << int(last);
        EXPECT_EQ(bad.length, 0) << int(last);
    }
}

TEST(AESCryptTest, DecryptRejectsMalformedInput) {
    // Nine characters pad to one block, so this payload has 32 bytes; its first 16 are the vector
    // alone.
    std::string good = encrypt("some text").bytes();
    std::vector<unsigned char> shortKey(kKey.begin(), kKey.begin() + 31);
    std::vector<unsigned char> longKey = kKey;
    // Decryption wants exactly 32 key bytes, while encryption also accepts a longer key, as a
    // later test shows.
    longKey.push_back(0);

    struct Case {
        const char* what;
        std::string payload;
        std::vector<unsigned char> key;
    };
    const Case cases[] = {
        {"16 bytes", good.substr(0, 16), kKey},
        {"empty", "", kKey},
        {"not a multiple of 16", good.substr(0, 31), kKey},
        {"one byte more", good + "x", kKey},
        {"31-byte key", good, shortKey},
        {"33-byte key", good, longKey},
    };
    for (const Case& c : cases) {
        Buffer out = decrypt(c.payload, c.key);
        EXPECT_EQ(out.data, nullptr) << c.what;
        EXPECT_EQ(out.length, 0) << c.what;
    }

    Buffer out;
    // The lengths are valid in both calls, so the null payload and the null key are what gets
    // refused.
    EXPECT_FALSE(AESDecrypt(nullptr, 32, kKey.data(), 32, &out.data, &out.length));
    EXPECT_FALSE(AESDecrypt(reinterpret_cast<const unsigned char*>(good.data()), 32, nullptr, 32,
                            &out.data, &out.length));
    EXPECT_EQ(out.data, nullptr);
}

// The in-place form gives what AESDecrypt gives, cut at the first zero byte, for payloads on
// both sides of its piece size and zeros anywhere; it refuses what AESDecrypt refuses.
TEST(AESCryptTest, DecryptTextInPlaceMatchesDecryptCutAtTheFirstZero) {
    std::string large(70000, 'a');
    for (size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>('a' + i % 26);
    }
    std::string zeroLate = large;
    zeroLate[40000] = '\0';
    std::string zeroAtPieceEdge = large;
    // Indexes 0 to 16383 fill the first 16384 bytes, so this zero is the first byte after them.
    zeroAtPieceEdge[16384] = '\0';
    const std::string good = encrypt("some text").bytes();
    // The length 5 keeps the zero inside the third text, which would otherwise end after ab. The
    // last five payloads are refused ones, so both outcomes are compared.
    const std::string payloads[] = {
        encrypt("").bytes(),
        encrypt(std::string(16, 'x')).bytes(),
        encrypt(std::string("ab\0cd", 5)).bytes(),
        encrypt(std::string(16384, 'q')).bytes(),
        encrypt(large).bytes(),
        encrypt(zeroLate).bytes(),
        encrypt(zeroAtPieceEdge).bytes(),
        payloadEndingIn(std::string("fifteen bytes!\x07\x01", 16)),
        payloadEndingIn(std::string(15, 'z') + "\x11"),
        good.substr(0, 16),
        good.substr(0, 31),
        good + "x",
        "",
    };
    for (const std::string& payload : payloads) {
        Buffer expected = decrypt(payload);
        // A copy, because the call overwrites its argument with the text, or empties it on
        // refusal.
        std::string text = payload;
        const bool ok = AESDecryptText(text, kKey.data());
        EXPECT_EQ(ok, expected.data != nullptr) << payload.size();
        if (expected.data != nullptr) {
            // Building the string from the bare pointer stops at the first zero byte, which is the
            // cut expected here. It relies on the zero that AESDecrypt leaves behind the text.
            EXPECT_EQ(text, std::string(reinterpret_cast<char*>(expected.data))) << payload.size();
        } else {
            EXPECT_EQ(text, "") << payload.size();
        }
    }
}

// The key and vector must be long enough to read: shorter ones are refused, not over-read.
TEST(AESCryptTest, EncryptRefusesShortKeysAndVectors) {
    const unsigned char plain[] = "text";
    Buffer out;
    // Each of the five calls breaks one rule and is otherwise valid: a 16-byte key, an 8-byte
    // vector, a 31-byte key, a null plaintext and a negative length.
    EXPECT_FALSE(AESEncrypt(plain, 4, kKey.data(), 16, kIv.data(), 16, &out.data, &out.length));
    EXPECT_FALSE(AESEncrypt(plain, 4, kKey.data(), 32, kIv.data(), 8, &out.data, &out.length));
    EXPECT_FALSE(AESEncrypt(plain, 4, kKey.data(), 31, &out.data, &out.length));
    EXPECT_FALSE(AESEncrypt(nullptr, 4, kKey.data(), 32, &out.data, &out.length));
    EXPECT_FALSE(AESEncrypt(plain, -1, kKey.data(), 32, &out.data, &out.length));
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(out.length, 0);
    // A longer key is used by its first 32 bytes.
    std::vector<unsigned char> longKey = kKey;
    // The first 32 bytes stay those of kKey, so equal output proves that the added ones are
    // ignored.
    longKey.resize(48, 0xaa);
    Buffer withLong;
    ASSERT_TRUE(AESEncrypt(plain, 4, longKey.data(), 48, &withLong.data, &withLong.length));
    EXPECT_EQ(withLong.bytes(), encrypt("text").bytes());
}

TEST(AESCryptTest, StrxorRepeatsTheDataOverTheBuffer) {
    unsigned char buffer[5] = {1, 2, 3, 4, 5};
    const unsigned char data[2] = {0xf0, 0x0f};
    // The two data bytes alternate: 1 ^ 0xf0 is 0xf1, 2 ^ 0x0f is 0x0d, 3 ^ 0xf0 is 0xf3, and the
    // fifth byte meets 0xf0 again.
    strxor(buffer, 5, data, 2);
    const unsigned char expected[5] = {0xf1, 0x0d, 0xf3, 0x0b, 0xf5};
    EXPECT_EQ(std::memcmp(buffer, expected, 5), 0);
    strxor(buffer, 5, data, 0);  // no data: unchanged
    EXPECT_EQ(std::memcmp(buffer, expected, 5), 0);
}

// --- Script files ---------------------------------------------------------------------------

class DecryptFileTest : public AppShellTest {
  protected:
    // Encrypts under the key of the current settings object, the one decryptFile needs to read the
    // script back.
    std::string encryptedScript(const std::string& text) {
        unsigned char key[32];
        info()->generate_key(key);
        Buffer out;
        EXPECT_TRUE(AESEncrypt(reinterpret_cast<const unsigned char*>(text.data()),
                               static_cast<int>(text.size()), key, 32, &out.data, &out.length));
        return out.bytes();
    }
};

TEST_F(DecryptFileTest, ScriptKeyIsListAXorListBOfTheKeyWords) {
    const BuildConfig& config = BuildConfig::shared();
    std::vector<uint32_t> words = config.keyWords();
    std::vector<long long> a, b;
    ASSERT_TRUE(config.getIntList("script_key_list_a", 0, 255, a));
    ASSERT_TRUE(config.getIntList("script_key_list_b", 0, 255, b));
    unsigned char expected[32];
    for (int i = 0; i < 8; ++i) {
        uint32_t word = words[a[i]] ^ words[b[i]];
        for (int byte = 0; byte < 4; ++byte) {
            // The low byte goes first whatever the host's byte order: 0x11223344 is stored as 44
            // 33 22 11.
            expected[4 * i + byte] = static_cast<unsigned char>(word >> (8 * byte));
        }
    }
    unsigned char key[32];
    info()->generate_key(key);
    EXPECT_EQ(hexOf(key, 32), hexOf(expected, 32));
    unsigned char again[32];
    // restart discards the settings object, so an equal key shows that it does not depend on one
    // instance.
    restart()->generate_key(again);
    EXPECT_EQ(hexOf(again, 32), hexOf(key, 32));
}

TEST_F(DecryptFileTest, DecryptsPackageAndAbsoluteScripts) {
    info()->need_decrypt = true;
    apptest::writeFile(package + "script/main.lua", encryptedScript("print('hello')\n"));
    EXPECT_EQ(decryptFile("script/main.lua"), "print('hello')\n");
    // A relative name is looked up in the package folder, and the full path of the same file must
    // give the same text.
    EXPECT_EQ(decryptFile(package + "script/main.lua"), "print('hello')\n");

    // Cut at the first zero byte.
    apptest::writeFile(package + "zero.lua", encryptedScript(std::string("a = 1\0b = 2", 11)));
    EXPECT_EQ(decryptFile("zero.lua"), "a = 1");

    apptest::writeFile(package + "empty.lua", encryptedScript(""));
    // The vector and one pad block remain, so an empty script is still a 32-byte file.
    EXPECT_EQ(apptest::readFile(package + "empty.lua").size(), 32u);
    EXPECT_EQ(decryptFile("empty.lua"), "");

    // A script of several megabytes is read into a buffer asked to use huge pages; a zero
    // byte far in is still where the text ends.
    std::string large(5u << 20, 'x');
    // 4099 is a multiple of neither 16 nor 4096, so the marks shift against blocks and pages, and
    // a misplaced stretch would show in the comparison.
    for (size_t i = 0; i < large.size(); i += 4099) {
        large[i] = static_cast<char>('a' + i % 26);
    }
    apptest::writeFile(package + "large.lua", encryptedScript(large));
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of 5 MiB.
    EXPECT_TRUE(decryptFile("large.lua") == large);
    std::string cut = large;
    // 4 MiB divides by 16 and 77 is 4 * 16 + 13, so the zero lies inside a block.
    cut[(4u << 20) + 77] = '\0';
    apptest::writeFile(package + "largezero.lua", encryptedScript(cut));
    EXPECT_TRUE(decryptFile("largezero.lua") == large.substr(0, (4u << 20) + 77));
}

TEST_F(DecryptFileTest, FailuresGiveTheEmptyText) {
    info()->need_decrypt = true;
    std::string payload = encryptedScript("return 42 -- a comment that fills 3 blocks\n");
    // The 43 characters pad to 48, and the vector adds 16. Cutting this to 40 below leaves a
    // broken block, and cutting it to 16 leaves no ciphertext.
    ASSERT_EQ(payload.size(), 64u);
    apptest::writeFile(package + "truncated.lua", payload.substr(0, 40));
    // Cut at a block boundary: the last byte left is script text, not a pad length.
    apptest::writeFile(package + "blockcut.lua", payload.substr(0, 48));
    apptest::writeFile(package + "short.lua", payload.substr(0, 16));
    apptest::writeFile(package + "plain.lua", "return 42\n");
    std::vector<unsigned char> otherKey(32, 0x5a);
    // A payload does not say which key it needs, so a wrong one can show only in the decrypted
    // bytes. Text and keys are fixed, so each run gives the same result.
    Buffer wrong = encrypt("return 42\n", otherKey);
    apptest::writeFile(package + "wrongkey.lua", wrong.bytes());
    apptest::writeFile(package + "nothing.lua", "");

    for (const char* name : {"missing.lua", "truncated.lua", "blockcut.lua", "short.lua",
                             "plain.lua", "wrongkey.lua", "nothing.lua", ""}) {
        // The caller gets the same empty text for a failure as for a script that really is empty.
        EXPECT_EQ(decryptFile(name), "") << name;
    }
}

TEST_F(DecryptFileTest, WithoutDecryptionTheBytesUpToTheFirstZeroAreReturned) {
    info()->need_decrypt = false;
    apptest::writeFile(package + "plain.lua", "local x = 1\nreturn x\n");
    EXPECT_EQ(decryptFile("plain.lua"), "local x = 1\nreturn x\n");
    apptest::writeFile(package + "zero.lua", std::string("abc\0def", 7));
    EXPECT_EQ(decryptFile("zero.lua"), "abc");

    std::string payload = encryptedScript("print(1)");
    apptest::writeFile(package + "enc.lua", payload);
    // Built from c_str, so it ends at the payload's first zero byte, if it has one; up to there
    // the encrypted bytes come back untouched.
    std::string expected(payload.c_str());
    EXPECT_EQ(decryptFile("enc.lua"), expected);
}
