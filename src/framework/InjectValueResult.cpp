/*
 * Holds one reference to the mapped object from construction to destruction and lends out the bare
 * pointer. getResponse keeps its null default, so isValue tells the two kinds of answer apart.
 */
#include "framework/InjectValueResult.h"

#include "engine/EngineObject.h"

namespace velk {

InjectValueResult::InjectValueResult(engine::EngineObject* value) : value(value) {
    isValue = true;
    if (value != nullptr) {
        value->retain();
    }
}

InjectValueResult::~InjectValueResult() {
    if (value != nullptr) {
        value->release();
    }
}

engine::EngineObject* InjectValueResult::getReleaseAbleRespose(IZrInjector* /*injector*/) {
    return value;
}

}  // namespace velk
