#include "movieclip/InitStaticInt.h"

#include "movieclip/ZrStringIntDict.h"

namespace velk {

ZrStringIntDict* InitStaticInt::eventStrIntDict() {
    // Reached from static initialisers of other files: built on first call, never destroyed.
    static ZrStringIntDict* table = new ZrStringIntDict(10000);
    return table;
}

int InitStaticInt::getEventTypeFromStr(const std::string& name) {
    int id = 0;
    eventStrIntDict()->addString(name, id);
    return id;
}

InitStaticInt::InitStaticInt(const std::string& name, int* out) {
    int id = getEventTypeFromStr(name);
    if (out != nullptr) {
        *out = id;
    }
}

InitStaticInt::InitStaticInt(const char* name, int* out)
    : InitStaticInt(std::string(name != nullptr ? name : ""), out) {}

}  // namespace velk
