/*
 * Has the injector instantiate the stored class name on each request and keeps no pointer to the
 * result.
 */
#include "framework/InjectClassResult.h"

#include "framework/IZrInjector.h"

namespace velk {

engine::EngineObject* InjectClassResult::getResponse(IZrInjector* injector) {
    return injector != nullptr ? injector->instantiate(className) : nullptr;
}

}  // namespace velk
