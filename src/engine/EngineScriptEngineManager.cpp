#include "engine/EngineScriptEngineManager.h"

namespace engine {

EngineScriptEngineManager* EngineScriptEngineManager::sharedManager() {
    static auto* manager = new EngineScriptEngineManager();
    return manager;
}

void EngineScriptEngineManager::setScriptEngine(EngineScriptEngineProtocol* engine) {
    // The slot changes first: the old engine's own destruction must not call itself.
    assignRetained(engine_, engine);
}

}  // namespace engine
