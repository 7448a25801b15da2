#pragma once

#include <string>

/// The host bridge: JSON action messages to the host, and the utility side: digests, base64
/// and the AES+base64 envelopes of the network bodies. Every function is static and keeps no
/// state, so the HTTP workers may call the crypto and encoding ones from their own threads;
/// doAction is for the GL thread.
///
/// Base64 texts are in libb64's form: the standard alphabet, "=" padding, a line feed after
/// every 72 output characters and one at the end (so "" encodes to "\n").
class PlatformTool {
  public:
    /// MD5 digest as 32 lower-case hexadecimal digits; "" for null data with a non-zero
    /// length or a negative length.
    static std::string md5sum(const unsigned char* bytes, int length);
    static std::string md5sum(const std::string& text);

    /// Base64 through a stream encoder.
    static std::string base64_encode(const std::string& text);
    /// The same text through one output buffer, fed in 1024-byte steps.
    static std::string base64_encode2(const std::string& text);
    /// libb64 decoding: every character outside the alphabet ("=" included) is skipped.
    static std::string base64_decode(const std::string& text);
    /// The same bytes through one output buffer.
    static std::string base64_decode2(const std::string& text);

    /// Base64 of AESEncrypt(text, key) with the MD5 of the text as the vector. "" when the
    /// key is not 32 bytes long or encryption fails.
    static std::string aes_encrypt_base64_encode(const std::string& text, const std::string& key);
    static std::string aes_encrypt_base64_encode(const unsigned char* data, int length,
                                                 const unsigned char* key, int keyLength);

    /// The plaintext of a base64 AES payload; "" when the base64 is invalid, the key is not 32
    /// bytes long or decryption fails.
    static std::string base64_decode_aes_decrypt(const std::string& text, const std::string& key);
    /// Byte form. The base64 step is lenient: characters outside the alphabet and "=" are
    /// skipped, except that an "=" right after the first character of a four-character group
    /// that is not immediately followed by a second "=" makes the input invalid. On success
    /// *result is a malloc'ed, zero-terminated buffer (the receiver frees it) of *resultLength
    /// plaintext bytes and true is returned; otherwise *result is null and *resultLength 0.
    static bool base64_decode_aes_decrypt(const char* data, int length, const unsigned char* key,
                                          int keyLength, unsigned char** result, int* resultLength);

    /// Sends one JSON action message to the host and returns its reply; "FAIL" when the host
    /// cannot be reached or answers null.
    static std::string doAction(const std::string& message);

  private:
    PlatformTool() = delete;
};
