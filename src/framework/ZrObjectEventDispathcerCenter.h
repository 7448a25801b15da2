#pragma once

#include "engine/EngineObject.h"

namespace velk {

class ZrBaseEventDispatcher;

/// Gives any engine object its own dispatcher on demand. The dispatcher lives in the engine's
/// per-object map (one reference) and is released when its object is destroyed.
class ZrObjectEventDispathcerCenter : public engine::EngineObject {
  public:
    /// Created on first use, never destroyed.
    static ZrObjectEventDispathcerCenter* instance();

    bool haveEventDispatcherByNode(engine::EngineObject* node);
    /// The object's dispatcher, or null when it has none.
    ZrBaseEventDispatcher* getEventDispatcherByNode(engine::EngineObject* node);
    /// The object's dispatcher, created (with the object as target) when it has none.
    ZrBaseEventDispatcher* createOrGetEventDispatcherByNode(engine::EngineObject* node);

  private:
    ZrObjectEventDispathcerCenter() = default;
};

}  // namespace velk
