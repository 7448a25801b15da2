/*
 * Attaches dispatchers to engine objects through two pieces of shared state: a flag on the object
 * and a map keyed by its uniqueId. Lookups test the flag first and then the map; creation writes
 * both, so they have to change together.
 */
#include "framework/ZrObjectEventDispathcerCenter.h"

#include "engine/EngineLog.h"
#include "framework/ZrBaseEventDispatcher.h"

namespace velk {

ZrObjectEventDispathcerCenter* ZrObjectEventDispathcerCenter::instance() {
    static ZrObjectEventDispathcerCenter* shared = new ZrObjectEventDispathcerCenter();
    return shared;
}

bool ZrObjectEventDispathcerCenter::haveEventDispatcherByNode(engine::EngineObject* node) {
    if (node == nullptr) {
        engine::engineLog(
            "panic panic: node is null at ZrTouchEventCenter::haveEventDispatcherByNode");
        return false;
    }
    return node->hasEventDispatcher;
}

ZrBaseEventDispatcher* ZrObjectEventDispathcerCenter::getEventDispatcherByNode(
    engine::EngineObject* node) {
    if (node == nullptr) {
        engine::engineLog(
            "panic panic: node is null at ZrTouchEventCenter::getEventDispatcherByNode");
        return nullptr;
    }
    if (!node->hasEventDispatcher) {
        return nullptr;
    }
    auto& map = engine::EngineObject::eventDispatcherMap();
    auto it = map.find(node->uniqueId);
    // An entry of another kind gives null here, which createOrGetEventDispatcherByNode takes as a
    // reason to replace it.
    return it != map.end() ? dynamic_cast<ZrBaseEventDispatcher*>(it->second) : nullptr;
}

ZrBaseEventDispatcher* ZrObjectEventDispathcerCenter::createOrGetEventDispatcherByNode(
    engine::EngineObject* node) {
    if (node == nullptr) {
        engine::engineLog(
            "panic panic: node is null at ZrTouchEventCenter::createOrGetEventDispatcherByNode");
        return nullptr;
    }
    if (ZrBaseEventDispatcher* existing = getEventDispatcherByNode(node)) {
        return existing;
    }
    auto& map = engine::EngineObject::eventDispatcherMap();
    // Looked up again because the null above does not tell a missing entry from one of another
    // kind.
    auto it = map.find(node->uniqueId);
    if (it != map.end()) {  // an entry of another kind: replaced
        engine::EngineObject* old = it->second;
        // Erased first, so code run by the release cannot find the old entry.
        map.erase(it);
        old->release();
    }
    auto* dispatcher = new ZrBaseEventDispatcher(node);  // the map entry's reference
    map[node->uniqueId] = dispatcher;
    // Without the flag the lookup would answer null, and the next call would replace this
    // dispatcher with a new one.
    node->hasEventDispatcher = true;
    return dispatcher;
}

}  // namespace velk
