/*
 * Forwards events to the dispatcher after asking it whether the type has a listener. The overloads
 * that take a type ask before calling a ZrEvent factory, so an unheard type builds no event and
 * returns 0. Events built here are autoreleased and need no release.
 */
#include "framework/ZrHaveEventDispatcher.h"

namespace velk {

int ZrHaveEventDispatcher::dispatch(ZrEvent* event) {
    // A null event gives 0, just as a missing dispatcher does.
    if (event == nullptr || !listensTo(event->eventType)) {
        return 0;
    }
    return eventDispatcher->dispatchEvent(event);
}

int ZrHaveEventDispatcher::dispatch(int type) {
    return listensTo(type) ? eventDispatcher->dispatchEvent(ZrEvent::gerZrEvent(type)) : 0;
}

int ZrHaveEventDispatcher::dispatch(int type, int data) {
    return listensTo(type) ? eventDispatcher->dispatchEvent(ZrEvent::gerZrEvent(type, data)) : 0;
}

int ZrHaveEventDispatcher::dispatch(int type, const std::string& data) {
    return listensTo(type) ? eventDispatcher->dispatchEvent(ZrEvent::gerZrEvent(type, data)) : 0;
}

int ZrHaveEventDispatcher::dispatch(int type, const char* data) {
    return listensTo(type) ? eventDispatcher->dispatchEvent(ZrEvent::gerZrEvent(type, data)) : 0;
}

int ZrHaveEventDispatcher::dispatch(int type, engine::EngineObject* object) {
    return listensTo(type) ? eventDispatcher->dispatchEvent(ZrEvent::gerZrEvent(type, object)) : 0;
}

}  // namespace velk
