/*
 * Forwards requests for collaborators to one injector, held as a plain pointer that has to stay
 * valid for as long as the getter is asked.
 */
#include "framework/ZrObjectGetter.h"

#include "framework/IZrInjector.h"

namespace velk {

ZrObjectGetter* ZrObjectGetter::create(IZrInjector* injector) {
    auto* getter = new ZrObjectGetter(injector);
    getter->autorelease();
    return getter;
}

engine::EngineObject* ZrObjectGetter::getInjectObject(const std::string& className,
                                                      const std::string& injectionName) {
    return injector != nullptr ? injector->getInstance(className, injectionName) : nullptr;
}

}  // namespace velk
