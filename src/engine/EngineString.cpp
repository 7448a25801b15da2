/*
 * Creates autoreleased text objects and reads their text as numbers or truth values, where
 * trailing characters after a number are ignored.
 */
#include "engine/EngineString.h"

#include <cstdlib>

namespace engine {

EngineString* EngineString::create(const std::string& text) {
    auto* s = new EngineString(text);
    s->autorelease();
    return s;
}

int EngineString::intValue() const {
    return static_cast<int>(std::strtol(text_.c_str(), nullptr, 10));
}

float EngineString::floatValue() const {
    return static_cast<float>(doubleValue());
}

double EngineString::doubleValue() const {
    return std::strtod(text_.c_str(), nullptr);
}

bool EngineString::boolValue() const {
    if (text_.empty()) {
        return false;
    }
    char first = text_[0];
    if (first == 't' || first == 'T' || first == 'y' || first == 'Y') {
        return true;
    }
    // "no" and "false" hold no leading number, read as 0 and give false; "0.5" gives true.
    return doubleValue() != 0.0;
}

}  // namespace engine
