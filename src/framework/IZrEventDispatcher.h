#pragma once

#include "framework/ZrEvent.h"

namespace velk {

/// Keeps listeners per event type and calls them in priority order. Native and script
/// listeners share one ordered list per type.
class IZrEventDispatcher : public engine::EngineObject {
  public:
    /// 1 when listeners of the event's type were called, else 0.
    virtual int dispatchEvent(ZrEvent* event) = 0;
    virtual bool hasEventListener(int type) = 0;
    /// Smaller priorities are called first; a listener that is already there is kept as it
    /// is. scriptFunctionId > 0 makes it a script listener with `target` as target handle.
    virtual void addEventListener(int type, engine::EngineObject* target, ZrEventSelector selector,
                                  int priority = 0, int scriptFunctionId = 0) = 0;
    virtual void removeEventListener(int type, engine::EngineObject* target,
                                     ZrEventSelector selector, int scriptFunctionId = 0) = 0;
    /// Takes over the two handles (released when the listener goes, or at once when it is
    /// not added).
    virtual void addEventListenerScript(int type, int targetHandle, int functionHandle,
                                        int priority = 0) = 0;
    /// Removes the listener, then releases the two handles passed for this call.
    virtual void removeEventListenerScript(int type, int targetHandle, int functionHandle) = 0;
};

}  // namespace velk
