/*
 * Translates between the description's kind names and type numbers, and tells which types show
 * nested symbols or carry text.
 */
#include "zrclip/ClipDescription.h"

namespace clip {

const std::map<std::string, int>& elementKinds() {
    static const std::map<std::string, int> kinds = {
        {"clip", 1},   {"bitmap", 2}, {"shape", 3},  {"text", 4},   {"sprite", 6},
        {"button", 7}, {"rect", 8},   {"number", 9}, {"input", 10}, {"particle", 11},
    };
    return kinds;
}

std::string elementKindName(int type) {
    for (const auto& [name, number] : elementKinds()) {
        if (number == type) {
            return name;
        }
    }
    // No name in the table leads to 5, but it reads back as "clip" and counts as nested.
    return type == 5 ? "clip" : "";
}

bool isNestedSymbol(int type) {
    return type == 1 || type == 5 || type == 6 || type == 7;
}

bool isTextKind(int type) {
    return type == 4 || type == 9 || type == 10;
}

}  // namespace clip
