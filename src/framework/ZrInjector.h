#pragma once

#include <map>
#include <string>

#include "framework/IZrInjector.h"

namespace velk {

/// The framework's injector: one configuration per key, the key being the request class
/// name, "#" and the injection name ("IZrEventDispatcher#" for the unnamed dispatcher). It
/// has no parent, so keys without a result answer null.
///
/// The objects a framework owner maps here (its dispatcher, maps, object getter) need the key
/// "ZrObjectGetter" mapped to a getter of this injector before anything is instantiated.
class ZrInjector : public IZrInjector {
  public:
    ZrInjector() = default;
    ~ZrInjector() override;
    /// Autoreleased.
    static ZrInjector* create();

    /// "className#injectionName"
    static std::string keyFor(const std::string& className, const std::string& injectionName);

    ZrInjectionConfig* mapValue(const std::string& whenAskedFor, engine::EngineObject* value,
                                const std::string& injectionName = "") override;
    ZrInjectionConfig* mapClass(const std::string& whenAskedFor,
                                const std::string& instantiateClass,
                                const std::string& injectionName = "") override;
    ZrInjectionConfig* mapSingleton(const std::string& whenAskedFor,
                                    const std::string& injectionName = "") override;
    ZrInjectionConfig* mapSingletonOf(const std::string& whenAskedFor,
                                      const std::string& useSingletonOf,
                                      const std::string& injectionName = "") override;
    /// Nothing to do: objects are injected when the framework calls sysInject and userInject.
    void injectInto(engine::EngineObject* object) override;
    engine::EngineObject* instantiate(const std::string& className) override;
    engine::EngineObject* instantiateMediator(const std::string& className) override;
    engine::EngineObject* getInstance(const std::string& className,
                                      const std::string& injectionName = "") override;
    void unmap(const std::string& className, const std::string& injectionName = "") override;
    bool hasMapping(const std::string& className, const std::string& injectionName = "") override;
    /// Always null: this injector has no parent.
    ZrInjectionConfig* getAncestorMapping(const std::string& className,
                                          const std::string& injectionName = "") override;
    ZrInjectionConfig* getMapping(const std::string& className,
                                  const std::string& injectionName = "") override;
    ZrInjectionConfig* getConfigurationForRequest(const std::string& className,
                                                  const std::string& injectionName = "") override;

  private:
    std::map<std::string, ZrInjectionConfig*> mappings;
};

}  // namespace velk
