#pragma once

#include <map>
#include <string>

#include "engine/EngineObject.h"

namespace velk {

/// Makes a new object of a registered class; the caller receives its one reference.
typedef engine::EngineObject* (*ZrReflexCreator)();

/// Creates framework objects by class name. Classes register themselves during static
/// initialisation (see Register); the table lives for the whole process.
class ReflexClassFactory {
  public:
    /// A name that is already registered keeps its first creator.
    static void RegistClass(const std::string& name, ZrReflexCreator creator);
    /// A new object of the class registered under exactly this name, or null.
    static engine::EngineObject* GetClassByName(const std::string& name);
    static bool isClassRegistered(const std::string& name);

  private:
    static std::map<std::string, ZrReflexCreator>* classMap;
};

}  // namespace velk
