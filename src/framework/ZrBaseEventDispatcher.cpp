/*
 * Keeps one list of listener nodes per event type, sorted by priority as they are added, and calls
 * them from a snapshot taken when a dispatch starts. Listeners may therefore add, remove or
 * dispatch again while they are being called. A node's dispatch depth counts the running
 * dispatches that still point to it, and its deletion waits until that count is back to zero.
 * Adding, removing and dispatching do nothing once the object the dispatcher speaks for is gone.
 */
#include "framework/ZrBaseEventDispatcher.h"

#include "script/ScriptHost.h"

namespace velk {

namespace {

// Hands back script handles that were passed in but not kept.
void releaseHandles(int targetHandle, int functionHandle) {
    // Without a registered host there is nobody to give the handles back to.
    if (ScriptHost* host = ScriptHost::registeredHost()) {
        host->unRegisterZrFunctionTarget(targetHandle);
        host->unRegisterZrFunction(functionHandle);
    }
}

// One node of a running dispatch and the reference the dispatch holds on its target.
struct SnapshotEntry {
    EventListenerNode* node;
    // Null when no reference was taken, so the dispatch knows not to release one.
    engine::EngineObject* heldTarget;
};

// A node removed during the dispatch is still called by it, while its owner may already have
// released the target; an object already inside its destructor is left alone.
engine::EngineObject* holdTarget(EventListenerNode* node) {
    // The script check must come first: a script listener's target is a handle stored in a pointer
    // and must not be dereferenced.
    if (node->isScriptListener() || node->target->retainCount() == 0) {
        return nullptr;
    }
    node->target->retain();
    return node->target;
}

}  // namespace

ZrBaseEventDispatcher::ZrBaseEventDispatcher() : dispatchTarget(this), dispatchTargetId(uniqueId) {}

// The id is stored next to the pointer so that the target's life can be checked later without
// touching an object that may be gone.
ZrBaseEventDispatcher::ZrBaseEventDispatcher(engine::EngineObject* target)
    : dispatchTarget(target != nullptr ? target : this),
      dispatchTargetId(target != nullptr ? target->uniqueId : uniqueId) {}

ZrBaseEventDispatcher::~ZrBaseEventDispatcher() {
    // Destroying a node may call into scripts; the table is detached first so that nothing
    // reached from there sees half-destroyed lists.
    std::map<int, std::vector<EventListenerNode*>> lists;
    lists.swap(listenersByType);
    for (auto& entry : lists) {
        for (EventListenerNode* node : entry.second) {
            delete node;
        }
    }
}

ZrBaseEventDispatcher* ZrBaseEventDispatcher::instance() {
    // Made on the first call; the reference from new is kept for the shared pointer and not
    // released here.
    static ZrBaseEventDispatcher* shared = new ZrBaseEventDispatcher();
    return shared;
}

ZrBaseEventDispatcher* ZrBaseEventDispatcher::getNewOne() {
    auto* dispatcher = new ZrBaseEventDispatcher();
    // A caller that wants to keep the dispatcher must retain it.
    dispatcher->autorelease();
    return dispatcher;
}

bool ZrBaseEventDispatcher::isTargetAlive() const {
    // A dispatcher that is its own target needs no lookup, since it is alive while this runs.
    if (dispatchTargetId == uniqueId) {
        return true;
    }
    const auto& map = engine::EngineObject::eventDispatcherMap();
    // An id missing from the table counts as a dead target.
    return map.find(dispatchTargetId) != map.end();
}

bool ZrBaseEventDispatcher::isDelegateTargetDead() {
    return !isTargetAlive();
}

bool ZrBaseEventDispatcher::hasEventListener(int type) {
    auto it = listenersByType.find(type);
    // Removing the last listener leaves an empty list under its type, so finding the type is not
    // enough.
    return it != listenersByType.end() && !it->second.empty();
}

void ZrBaseEventDispatcher::addEventListener(int type, engine::EngineObject* target,
                                             ZrEventSelector selector, int priority,
                                             int scriptFunctionId) {
    bool script = scriptFunctionId > 0;
    if (!isTargetAlive()) {
        // The caller has handed over its handles, so each path that adds no node has to give them
        // back.
        if (script) {
            releaseHandles(EventListenerNode::handleFromTarget(target), scriptFunctionId);
        }
        return;
    }
    if (!script && (selector == nullptr || target == nullptr)) {
        return;  // nothing that could be called
    }
    std::vector<EventListenerNode*>& list = listenersByType[type];
    size_t insertAt = list.size();
    // One pass looks for a duplicate and for the insert position. It runs on after the position is
    // found, because an equal listener may sit further back under another priority.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->isEqualNode(target, selector, priority, scriptFunctionId)) {
            if (script) {
                releaseHandles(EventListenerNode::handleFromTarget(target), scriptFunctionId);
            }
            return;
        }
        // insertAt equal to the list size means no position yet. Adding priority 5 to 0, 5, 10
        // passes the 0 and the 5 and stops at index 2, giving 0, 5, 5, 10, so equal priorities are
        // called in the order they were added.
        if (insertAt == list.size() && list[i]->priority > priority) {
            insertAt = i;
        }
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(insertAt),
                new EventListenerNode(priority, selector, target, scriptFunctionId));
}

void ZrBaseEventDispatcher::removeEventListener(int type, engine::EngineObject* target,
                                                ZrEventSelector selector, int scriptFunctionId) {
    if (!isTargetAlive()) {
        return;
    }
    auto it = listenersByType.find(type);
    if (it == listenersByType.end()) {
        return;
    }
    std::vector<EventListenerNode*>& list = it->second;
    for (size_t i = 0; i < list.size(); ++i) {
        EventListenerNode* node = list[i];
        if (node->isEqualNode(target, selector, 0, scriptFunctionId)) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            // A running dispatch still has this node in its snapshot. It is only marked here, and
            // the dispatch that brings its depth to zero deletes it.
            if (node->dispatchDepth > 0) {
                node->listenerState = EventListenerNode::kRemovedWhileDispatching;
            } else {
                delete node;
            }
            return;
        }
    }
}

void ZrBaseEventDispatcher::addEventListenerScript(int type, int targetHandle, int functionHandle,
                                                   int priority) {
    if (functionHandle <= 0) {
        // No function to call (the script passed something else): only the target was
        // registered for this call.
        if (ScriptHost* host = ScriptHost::registeredHost()) {
            host->unRegisterZrFunctionTarget(targetHandle);
        }
        return;
    }
    // The selector stays null, which addEventListener accepts because the positive function handle
    // marks a script listener.
    addEventListener(type, EventListenerNode::targetFromHandle(targetHandle), nullptr, priority,
                     functionHandle);
}

void ZrBaseEventDispatcher::removeEventListenerScript(int type, int targetHandle,
                                                      int functionHandle) {
    removeEventListener(type, EventListenerNode::targetFromHandle(targetHandle), nullptr,
                        functionHandle);
    releaseHandles(targetHandle, functionHandle);
}

void ZrBaseEventDispatcher::callListener(EventListenerNode* node, ZrEvent* event) {
    if (!node->isScriptListener()) {
        (node->target->*(node->selector))(event);
        return;
    }
    ScriptHost* host = ScriptHost::registeredHost();
    if (host == nullptr) {
        return;
    }
    // An event with a positive index is passed to the script by that index; other events are
    // passed as the native object together with its script type name.
    if (event->luaEventIndex > 0) {
        host->executeZrFunctionWithLuaEvent(node->targetHandle(), node->scriptFunctionId,
                                            event->luaEventIndex);
    } else {
        host->executeZrFunctionWithZrEvent(node->targetHandle(), node->scriptFunctionId, event,
                                           event->scriptTypeName());
    }
}

int ZrBaseEventDispatcher::dispatchEvent(ZrEvent* event) {
    if (event == nullptr || !isTargetAlive()) {
        return 0;
    }
    auto it = listenersByType.find(event->eventType);
    if (it == listenersByType.end() || it->second.empty()) {
        return 0;
    }
    // A listener may drop the last reference to this dispatcher or to the event.
    retain();
    event->retain();
    event->pTargert = dispatchTarget;

    // Listeners can change the table while they run, so the iterator is not used after the copy is
    // made. A listener added meanwhile waits for the next dispatch.
    std::vector<SnapshotEntry> snapshot;
    snapshot.reserve(it->second.size());
    for (EventListenerNode* node : it->second) {
        // A removed node is already off the list, so a nested dispatch cannot overwrite its
        // removed mark here.
        node->listenerState = EventListenerNode::kDispatching;
        // If a listener dispatches the same type again, a node still to be finished by the outer
        // dispatch goes from 1 to 2. The inner dispatch brings it back to 1 and leaves it alone,
        // and the outer one reaches 0 and settles it.
        ++node->dispatchDepth;
        snapshot.push_back({node, holdTarget(node)});
    }
    for (const SnapshotEntry& entry : snapshot) {
        EventListenerNode* node = entry.node;
        // Stopping skips the calls but not the loop, because the remaining nodes still need their
        // depth lowered and their targets released.
        if (!event->isStopImmediatePropagation) {
            callListener(node, event);
        }
        if (--node->dispatchDepth == 0) {
            if (node->listenerState == EventListenerNode::kRemovedWhileDispatching) {
                delete node;
            } else {
                node->listenerState = EventListenerNode::kIdle;
            }
        }
        // May end the target, whose destructor may remove listeners of this dispatcher.
        if (entry.heldTarget != nullptr) {
            entry.heldTarget->release();
        }
    }

    event->release();
    // Must come after the last use of a member, as this may destroy the dispatcher; the return
    // value is a constant.
    release();
    return 1;
}

}  // namespace velk
