#include "framework/InjectSingletonResult.h"

#include "engine/EngineObject.h"
#include "framework/IZrInjector.h"

namespace velk {

InjectSingletonResult::~InjectSingletonResult() {
    if (instance != nullptr) {
        instance->release();
    }
}

engine::EngineObject* InjectSingletonResult::getResponse(IZrInjector* injector) {
    if (instance == nullptr && injector != nullptr) {
        // instantiate hands over the one reference of the new object: the result keeps it.
        instance = injector->instantiate(className);
    }
    return instance;
}

}  // namespace velk
