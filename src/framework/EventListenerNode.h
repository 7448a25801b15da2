#pragma once

#include <cstdint>

#include "framework/ZrEvent.h"

namespace velk {

/// One listener of a dispatcher: native (target and selector) or scripted (a target handle
/// carried in `target`, and a function handle). Owned by its dispatcher; destroying a script
/// listener releases its two handles.
class EventListenerNode {
  public:
    enum { kIdle = 1, kDispatching = 2, kRemovedWhileDispatching = 3 };

    EventListenerNode(int priority, ZrEventSelector selector, engine::EngineObject* target,
                      int scriptFunctionId);
    ~EventListenerNode();
    EventListenerNode(const EventListenerNode&) = delete;
    EventListenerNode& operator=(const EventListenerNode&) = delete;

    bool operator<(const EventListenerNode& other) const { return priority < other.priority; }
    /// Same selector, target and function handle; the priority is not compared.
    bool isEqualNode(engine::EngineObject* otherTarget, ZrEventSelector otherSelector,
                     int otherPriority, int otherScriptFunctionId) const;
    bool isScriptListener() const { return scriptFunctionId > 0; }
    int targetHandle() const { return handleFromTarget(target); }

    static engine::EngineObject* targetFromHandle(int handle) {
        return reinterpret_cast<engine::EngineObject*>(static_cast<intptr_t>(handle));
    }
    static int handleFromTarget(engine::EngineObject* target) {
        return static_cast<int>(reinterpret_cast<intptr_t>(target));
    }

    int priority;
    ZrEventSelector selector;
    engine::EngineObject* target;
    int listenerState = kIdle;
    int scriptFunctionId;
    /// Dispatches whose snapshot holds this node; nested dispatches of one dispatcher each
    /// count, so the node is reclaimed only when the outermost one is done with it.
    int dispatchDepth = 0;
};

}  // namespace velk
