#pragma once

#include <string>

/// Script files as the core reads them in release mode: the AES payload of the core's own
/// AESEncrypt/AESDecrypt under the 32-byte script key.
class ScriptCipher {
  public:
    /// key: 32 bytes, kept by the caller for the cipher's lifetime.
    explicit ScriptCipher(const unsigned char* key) : key_(key) {}

    /// The encrypted file for a script text (equal texts give equal files).
    bool seal(const std::string& text, std::string& out) const;
    /// The script text of an encrypted file, cut at its first zero byte as the core does.
    /// False when the data is not a payload under this key.
    bool open(const std::string& data, std::string& text) const;

  private:
    const unsigned char* key_;
};
