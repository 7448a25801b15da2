/*
 * Answers requests for objects by class name and injection name, out of a table of configurations.
 * The mapping methods get or create a configuration through getMapping and give it a new result
 * object; getInstance finds the same configuration and has it produce the answer. Creation by
 * class name goes to ReflexClassFactory instead, then returns to the table for the
 * "ZrObjectGetter" entry that new objects use to reach their collaborators.
 */
#include "framework/ZrInjector.h"

#include "framework/IZrHaveObjectGetter.h"
#include "framework/InjectClassResult.h"
#include "framework/InjectSingletonResult.h"
#include "framework/InjectValueResult.h"
#include "framework/ReflexClassFactory.h"
#include "framework/ZrInjectionConfig.h"
#include "framework/ZrObjectGetter.h"

namespace velk {

ZrInjector::~ZrInjector() {
    // Detached first: results may release objects whose destructors ask this injector.
    std::map<std::string, ZrInjectionConfig*> table;
    // After the swap a request made during the loop finds an empty table and gets null, and the
    // loop walks a table that no callback can change.
    table.swap(mappings);
    for (auto& entry : table) {
        entry.second->release();
    }
}

ZrInjector* ZrInjector::create() {
    auto* injector = new ZrInjector();
    injector->autorelease();
    return injector;
}

std::string ZrInjector::keyFor(const std::string& className, const std::string& injectionName) {
    // The pair ("ZrObjectGetter", "main") gives "ZrObjectGetter#main", a separate entry from the
    // unnamed "ZrObjectGetter#".
    return className + "#" + injectionName;
}

ZrInjectionConfig* ZrInjector::mapValue(const std::string& whenAskedFor,
                                        engine::EngineObject* value,
                                        const std::string& injectionName) {
    // Mapping a key again reuses its configuration, so pointers returned by earlier calls stay
    // current.
    ZrInjectionConfig* config = getMapping(whenAskedFor, injectionName);
    config->setResult(new InjectValueResult(value));
    return config;
}

ZrInjectionConfig* ZrInjector::mapClass(const std::string& whenAskedFor,
                                        const std::string& instantiateClass,
                                        const std::string& injectionName) {
    ZrInjectionConfig* config = getMapping(whenAskedFor, injectionName);
    config->setResult(new InjectClassResult(instantiateClass));
    return config;
}

ZrInjectionConfig* ZrInjector::mapSingleton(const std::string& whenAskedFor,
                                            const std::string& injectionName) {
    // The request name doubles as the class name here, so an interface has to go through
    // mapSingletonOf with a concrete class.
    return mapSingletonOf(whenAskedFor, whenAskedFor, injectionName);
}

ZrInjectionConfig* ZrInjector::mapSingletonOf(const std::string& whenAskedFor,
                                              const std::string& useSingletonOf,
                                              const std::string& injectionName) {
    ZrInjectionConfig* config = getMapping(whenAskedFor, injectionName);
    config->setResult(new InjectSingletonResult(useSingletonOf));
    return config;
}

void ZrInjector::injectInto(engine::EngineObject* /*object*/) {}

// The caller takes over the new object's reference; ZrMediatorMap keeps it in its entry or
// releases it.
engine::EngineObject* ZrInjector::instantiate(const std::string& className) {
    engine::EngineObject* object = ReflexClassFactory::GetClassByName(className);
    if (object == nullptr) {
        return nullptr;
    }
    // Registered classes that take no collaborators (event maps, data records) get none.
    if (auto* injectable = dynamic_cast<IZrHaveObjectGetter*>(object)) {
        // Only the getter is set here: sysInject and userInject are left to the caller. With the
        // key unmapped the cast yields null, and the object is initialised with a null getter.
        injectable->initObjectGetter(
            dynamic_cast<ZrObjectGetter*>(getInstance("ZrObjectGetter", "")));
    }
    return object;
}

engine::EngineObject* ZrInjector::instantiateMediator(const std::string& className) {
    return instantiate(className);
}

engine::EngineObject* ZrInjector::getInstance(const std::string& className,
                                              const std::string& injectionName) {
    ZrInjectionConfig* config = getConfigurationForRequest(className, injectionName);
    return config != nullptr ? config->getResponse(this) : nullptr;
}

void ZrInjector::unmap(const std::string& className, const std::string& injectionName) {
    if (ZrInjectionConfig* config = getConfigurationForRequest(className, injectionName)) {
        // The entry itself stays in the table without a result, so a later mapping of the key
        // fills the same configuration.
        config->setResult(nullptr);
    }
}

bool ZrInjector::hasMapping(const std::string& className, const std::string& injectionName) {
    ZrInjectionConfig* config = getConfigurationForRequest(className, injectionName);
    // An entry alone is not enough, because getMapping and unmap both leave entries that have no
    // result.
    return config != nullptr && config->hasResponse(this);
}

ZrInjectionConfig* ZrInjector::getAncestorMapping(const std::string& /*className*/,
                                                  const std::string& /*injectionName*/) {
    return nullptr;
}

ZrInjectionConfig* ZrInjector::getMapping(const std::string& className,
                                          const std::string& injectionName) {
    std::string key = keyFor(className, injectionName);
    auto it = mappings.find(key);
    if (it != mappings.end()) {
        return it->second;
    }
    auto* config = new ZrInjectionConfig(className, injectionName);  // the table's reference
    // The key is moved into the table, so it must not be read after this line.
    mappings.emplace(std::move(key), config);
    return config;
}

ZrInjectionConfig* ZrInjector::getConfigurationForRequest(const std::string& className,
                                                          const std::string& injectionName) {
    // A find, not operator[], which would insert a null entry for an unknown key that the
    // destructor would then dereference.
    auto it = mappings.find(keyFor(className, injectionName));
    return it != mappings.end() ? it->second : nullptr;
}

}  // namespace velk
