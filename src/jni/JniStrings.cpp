/*
 * Converts between UTF-8 and Java strings by way of UTF-16 units, joining and splitting surrogate
 * pairs itself. toUtf8 copies the units out of the VM and appends code points; toJava decodes to
 * code points first and hands units to NewString. Exceptions raised on the way are cleared here,
 * so callers see just "" or null.
 */
#include "jni/JniStrings_private.h"

#include <cstdint>
#include <vector>

#include "engine/EngineUTF8.h"

std::string JniStrings::toUtf8(JNIEnv* env, jstring text) {
    std::string out;
    if (env == nullptr || text == nullptr) {
        return out;
    }
    jsize length = env->GetStringLength(text);
    if (length <= 0) {
        return out;
    }
    std::vector<jchar> units(static_cast<size_t>(length));
    env->GetStringRegion(text, 0, length, units.data());
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return out;
    }
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            // For D83D DE00 the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra ++i
            // keeps the low half from being read again.
            uint32_t low = units[++i];
            engine::EngineUTF8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            // A lone surrogate is no scalar: append writes the replacement character.
            engine::EngineUTF8::append(out, unit);
        }
    }
    return out;
}

jstring JniStrings::toJava(JNIEnv* env, const std::string& text) {
    if (env == nullptr) {
        return nullptr;
    }
    std::vector<jchar> units;
    units.reserve(text.size());
    for (uint32_t cp : engine::EngineUTF8::decode(text)) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    // An empty vector's data() may be null, so NewString gets a real address along with length 0.
    const jchar none = 0;
    jstring result =
        env->NewString(units.empty() ? &none : units.data(), static_cast<jsize>(units.size()));
    if (result == nullptr && env->ExceptionCheck()) {
        env->ExceptionClear();
    }
    return result;
}

jstring JniStrings::toJavaOrNull(JNIEnv* env, const char* text) {
    return text != nullptr ? toJava(env, text) : nullptr;
}
