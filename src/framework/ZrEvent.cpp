/*
 * Builds autoreleased events, records the stop flags set on them, and maps an event's exact class
 * to the name scripts see. The factories pick the event class from the payload's type. The stop
 * calls only set flags for a dispatcher to read, and return the event so that calls can be
 * chained.
 */
#include "framework/ZrEvent.h"

#include <vector>

#include "script/ScriptHost.h"

namespace velk {

namespace {

struct ScriptTypeName {
    const std::type_info* eventClass;
    const char* name;
};

std::vector<ScriptTypeName>& scriptTypeNames() {
    // Built on first use and never deleted, so registrations made during static initialisation
    // find it ready and lookups still work during shutdown.
    static auto* names = new std::vector<ScriptTypeName>{
        {&typeid(ZrEventInt), "ZrEventInt"},
        {&typeid(ZrEventString), "ZrEventString"},
        {&typeid(ZrEventZrCObject), "ZrEventZrCObject"},
    };
    return *names;
}

}  // namespace

ZrEvent::ZrEvent(int type) : eventType(type) {}

ZrEvent::~ZrEvent() {
    // Zero, the default, means no script event; a positive handle is given back only while a host
    // is registered.
    if (luaEventIndex > 0) {
        if (ScriptHost* host = ScriptHost::registeredHost()) {
            host->unRegisterLuaEvent(luaEventIndex);
        }
        luaEventIndex = 0;
    }
}

ZrEvent* ZrEvent::gerZrEvent(int type) {
    auto* event = new ZrEvent(type);
    event->autorelease();
    return event;
}

ZrEventInt* ZrEvent::gerZrEvent(int type, int data) {
    auto* event = new ZrEventInt(type, data);
    event->autorelease();
    return event;
}

ZrEventString* ZrEvent::gerZrEvent(int type, const std::string& data) {
    auto* event = new ZrEventString(type, data);
    event->autorelease();
    return event;
}

ZrEventString* ZrEvent::gerZrEvent(int type, const char* data) {
    return gerZrEvent(type, std::string(data != nullptr ? data : ""));
}

ZrEventZrCObject* ZrEvent::gerZrEvent(int type, engine::EngineObject* object) {
    auto* event = new ZrEventZrCObject(type, object);
    event->autorelease();
    return event;
}

ZrEvent* ZrEvent::gerZrEventLuaEvent(int type, int luaEventHandle) {
    ZrEvent* event = gerZrEvent(type);
    event->luaEventIndex = luaEventHandle;
    return event;
}

ZrEvent* ZrEvent::stopAnotherEvent() {
    isStopAnotherEvent = true;
    return this;
}

ZrEvent* ZrEvent::stopstopPropagation() {
    isStopstopPropagation = true;
    return this;
}

ZrEvent* ZrEvent::stopImmediatePropagation() {
    isStopstopPropagation = true;
    isStopImmediatePropagation = true;
    return this;
}

const char* ZrEvent::scriptTypeName() const {
    // typeid on the dereferenced object gives its dynamic class, so a subclass of ZrEventInt
    // without its own entry yields "ZrEvent", not "ZrEventInt".
    const std::type_info& eventClass = typeid(*this);
    for (const ScriptTypeName& entry : scriptTypeNames()) {
        if (*entry.eventClass == eventClass) {
            return entry.name;
        }
    }
    return "ZrEvent";
}

void ZrEvent::registerScriptTypeName(const std::type_info& eventClass, const char* name) {
    for (ScriptTypeName& entry : scriptTypeNames()) {
        if (*entry.eventClass == eventClass) {
            // Registering a class again replaces its name. Only the pointer is stored, so the text
            // must outlive the table.
            entry.name = name;
            return;
        }
    }
    scriptTypeNames().push_back({&eventClass, name});
}

}  // namespace velk
