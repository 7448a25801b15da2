#include "engine/EngineScriptEngineManager.h"

namespace engine {

EngineScriptEngineManager* EngineScriptEngineManager::sharedManager() {
    static auto* manager = new EngineScriptEngineManager();
    return manager;
}

void EngineScriptEngineManager::setScriptEngine(EngineScriptEngineProtocol* engine) {
    if (engine == engine_) {
        return;
    }
    if (engine != nullptr) {
        engine->retain();
    }
    EngineScriptEngineProtocol* old = engine_;
    engine_ = engine;  // cleared first: the old engine's own destruction must not call itself
    if (old != nullptr) {
        old->release();
    }
}

}  // namespace engine
