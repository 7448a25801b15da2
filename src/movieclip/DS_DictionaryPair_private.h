#pragma once

#include <pugixml.hpp>

#include "movieclip/DS_Dictionary.h"

/// One <key> of the current dictionary and the element after it, its value (null when the key
/// is the last element; it may itself be a <key>).
struct DS_Dictionary::Pair {
    pugi::xml_node key;
    pugi::xml_node value;
    const char* keyText() const { return key.child_value(); }
};
