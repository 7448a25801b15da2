/*
 * Provides MD5, base64 and AES-with-base64 helpers on strings and raw buffers, and passes platform
 * messages to the Java host. Encryption seals the data first and then encodes it; decryption
 * undoes this in reverse, using its own tolerant decoder instead of the libb64 one. The string
 * forms signal failure with an empty string, which looks the same as an empty result, while the
 * buffer form of decryption returns a separate flag.
 */
#include "app/PlatformTool.h"

extern "C" {
#include <b64/cdecode.h>
#include <b64/cencode.h>
}
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "app/AESCrypt.h"
#include "app/ZrJavaHost.h"

namespace {

const int kKeySize = 32;
const int kStep = 1024;

// libb64 output for n input bytes: 4 characters per started 3 bytes, a line feed per 72
// characters and a final one, plus the encoder's own slack.
size_t encodedBound(size_t n) {
    // For 1024 bytes this is 342 groups, or 1368 characters, plus 19 line feeds and 8 spare: 1395.
    // The spare bytes also cover the final line feed.
    size_t chars = (n + 2) / 3 * 4;
    return chars + chars / 72 + 8;
}

// One encoder pass over in, appending to out; the stream and buffer forms share it so
// their output cannot drift apart.
void encodeAll(std::istream& in, std::ostream& out) {
    base64_encodestate state;
    base64_init_encodestate(&state);
    std::vector<char> plain(kStep);
    std::vector<char> code(encodedBound(kStep));
    // The last read usually comes up short and sets the stream's fail state, but gcount() still
    // tells how many bytes to encode. The state carries leftover bytes between blocks, since 1024
    // is not a multiple of 3.
    while (in) {
        in.read(plain.data(), kStep);
        std::streamsize got = in.gcount();
        if (got <= 0) {
            break;
        }
        int written = base64_encode_block(plain.data(), static_cast<int>(got), code.data(), &state);
        out.write(code.data(), written);
    }
    int written = base64_encode_blockend(code.data(), &state);
    out.write(code.data(), written);
}

// Gives the 6-bit value of a base64 character, or -1 for anything else, including the padding
// sign.
int alphabetValue(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// The lenient decoding of the network envelopes. False for the one invalid form: an "="
// right after the first character of a group, not followed by a second "=".
bool lenientDecode(const char* data, int length, std::vector<unsigned char>& out) {
    out.clear();
    out.reserve(static_cast<size_t>(length) / 4 * 3 + 3);
    unsigned int bits = 0;
    int pending = 0;
    int groupPos = 0;
    bool afterGroupStart = false;
    for (int i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        int value = alphabetValue(c);
        if (value < 0) {
            // "Q=" is refused here, while "Q==" passes and yields no byte, as 6 bits are too few
            // for one. Other characters outside the alphabet are skipped, so line feeds do no
            // harm.
            if (c == '=' && afterGroupStart && (i + 1 >= length || data[i + 1] != '=')) {
                out.clear();
                return false;
            }
            afterGroupStart = false;
            continue;
        }
        // At most 6 bits are waiting before a character adds 6 more, so the 12 bits in use fit the
        // 16-bit mask.
        bits = ((bits << 6) | static_cast<unsigned int>(value)) & 0xffffu;
        pending += 6;
        // "TWE=" traces as follows: T and W give 12 bits, which yield "M" and leave 4; E makes 10,
        // which yield "a" and leave 2. Leftover bits at the end are dropped.
        if (pending >= 8) {
            pending -= 8;
            out.push_back(static_cast<unsigned char>((bits >> pending) & 0xffu));
        }
        groupPos = (groupPos + 1) % 4;
        afterGroupStart = groupPos == 1;
    }
    return true;
}

}  // namespace

std::string PlatformTool::md5sum(const unsigned char* bytes, int length) {
    // A null pointer is accepted with length 0, which hashes the empty input.
    if (length < 0 || (bytes == nullptr && length > 0)) {
        return "";
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The chain stops at the first failing step, so a context that could not be allocated is never
    // used; freeing a null one is harmless.
    bool ok = ctx != nullptr && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1 &&
              EVP_DigestUpdate(ctx, bytes, static_cast<size_t>(length)) == 1 &&
              EVP_DigestFinal_ex(ctx, digest, &digestLength) == 1 && digestLength == 16;
    EVP_MD_CTX_free(ctx);
    if (!ok) {
        return "";
    }
    static const char kHex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        // The high half of the byte comes first, so 0x5f becomes "5f".
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 15];
    }
    return text;
}

std::string PlatformTool::md5sum(const std::string& text) {
    // The length is passed on as an int, so larger texts are turned away before the cast.
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        return "";
    }
    return md5sum(reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

std::string PlatformTool::base64_encode(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream out;
    encodeAll(in, out);
    return out.str();
}

// Gives the same text as base64_encode(), but writes straight into one buffer sized for the worst
// case and trimmed at the end.
std::string PlatformTool::base64_encode2(const std::string& text) {
    std::string out(encodedBound(text.size()), '\0');
    base64_encodestate state;
    base64_init_encodestate(&state);
    size_t written = 0;
    // Working in pieces keeps each length within the int that libb64 takes; the shared state joins
    // the pieces without a seam.
    for (size_t offset = 0; offset < text.size(); offset += kStep) {
        size_t piece =
            text.size() - offset < static_cast<size_t>(kStep) ? text.size() - offset : kStep;
        written += static_cast<size_t>(base64_encode_block(
            text.data() + offset, static_cast<int>(piece), &out[written], &state));
    }
    written += static_cast<size_t>(base64_encode_blockend(&out[written], &state));
    out.resize(written);
    return out;
}

std::string PlatformTool::base64_decode(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream out;
    base64_decodestate state;
    base64_init_decodestate(&state);
    std::vector<char> code(kStep);
    // The decoder writes its carried partial byte even when it produces nothing.
    std::vector<char> plain(kStep + 1);
    while (in) {
        in.read(code.data(), kStep);
        std::streamsize got = in.gcount();
        if (got <= 0) {
            break;
        }
        // The state keeps a group that is split across two reads, which line feeds in the input
        // can cause at any block edge.
        int written = base64_decode_block(code.data(), static_cast<int>(got), plain.data(), &state);
        out.write(plain.data(), written);
    }
    return out.str();
}

std::string PlatformTool::base64_decode2(const std::string& text) {
    // The 4 extra bytes leave room for an incomplete last group and for the partial byte the
    // decoder writes ahead: 8 characters get 10 bytes for at most 6 decoded.
    std::string out(text.size() / 4 * 3 + 4, '\0');
    base64_decodestate state;
    base64_init_decodestate(&state);
    size_t written = 0;
    for (size_t offset = 0; offset < text.size(); offset += kStep) {
        size_t piece =
            text.size() - offset < static_cast<size_t>(kStep) ? text.size() - offset : kStep;
        written += static_cast<size_t>(base64_decode_block(
            text.data() + offset, static_cast<int>(piece), &out[written], &state));
    }
    out.resize(written);
    return out;
}

std::string PlatformTool::aes_encrypt_base64_encode(const std::string& text,
                                                    const std::string& key) {
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        return "";
    }
    // Capping the key length at 64 only keeps the cast in range. A longer key is still refused,
    // because the overload accepts exactly 32 bytes.
    return aes_encrypt_base64_encode(reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()),
                                     reinterpret_cast<const unsigned char*>(key.data()),
                                     static_cast<int>(key.size() > 64 ? 64 : key.size()));
}

std::string PlatformTool::aes_encrypt_base64_encode(const unsigned char* data, int length,
                                                    const unsigned char* key, int keyLength) {
    if (key == nullptr || keyLength != kKeySize) {
        return "";
    }
    unsigned char* sealed = nullptr;
    int sealedLength = 0;
    if (!AESEncrypt(data, length, key, keyLength, &sealed, &sealedLength)) {
        return "";
    }
    std::string text =
        base64_encode2(std::string(reinterpret_cast<const char*>(sealed), sealedLength));
    // The sealed buffer belongs to this function once AESEncrypt succeeds, and it is released with
    // free, not delete.
    std::free(sealed);
    return text;
}

std::string PlatformTool::base64_decode_aes_decrypt(const std::string& text,
                                                    const std::string& key) {
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        return "";
    }
    unsigned char* plain = nullptr;
    int plainLength = 0;
    if (!base64_decode_aes_decrypt(text.data(), static_cast<int>(text.size()),
                                   reinterpret_cast<const unsigned char*>(key.data()),
                                   static_cast<int>(key.size() > 64 ? 64 : key.size()), &plain,
                                   &plainLength)) {
        return "";
    }
    std::string result(reinterpret_cast<const char*>(plain), plainLength);
    // The plaintext buffer is wiped before it goes back to the heap; OPENSSL_cleanse is used
    // because a plain memset before free may be optimised away.
    OPENSSL_cleanse(plain, plainLength);
    std::free(plain);
    return result;
}

bool PlatformTool::base64_decode_aes_decrypt(const char* data, int length, const unsigned char* key,
                                             int keyLength, unsigned char** result,
                                             int* resultLength) {
    // Both outputs are reset before the arguments are checked, so a caller that fails the checks
    // or the decoding sees null and 0 instead of old values.
    if (result != nullptr) {
        *result = nullptr;
    }
    if (resultLength != nullptr) {
        *resultLength = 0;
    }
    if (result == nullptr || resultLength == nullptr || key == nullptr || keyLength != kKeySize ||
        length < 0 || (data == nullptr && length > 0)) {
        return false;
    }
    std::vector<unsigned char> sealed;
    if (!lenientDecode(data, length, sealed) || sealed.size() > static_cast<size_t>(INT_MAX)) {
        return false;
    }
    // On success the caller owns the buffer in result and must release it with free, as the string
    // form above does.
    return AESDecrypt(sealed.data(), static_cast<int>(sealed.size()), key, keyLength, result,
                      resultLength);
}

std::string PlatformTool::doAction(const std::string& message) {
    return ZrJavaHost::instance().doPlatformAction(message);
}
