/*
 * Keeps engine objects in two ordered maps, one per key kind, and owns one reference to each
 * stored value. Setting and removing both go through one helper, where a null object means
 * removal. The maps are changed before old values are released, so destructors that run then find
 * a consistent dictionary.
 */
#include "engine/EngineDictionary.h"

#include "engine/EngineString.h"

namespace engine {

namespace {

template <typename Map, typename Key>
void putObject(Map& map, const Key& key, EngineObject* object) {
    auto it = map.find(key);
    if (object != nullptr) {
        object->retain();  // before the release below, in case it is the same object
    }
    if (it != map.end()) {
        EngineObject* old = it->second;
        if (object != nullptr) {
            it->second = object;
        } else {
            map.erase(it);
        }
        // Comes last because it may destroy the object; by now the map no longer refers to it
        // through this key.
        old->release();
    } else if (object != nullptr) {
        map.emplace(key, object);
    }
}

template <typename Map>
void releaseAll(Map& map) {
    // Releasing from a local map means that a destructor which reaches back into the dictionary
    // cannot disturb this iteration.
    Map old;
    old.swap(map);
    for (auto& entry : old) {
        entry.second->release();
    }
}

}  // namespace

EngineDictionary* EngineDictionary::create() {
    auto* d = new EngineDictionary();
    // The pool takes over the creation reference, so a caller that keeps the dictionary must
    // retain it.
    d->autorelease();
    return d;
}

EngineDictionary::~EngineDictionary() {
    removeAllObjects();
}

EngineObject* EngineDictionary::objectForKey(const std::string& key) const {
    auto it = byText_.find(key);
    return it == byText_.end() ? nullptr : it->second;
}

EngineObject* EngineDictionary::objectForKey(long key) const {
    auto it = byInt_.find(key);
    return it == byInt_.end() ? nullptr : it->second;
}

const std::string& EngineDictionary::valueForKey(const std::string& key) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string empty;
    EngineString* s = stringForKey(key);
    return s != nullptr ? s->getString() : empty;
}

EngineString* EngineDictionary::stringForKey(const std::string& key) const {
    // dynamic_cast turns null into null, so an absent key and a value of another type give the
    // same answer.
    return dynamic_cast<EngineString*>(objectForKey(key));
}

EngineDictionary* EngineDictionary::dictionaryForKey(const std::string& key) const {
    return dynamic_cast<EngineDictionary*>(objectForKey(key));
}

void EngineDictionary::setObject(EngineObject* object, const std::string& key) {
    putObject(byText_, key, object);
}

void EngineDictionary::setObject(EngineObject* object, long key) {
    putObject(byInt_, key, object);
}

void EngineDictionary::removeObjectForKey(const std::string& key) {
    putObject(byText_, key, nullptr);
}

void EngineDictionary::removeObjectForKey(long key) {
    putObject(byInt_, key, nullptr);
}

void EngineDictionary::removeAllObjects() {
    releaseAll(byText_);
    releaseAll(byInt_);
}

std::vector<std::string> EngineDictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(byText_.size());
    for (const auto& entry : byText_) {
        keys.push_back(entry.first);
    }
    return keys;
}

std::vector<long> EngineDictionary::allIntKeys() const {
    std::vector<long> keys;
    keys.reserve(byInt_.size());
    for (const auto& entry : byInt_) {
        keys.push_back(entry.first);
    }
    return keys;
}

}  // namespace engine
