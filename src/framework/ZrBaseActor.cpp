/*
 * Gives an actor the context-wide dispatcher at construction and an event map on first need.
 * Mapping and unmapping both go through that one map, whose reference the actor drops in its
 * destructor.
 */
#include "framework/ZrBaseActor.h"

#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrEventMap.h"

namespace velk {

ZrBaseActor::ZrBaseActor() {
    setEventDispatcher(ZrBaseEventDispatcher::eventContextDispatcher());
}

ZrBaseActor::~ZrBaseActor() {
    if (eventMap != nullptr) {
        eventMap->release();
    }
}

ZrEventMap* ZrBaseActor::getEventMap() {
    if (eventMap == nullptr) {
        // Takes the dispatcher set at this moment; the map is made once, so a later change of
        // dispatcher does not reach it from here.
        eventMap = new ZrEventMap(eventDispatcher);
    }
    return eventMap;
}

void ZrBaseActor::mapEventListener(IZrEventDispatcher* dispatcher, int type,
                                   engine::EngineObject* target, ZrEventSelector selector,
                                   int priority) {
    getEventMap()->mapListener(dispatcher, type, target, selector, priority);
}

void ZrBaseActor::unmapEventListener(IZrEventDispatcher* dispatcher, int type,
                                     engine::EngineObject* target, ZrEventSelector selector) {
    // Creates an empty map when nothing was mapped before.
    getEventMap()->unmapListener(dispatcher, type, target, selector);
}

}  // namespace velk
