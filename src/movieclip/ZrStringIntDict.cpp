/*
 * Interns text through two maps written together, one per direction, so that an id found by text
 * also leads back to that text.
 */
#include "movieclip/ZrStringIntDict.h"

namespace velk {

bool ZrStringIntDict::addString(const std::string& text) {
    int id = 0;
    return addString(text, id);
}

bool ZrStringIntDict::addString(const std::string& text, int& id) {
    auto found = stringToInt.find(text);
    if (found != stringToInt.end()) {
        id = found->second;
        return false;
    }
    // Raised before use, so the base itself is not handed out: with base 10000 the first new text
    // gets 10001.
    id = ++lastId;
    stringToInt.emplace(text, id);
    intToString.emplace(id, text);
    return true;
}

bool ZrStringIntDict::getInt(const std::string& text, int& id) const {
    auto found = stringToInt.find(text);
    if (found == stringToInt.end()) {
        return false;
    }
    id = found->second;
    return true;
}

// The pointer refers to the map's own string, so it lasts as long as this dictionary.
const char* ZrStringIntDict::getStringFromInt(int id) const {
    auto found = intToString.find(id);
    return found != intToString.end() ? found->second.c_str() : nullptr;
}

}  // namespace velk
