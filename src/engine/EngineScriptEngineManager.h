#pragma once

#include "engine/EngineScriptEngineProtocol.h"

namespace engine {

/// Holds the one registered script engine (retained).
class EngineScriptEngineManager {
  public:
    static EngineScriptEngineManager* sharedManager();

    EngineScriptEngineProtocol* getScriptEngine() const { return engine_; }
    /// Retains the new engine and releases the old one.
    void setScriptEngine(EngineScriptEngineProtocol* engine);
    void removeScriptEngine() { setScriptEngine(nullptr); }

  private:
    EngineScriptEngineProtocol* engine_ = nullptr;
};

}  // namespace engine
