#pragma once

#include <map>
#include <string>

#include "engine/EngineObject.h"

namespace velk {

/// Interns strings as integers: the first new string gets base + 1, the next base + 2, and
/// so on. Ids are never reused and strings never removed.
class ZrStringIntDict : public engine::EngineObject {
  public:
    ZrStringIntDict() : ZrStringIntDict(10000) {}
    explicit ZrStringIntDict(int base) : lastId(base) {}

    /// True when the text was new.
    bool addString(const std::string& text);
    /// The same, storing the text's id (new or existing) in id.
    bool addString(const std::string& text, int& id);
    /// True and the id when the text is interned; id untouched otherwise.
    bool getInt(const std::string& text, int& id) const;
    /// The interned text, or null.
    const char* getStringFromInt(int id) const;
    int getLastId() const { return lastId; }

  private:
    std::map<std::string, int> stringToInt;
    std::map<int, std::string> intToString;
    int lastId;
};

}  // namespace velk
