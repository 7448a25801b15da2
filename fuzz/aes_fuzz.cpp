// AES payloads from outside: the raw input as a payload (in memory and as an encrypted script
// file), and the input as plaintext through encryption and back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport_private.h"
#include "app/AESCrypt.h"
#include "app/AppInformation.h"

namespace {

const unsigned char kKey[33] = "fedcba9876543210FEDCBA9876543210";
const unsigned char kVector[17] = "0011223344556677";

// A payload through AESDecrypt, checked against the promises on its result; the plaintext
// (empty when it fails).
std::string open(const unsigned char* data, size_t size, const unsigned char* key) {
    static unsigned char sentinel;
    unsigned char* plain = &sentinel;
    int plainLength = -1;
    bool ok = AESDecrypt(data, static_cast<int>(size), key, 32, &plain, &plainLength);
    if (!ok) {
        zrfuzz::check(plain == nullptr && plainLength == 0, "a failed decryption clears");
        return std::string();
    }
    zrfuzz::check(size > 16 && size % 16 == 0, "only whole blocks after the vector decrypt");
    zrfuzz::check(
        plain != nullptr && plainLength >= 0 && plainLength <= static_cast<int>(size) - 17,
        "the plaintext is shorter than the ciphertext");
    zrfuzz::check(plain[plainLength] == 0, "the plaintext is zero-terminated");
    std::string text(reinterpret_cast<const char*>(plain), plainLength);
    std::free(plain);
    return text;
}

// Seals the plaintext and checks the payload's layout; the payload.
std::string seal(const uint8_t* data, size_t size, const unsigned char* iv) {
    unsigned char* sealed = nullptr;
    int sealedLength = 0;
    bool ok =
        iv != nullptr
            ? AESEncrypt(data, static_cast<int>(size), kKey, 32, iv, 16, &sealed, &sealedLength)
            : AESEncrypt(data, static_cast<int>(size), kKey, 32, &sealed, &sealedLength);
    zrfuzz::check(ok && sealed != nullptr, "any bytes encrypt");
    zrfuzz::check(static_cast<size_t>(sealedLength) == 16 + (size / 16 + 1) * 16,
                  "vector plus the padded length");
    zrfuzz::check(iv == nullptr || std::memcmp(sealed, iv, 16) == 0, "the vector leads");
    std::string payload(reinterpret_cast<const char*>(sealed), sealedLength);
    std::free(sealed);
    return payload;
}

// The script-file reader over the bytes of a file.
void checkScriptFile(const uint8_t* data, size_t size) {
    AppInformation* info = AppInformation::getInstance();
    unsigned char scriptKey[32];
    info->generate_key(scriptKey);
    std::string path = zrfuzz::writeInput(data, size, ".lua");
    std::string asWritten(reinterpret_cast<const char*>(data), size);

    info->need_decrypt = false;
    zrfuzz::check(decryptFile(path) == asWritten.c_str(), "a plain script reads to its first 0");

    info->need_decrypt = true;
    std::string plain = open(data, size, scriptKey);
    zrfuzz::check(decryptFile(path) == plain.c_str(), "an encrypted script reads as it decrypts");

    // The input as a script's text, encrypted with the script key, comes back.
    unsigned char* sealed = nullptr;
    int sealedLength = 0;
    zrfuzz::check(AESEncrypt(data, static_cast<int>(size), scriptKey, 32, &sealed, &sealedLength),
                  "a script encrypts");
    path = zrfuzz::writeInput(sealed, static_cast<size_t>(sealedLength), ".lua");
    std::free(sealed);
    zrfuzz::check(decryptFile(path) == asWritten.c_str(), "an encrypted script round trip");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zrfuzz::useNamesAsTheyStand();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);

    // Outside bytes as a payload.
    (void)open(data, size, kKey);

    // The input as plaintext, with the digest as vector and with a fixed one.
    std::string payload = seal(data, size, nullptr);
    zrfuzz::check(payload == seal(data, size, nullptr), "equal plaintexts give equal payloads");
    zrfuzz::check(
        open(reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), kKey) == input,
        "decrypt(encrypt(x)) == x");
    payload = seal(data, size, kVector);
    zrfuzz::check(
        open(reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), kKey) == input,
        "decrypt(encrypt(x, iv)) == x");

    // A payload cut by whole blocks or with a changed byte never reads past its end.
    if (payload.size() > 32) {
        (void)open(reinterpret_cast<const unsigned char*>(payload.data()), payload.size() - 16,
                   kKey);
    }
    payload[payload.size() - 1] ^= static_cast<char>(size > 0 ? data[0] | 1 : 1);
    (void)open(reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), kKey);

    checkScriptFile(data, size);
    return 0;
}
