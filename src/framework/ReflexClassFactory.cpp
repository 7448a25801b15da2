#include "framework/ReflexClassFactory.h"

namespace velk {

// Zero-initialised before any registration runs, whatever the order of static initialisers.
std::map<std::string, ZrReflexCreator>* ReflexClassFactory::classMap = nullptr;

void ReflexClassFactory::RegistClass(const std::string& name, ZrReflexCreator creator) {
    if (creator == nullptr) {
        return;
    }
    if (classMap == nullptr) {
        classMap = new std::map<std::string, ZrReflexCreator>();
    }
    classMap->emplace(name, creator);  // keeps an existing entry
}

engine::EngineObject* ReflexClassFactory::GetClassByName(const std::string& name) {
    if (classMap == nullptr) {
        return nullptr;
    }
    auto it = classMap->find(name);
    return it != classMap->end() ? it->second() : nullptr;
}

bool ReflexClassFactory::isClassRegistered(const std::string& name) {
    return classMap != nullptr && classMap->count(name) != 0;
}

}  // namespace velk
