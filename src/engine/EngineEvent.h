#pragma once

#include "engine/EngineObject.h"

namespace engine {

/// The event object that accompanies one delivery of a set of touches. It carries nothing
/// yet; it exists so that handlers keep the usual (touch, event) call form.
class EngineEvent : public EngineObject {
  public:
    static EngineEvent* create() {
        auto* event = new EngineEvent();
        event->autorelease();
        return event;
    }
};

}  // namespace engine
