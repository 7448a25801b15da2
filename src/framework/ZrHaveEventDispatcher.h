#pragma once

#include <string>

#include "framework/IZrEventDispatcher.h"

namespace velk {

/// Mixin through which framework objects raise events on a dispatcher they do not own.
/// Events are built only when the dispatcher has a listener for the type.
class ZrHaveEventDispatcher {
  public:
    ZrHaveEventDispatcher() = default;
    virtual ~ZrHaveEventDispatcher() = default;

    /// The dispatch result, or 0 when nobody listens to the event's type.
    int dispatch(ZrEvent* event);
    int dispatch(int type);
    int dispatch(int type, int data);
    int dispatch(int type, const std::string& data);
    int dispatch(int type, const char* data);
    int dispatch(int type, engine::EngineObject* object);

    IZrEventDispatcher* getEventDispatcher() const { return eventDispatcher; }
    void setEventDispatcher(IZrEventDispatcher* dispatcher) { eventDispatcher = dispatcher; }

  protected:
    bool listensTo(int type) const {
        return eventDispatcher != nullptr && eventDispatcher->hasEventListener(type);
    }

    /// Not owned.
    IZrEventDispatcher* eventDispatcher = nullptr;
};

}  // namespace velk
