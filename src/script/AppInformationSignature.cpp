/*
 * Signs a payload in one of two ways, chosen by the settings map. The key and the method are each
 * settled first, later settings overriding earlier ones. Then either the digest is computed here,
 * or the map serves as the mailbox between this code and a script.
 */
#include "script/AppInformationSignature.h"

#include <openssl/evp.h>

#include <cstdlib>

#include "app/AppInformation.h"
#include "engine/EngineScriptEngineManager.h"

namespace {
std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty string rather than a partial one.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        return "";
    }
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so the byte 0x3f becomes "3f".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0f];
    }
    return hex;
}
}  // namespace

std::string appInformationGetSignature(AppInformation* info, const std::string& payload,
                                       const std::string& key) {
    if (info == nullptr) {
        return "";
    }
    std::string k = key;
    std::string value = info->getValue("s_k_");
    if (!value.empty()) {
        k = value;
    }
    // Two lookups: the first value is itself the name of the entry that holds the key.
    value = info->getValue(info->getValue("_render_type"));
    if (!value.empty()) {
        k = value;
    }
    std::string method = info->getValue("s_m_");
    value = info->getValue(info->getValue("_render_method"));
    if (!value.empty()) {
        method = value;
    }
    // Leading digits only, as a decimal number; no digits reads as 0.
    if (std::strtol(method.c_str(), nullptr, 10) == 1) {
        return md5Hex(payload + k);
    }

    // Stored before the script runs, so that the script can read it from the map.
    info->setValue("s_p_", payload);
    if (engine::EngineScriptEngineProtocol* host =
            engine::EngineScriptEngineManager::sharedManager()->getScriptEngine()) {
        std::string script = info->getValue("_render_script");
        if (!script.empty()) {
            host->executeString(script.c_str());
        } else {
            host->executeGlobalFunctionWithString(info->getValue("render_function").c_str(),
                                                  payload.c_str());
        }
    }
    // Without a script engine nothing has run, and this is whatever the entry already held.
    return info->getValue("signature");
}
