/*
 * Ties a script listener's handles to the node's lifetime and compares listeners by identity.
 */
#include "framework/EventListenerNode.h"

#include "script/ScriptHost.h"

namespace velk {

EventListenerNode::EventListenerNode(int priority, ZrEventSelector selector,
                                     engine::EngineObject* target, int scriptFunctionId)
    : priority(priority), selector(selector), target(target), scriptFunctionId(scriptFunctionId) {}

EventListenerNode::~EventListenerNode() {
    if (scriptFunctionId > 0) {
        if (ScriptHost* host = ScriptHost::registeredHost()) {
            // For a script listener, target is an integer handle cast to a pointer, so it is
            // converted back and not dereferenced.
            host->unRegisterZrFunctionTarget(targetHandle());
            host->unRegisterZrFunction(scriptFunctionId);
        }
    }
}

bool EventListenerNode::isEqualNode(engine::EngineObject* otherTarget,
                                    ZrEventSelector otherSelector, int /*otherPriority*/,
                                    int otherScriptFunctionId) const {
    // The same listener with another priority still matches; for script listeners the target
    // comparison compares handles.
    return selector == otherSelector && target == otherTarget &&
           scriptFunctionId == otherScriptFunctionId;
}

}  // namespace velk
