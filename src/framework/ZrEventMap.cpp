/*
 * Keeps a node for each listener it adds to a dispatcher, so that they can all be removed
 * together, at the latest when the map is destroyed. Mapping stores the node and then registers
 * the listener; unmapping takes the node out of the table first and then removes the listener. A
 * node retains its dispatcher but not its target.
 */
#include "framework/ZrEventMap.h"

namespace velk {

EventMapNode::EventMapNode(int priority, ZrEventSelector selector, engine::EngineObject* target,
                           IZrEventDispatcher* dispatcher)
    : priority(priority), selector(selector), target(target), dispatcher(dispatcher) {
    dispatcher->retain();
}

EventMapNode::~EventMapNode() {
    dispatcher->release();
}

// Priority is ignored: mapping the same listener at 0 and then at 5 keeps the first registration
// at 0, and unmapping needs no priority.
bool EventMapNode::isEqualNode(IZrEventDispatcher* otherDispatcher,
                               engine::EngineObject* otherTarget, ZrEventSelector otherSelector,
                               int /*otherPriority*/) const {
    return dispatcher == otherDispatcher && target == otherTarget && selector == otherSelector;
}

ZrEventMap* ZrEventMap::create() {
    auto* map = new ZrEventMap();
    map->autorelease();
    return map;
}

ZrEventMap::ZrEventMap(IZrEventDispatcher* dispatcher) : defaultDispatcher(dispatcher) {
    if (defaultDispatcher != nullptr) {
        defaultDispatcher->retain();
    }
}

ZrEventMap::~ZrEventMap() {
    unmapListeners();
    if (defaultDispatcher != nullptr) {
        defaultDispatcher->release();
    }
}

void ZrEventMap::mapListener(IZrEventDispatcher* dispatcher, int type, engine::EngineObject* target,
                             ZrEventSelector selector, int priority) {
    // Null is ignored; the default dispatcher is not used in its place.
    if (dispatcher == nullptr) {
        return;
    }
    std::vector<EventMapNode*>& list = nodesByType[type];
    for (EventMapNode* node : list) {
        if (node->isEqualNode(dispatcher, target, selector, priority)) {
            return;
        }
    }
    list.push_back(new EventMapNode(priority, selector, target, dispatcher));
    dispatcher->addEventListener(type, target, selector, priority, 0);
}

void ZrEventMap::unmapListener(IZrEventDispatcher* dispatcher, int type,
                               engine::EngineObject* target, ZrEventSelector selector) {
    if (dispatcher == nullptr) {
        return;
    }
    auto it = nodesByType.find(type);
    if (it == nodesByType.end()) {
        return;
    }
    std::vector<EventMapNode*>& list = it->second;
    for (size_t i = 0; i < list.size(); ++i) {
        EventMapNode* node = list[i];
        if (node->isEqualNode(dispatcher, target, selector, 0)) {
            // Erased before the dispatcher is called, but deleted only after it, because the
            // node's reference may be the one keeping the dispatcher alive during the call.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            dispatcher->removeEventListener(type, target, selector, 0);
            delete node;
            return;
        }
    }
}

void ZrEventMap::unmapListeners() {
    std::map<int, std::vector<EventMapNode*>> table;
    // Swapped into a local table, so that a call coming back into this map while listeners are
    // being removed finds it empty and cannot disturb the loop.
    table.swap(nodesByType);
    for (auto& entry : table) {
        for (EventMapNode* node : entry.second) {
            node->dispatcher->removeEventListener(entry.first, node->target, node->selector, 0);
            delete node;
        }
    }
}

std::string ZrEventMap::getClassName() {
    return "velk::ZrEventMap";
}

}  // namespace velk
