#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/EngineObject.h"

namespace engine {

class EngineString;

/// A map of retained engine objects by text key or by integer key.
///
/// The two key kinds live side by side; each lookup names the kind it uses.
class EngineDictionary : public EngineObject {
  public:
    static EngineDictionary* create();
    ~EngineDictionary() override;

    unsigned int count() const { return static_cast<unsigned int>(byText_.size() + byInt_.size()); }

    /// Null when absent.
    EngineObject* objectForKey(const std::string& key) const;
    EngineObject* objectForKey(long key) const;
    /// The value as a text: the string itself, or an empty string when absent or not a string.
    const std::string& valueForKey(const std::string& key) const;
    /// Typed lookups; null when absent or of another kind.
    EngineString* stringForKey(const std::string& key) const;
    EngineDictionary* dictionaryForKey(const std::string& key) const;

    /// Replaces and releases what the key held. A null object removes the key.
    void setObject(EngineObject* object, const std::string& key);
    void setObject(EngineObject* object, long key);
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(long key);
    void removeAllObjects();

    /// Text keys in ascending order.
    std::vector<std::string> allKeys() const;
    std::vector<long> allIntKeys() const;
    const std::map<std::string, EngineObject*>& textEntries() const { return byText_; }
    const std::map<long, EngineObject*>& intEntries() const { return byInt_; }

  private:
    std::map<std::string, EngineObject*> byText_;
    std::map<long, EngineObject*> byInt_;
};

}  // namespace engine
