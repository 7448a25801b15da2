/*
 * Packs and unpacks AES-256-CBC payloads in memory and turns script files into text. The functions
 * that hand out malloc'ed buffers share one unpadded CBC pass and write or cut the padding
 * themselves, while the in-place variant for strings runs its own pass in pieces. The encrypting
 * overload without a vector derives one from the plaintext and hands over to the other. Script
 * text comes from the engine's file reader; the settings singleton says whether it needs
 * decrypting and supplies the key.
 */
#include "app/AESCrypt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/AppInformation.h"
#include "engine/EngineFileUtils.h"

namespace {

const int kKeySize = 32;
const int kBlock = 16;

// Called before the arguments are checked, so an early return leaves the caller with null and 0;
// that is why either pointer may still be null here.
void clearResult(unsigned char** result, int* resultLength) {
    if (result != nullptr) {
        *result = nullptr;
    }
    if (resultLength != nullptr) {
        *resultLength = 0;
    }
}

// Runs one CBC pass without padding over length bytes (a multiple of 16) into out.
bool cbc(bool encrypt, const unsigned char* in, int length, const unsigned char* key,
         const unsigned char* iv, unsigned char* out) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr) {
        return false;
    }
    int written = 0;
    int tail = 0;
    // The chain stops at the first failing step. With padding left on, encryption would append
    // another block and decryption would hold back the last one, so the written length could not
    // equal the input length.
    bool ok = EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
              EVP_CipherUpdate(ctx, out, &written, in, length) == 1 &&
              EVP_CipherFinal_ex(ctx, out + written, &tail) == 1 && written + tail == length;
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

}  // namespace

bool AESEncrypt(const unsigned char* data, int length, const unsigned char* key, int keyLength,
                const unsigned char* iv, int ivLength, unsigned char** result, int* resultLength) {
    clearResult(result, resultLength);
    // The upper bound keeps the int sums below from overflowing, since the result can be 32 bytes
    // longer than the input.
    if (result == nullptr || resultLength == nullptr || key == nullptr || keyLength < kKeySize ||
        iv == nullptr || ivLength < kBlock || length < 0 || (data == nullptr && length > 0) ||
        length > INT32_MAX - 2 * kBlock) {
        return false;
    }
    // Padding adds 1 to 16 bytes: length 20 gives 32, and length 16 gives 32 too, because a full
    // block is added when the data already fills its last one.
    int padded = (length / kBlock + 1) * kBlock;
    auto* plain = static_cast<unsigned char*>(std::malloc(padded));
    auto* out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length) + 2 * kBlock));
    bool ok = plain != nullptr && out != nullptr;
    if (ok) {
        if (length > 0) {
            std::memcpy(plain, data, length);
        }
        // The pad count is also the pad byte: for length 20, twelve bytes of value 12.
        std::memset(plain + length, padded - length, padded - length);
        std::memcpy(out, iv, kBlock);
        ok = cbc(true, plain, padded, key, iv, out + kBlock);
    }
    if (plain != nullptr) {
        // Wipes the plaintext copy before it goes back to the heap; a plain memset just before
        // free could be optimised away.
        OPENSSL_cleanse(plain, padded);
        std::free(plain);
    }
    if (!ok) {
        std::free(out);
        return false;
    }
    *result = out;
    *resultLength = kBlock + padded;
    return true;
}

bool AESEncrypt(const unsigned char* data, int length, const unsigned char* key, int keyLength,
                unsigned char** result, int* resultLength) {
    clearResult(result, resultLength);
    // Checked here too, because the digest reads data before the other overload sees it.
    if (length < 0 || (data == nullptr && length > 0)) {
        return false;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx != nullptr && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1;
    // Length 2500 is hashed as 1024, 1024 and 452 bytes; length 0 skips the loop and yields the
    // digest of empty input.
    for (int offset = 0; ok && offset < length; offset += 1024) {
        int piece = length - offset < 1024 ? length - offset : 1024;
        ok = EVP_DigestUpdate(ctx, data + offset, piece) == 1;
    }
    ok = ok && EVP_DigestFinal_ex(ctx, digest, &digestLength) == 1 && digestLength == 16;
    EVP_MD_CTX_free(ctx);
    if (!ok) {
        return false;
    }
    return AESEncrypt(data, length, key, keyLength, digest, 16, result, resultLength);
}

bool AESDecrypt(const unsigned char* data, int length, const unsigned char* key, int keyLength,
                unsigned char** result, int* resultLength) {
    clearResult(result, resultLength);
    if (result == nullptr || resultLength == nullptr || data == nullptr || key == nullptr ||
        keyLength != kKeySize || length <= kBlock || length % kBlock != 0 ||
        length > INT32_MAX - kBlock) {
        return false;
    }
    auto* out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length) + kBlock));
    if (out == nullptr) {
        return false;
    }
    int decrypted = length - kBlock;
    int pad = 0;
    // The first block of data is the vector. When the pass fails pad stays 0, so the range check
    // below rejects it like a bad padding byte.
    if (cbc(false, data + kBlock, decrypted, key, data, out)) {
        pad = out[decrypted - 1];
    }
    if (pad < 1 || pad > kBlock) {
        OPENSSL_cleanse(out, decrypted);
        std::free(out);
        return false;
    }
    // With decrypted 32 and pad 12 this clears 28 bytes, from offset 20 to 48, inside a 64-byte
    // buffer.
    std::memset(out + decrypted - pad, 0, pad + kBlock);
    *result = out;
    *resultLength = decrypted - pad;
    return true;
}

void strxor(unsigned char* buffer, int bufferLength, const unsigned char* data, int dataLength) {
    if (buffer == nullptr || data == nullptr || dataLength <= 0) {
        return;
    }
    for (int i = 0; i < bufferLength; ++i) {
        buffer[i] ^= data[i % dataLength];
    }
}

bool AESDecryptText(std::string& payload, const unsigned char* key) {
    const size_t length = payload.size();
    if (key == nullptr || length <= static_cast<size_t>(kBlock) || length % kBlock != 0 ||
        length > static_cast<size_t>(INT32_MAX)) {
        payload.clear();
        return false;
    }
    // Each piece is decrypted into a small buffer and moved one block down, over the bytes just
    // read, so the payload's own storage becomes the text: no second buffer of the file's size.
    // The first zero byte is looked for in the piece while it is still in the cache.
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&payload[0]);
    const size_t plainLength = length - kBlock;
    unsigned char iv[kBlock];
    std::memcpy(iv, bytes, kBlock);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    bool ok = ctx != nullptr &&
              EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv, 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1;
    // A multiple of 16, so an update returns as many bytes as it was given and holds no partial
    // block back.
    constexpr size_t kPiece = 16384;
    unsigned char piece[kPiece];
    // The value plainLength means that no zero byte has been found yet.
    size_t firstZero = plainLength;
    for (size_t done = 0; ok && done < plainLength; done += kPiece) {
        const int n = static_cast<int>(std::min(kPiece, plainLength - done));
        int written = 0;
        ok = EVP_CipherUpdate(ctx, piece, &written, bytes + kBlock + done, n) == 1 && written == n;
        if (ok && firstZero == plainLength) {
            if (const void* zero = std::memchr(piece, 0, n)) {
                firstZero =
                    done + static_cast<size_t>(static_cast<const unsigned char*>(zero) - piece);
            }
        }
        std::memcpy(bytes + done, piece, n);
    }
    EVP_CIPHER_CTX_free(ctx);
    OPENSSL_cleanse(piece, sizeof piece);
    // Only the last padding byte is examined; the zeroed padding bounds the text.
    const int pad = ok ? bytes[plainLength - 1] : 0;
    if (pad < 1 || pad > kBlock) {
        OPENSSL_cleanse(bytes, length);
        payload.clear();
        return false;
    }
    // With plainLength 32 and pad 12 the text has 20 bytes, or 7 if a zero byte sits at offset 7.
    const size_t textLength = std::min(firstZero, plainLength - static_cast<size_t>(pad));
    // Done before the resize, which would leave the old bytes in the string's storage.
    OPENSSL_cleanse(bytes + textLength, length - textLength);
    payload.resize(textLength);
    return true;
}

std::string decryptFile(const std::string& path) {
    std::string text;
    engine::EngineFileUtils::sharedFileUtils()->getFileData(path, text);
    if (text.empty()) {
        return text;
    }
    AppInformation* info = AppInformation::getInstance();
    if (!info->need_decrypt) {
        // Gives unencrypted files the same cut at the first zero byte as decrypted ones.
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    unsigned char key[32];
    info->generate_key(key);
    // The result needs no check: a refused payload leaves text empty, which is what gets returned.
    AESDecryptText(text, key);
    OPENSSL_cleanse(key, sizeof key);
    return text;
}
