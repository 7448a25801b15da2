// Base64 from outside: both decoders and the lenient AES envelope reader over the raw input,
// and the round trips that must hold for any bytes (encode then decode, seal then open).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport_private.h"
#include "app/PlatformTool.h"

namespace {

const std::string kKey = "0123456789abcdef0123456789ABCDEF";

const unsigned char* keyBytes() {
    return reinterpret_cast<const unsigned char*>(kKey.data());
}

// The byte form of the envelope reader: its promises on the result buffer, and agreement
// with the string form.
void openEnvelope(const std::string& text) {
    static unsigned char sentinel;
    unsigned char* plain = &sentinel;
    int plainLength = -1;
    bool ok = PlatformTool::base64_decode_aes_decrypt(text.data(), static_cast<int>(text.size()),
                                                      keyBytes(), 32, &plain, &plainLength);
    std::string viaString = PlatformTool::base64_decode_aes_decrypt(text, kKey);
    if (!ok) {
        zrfuzz::check(plain == nullptr && plainLength == 0, "a failed open clears its result");
        zrfuzz::check(viaString.empty(), "the string form fails with the byte form");
        return;
    }
    zrfuzz::check(plain != nullptr && plainLength >= 0, "an open gives a buffer");
    zrfuzz::check(plain[plainLength] == 0, "the opened buffer is zero-terminated");
    zrfuzz::check(viaString.size() == static_cast<size_t>(plainLength) &&
                      std::memcmp(viaString.data(), plain, plainLength) == 0,
                  "both forms open to the same bytes");
    std::free(plain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);

    // Outside text into the decoders.
    std::string decoded = PlatformTool::base64_decode(input);
    zrfuzz::check(decoded == PlatformTool::base64_decode2(input), "the two decoders agree");
    zrfuzz::check(decoded.size() <= size / 4 * 3 + 3, "decoding never grows the text");
    openEnvelope(input);

    // The input as plaintext: every encoding must come back.
    std::string encoded = PlatformTool::base64_encode(input);
    zrfuzz::check(encoded == PlatformTool::base64_encode2(input), "the two encoders agree");
    zrfuzz::check(PlatformTool::base64_decode(encoded) == input, "decode(encode(x)) == x");
    zrfuzz::check(PlatformTool::base64_decode2(encoded) == input, "decode2(encode(x)) == x");

    std::string sealed = PlatformTool::aes_encrypt_base64_encode(input, kKey);
    zrfuzz::check(!sealed.empty(), "any bytes can be sealed with a 32-byte key");
    zrfuzz::check(sealed == PlatformTool::aes_encrypt_base64_encode(data, static_cast<int>(size),
                                                                    keyBytes(), 32),
                  "both sealing forms agree");
    zrfuzz::check(PlatformTool::base64_decode_aes_decrypt(sealed, kKey) == input,
                  "open(seal(x)) == x");
    openEnvelope(sealed);
    zrfuzz::check(PlatformTool::base64_decode_aes_decrypt(sealed, kKey.substr(0, 31)).empty(),
                  "a short key opens nothing");
    return 0;
}
