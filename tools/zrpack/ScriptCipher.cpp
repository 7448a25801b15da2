/*
 * Adapts the AES helpers, which take int lengths and hand back a heap buffer, to std::string. Both
 * directions clear their output first, so a false return leaves it empty.
 */
#include "zrpack/ScriptCipher.h"

#include <openssl/crypto.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/AESCrypt.h"

bool ScriptCipher::seal(const std::string& text, std::string& out) const {
    out.clear();
    // Keeps the cast to int in range, with 32 bytes to spare for output longer than the text.
    if (text.size() > static_cast<size_t>(INT_MAX) - 32) {
        return false;
    }
    unsigned char* sealed = nullptr;
    int length = 0;
    if (!AESEncrypt(reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()), key_, 32, &sealed, &length)) {
        return false;
    }
    out.assign(reinterpret_cast<const char*>(sealed), static_cast<size_t>(length));
    std::free(sealed);
    return true;
}

bool ScriptCipher::open(const std::string& data, std::string& text) const {
    text.clear();
    if (data.size() > static_cast<size_t>(INT_MAX)) {
        return false;
    }
    unsigned char* plain = nullptr;
    int length = 0;
    if (!AESDecrypt(reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()), key_, 32, &plain, &length)) {
        return false;
    }
    text.assign(reinterpret_cast<const char*>(plain),
                strnlen(reinterpret_cast<const char*>(plain), static_cast<size_t>(length)));
    // Wipes the decrypted bytes before the heap gets them back; unlike a plain memset, this call
    // is not optimised away.
    OPENSSL_cleanse(plain, static_cast<size_t>(length));
    std::free(plain);
    return true;
}
