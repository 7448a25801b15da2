#pragma once

#include <string>

#include "engine/EngineObject.h"

namespace velk {

class ZrInjectionConfig;

/// Maps requested class names (qualified by an injection name, "" when unnamed) to values,
/// new instances or lazily made singletons, and creates framework objects by class name.
class IZrInjector : public engine::EngineObject {
  public:
    /// Mapping operations return the configuration they filled; mapping a key again replaces
    /// its result.
    virtual ZrInjectionConfig* mapValue(const std::string& whenAskedFor,
                                        engine::EngineObject* value,
                                        const std::string& injectionName = "") = 0;
    virtual ZrInjectionConfig* mapClass(const std::string& whenAskedFor,
                                        const std::string& instantiateClass,
                                        const std::string& injectionName = "") = 0;
    virtual ZrInjectionConfig* mapSingleton(const std::string& whenAskedFor,
                                            const std::string& injectionName = "") = 0;
    virtual ZrInjectionConfig* mapSingletonOf(const std::string& whenAskedFor,
                                              const std::string& useSingletonOf,
                                              const std::string& injectionName = "") = 0;
    virtual void injectInto(engine::EngineObject* object) = 0;
    /// A new object of a registered class with its object getter set (when it takes one);
    /// the caller owns its one reference. Null for unregistered names.
    virtual engine::EngineObject* instantiate(const std::string& className) = 0;
    virtual engine::EngineObject* instantiateMediator(const std::string& className) = 0;
    /// The answer for the key, or null. Values and singletons are borrowed; an instance made
    /// for a class mapping belongs to the caller.
    virtual engine::EngineObject* getInstance(const std::string& className,
                                              const std::string& injectionName = "") = 0;
    /// Clears the key's result; the configuration stays.
    virtual void unmap(const std::string& className, const std::string& injectionName = "") = 0;
    virtual bool hasMapping(const std::string& className,
                            const std::string& injectionName = "") = 0;
    /// The mapping that answers for the key when the key itself has no result.
    virtual ZrInjectionConfig* getAncestorMapping(const std::string& className,
                                                  const std::string& injectionName = "") = 0;
    /// The key's configuration, created (without result) when missing.
    virtual ZrInjectionConfig* getMapping(const std::string& className,
                                          const std::string& injectionName = "") = 0;
    /// The key's configuration, or null; never creates one.
    virtual ZrInjectionConfig* getConfigurationForRequest(
        const std::string& className, const std::string& injectionName = "") = 0;
};

}  // namespace velk
