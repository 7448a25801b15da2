#pragma once

#include "framework/IZrEventDispatcher.h"

namespace velk {

/// One listener that an event map added to a dispatcher. Holds a reference to that
/// dispatcher, so the map can still remove the listener after the dispatcher's other owners
/// are gone.
class EventMapNode {
  public:
    EventMapNode(int priority, ZrEventSelector selector, engine::EngineObject* target,
                 IZrEventDispatcher* dispatcher);
    ~EventMapNode();
    EventMapNode(const EventMapNode&) = delete;
    EventMapNode& operator=(const EventMapNode&) = delete;

    /// Same dispatcher, target and selector; the priority is not compared.
    bool isEqualNode(IZrEventDispatcher* otherDispatcher, engine::EngineObject* otherTarget,
                     ZrEventSelector otherSelector, int otherPriority) const;

    int priority;
    ZrEventSelector selector;
    engine::EngineObject* target;
    IZrEventDispatcher* dispatcher;
};

}  // namespace velk
