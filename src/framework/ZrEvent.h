#pragma once

#include <string>
#include <typeinfo>

#include "engine/EngineObject.h"

namespace velk {

class ZrEvent;
class ZrEventInt;
class ZrEventString;
class ZrEventZrCObject;

/// A native event listener: a member function of an engine object taking the event.
typedef void (engine::EngineObject::*ZrEventSelector)(ZrEvent*);

/// The event record that dispatchers hand to their listeners.
///
/// Event types are plain integers; the dispatcher gives them no meaning. A script-side event
/// value travels as a handle (luaEventIndex), released when the event is destroyed.
class ZrEvent : public engine::EngineObject {
  public:
    explicit ZrEvent(int type);
    ~ZrEvent() override;

    // Factories; every result is autoreleased.
    static ZrEvent* gerZrEvent(int type);
    static ZrEventInt* gerZrEvent(int type, int data);
    static ZrEventString* gerZrEvent(int type, const std::string& data);
    static ZrEventString* gerZrEvent(int type, const char* data);
    static ZrEventZrCObject* gerZrEvent(int type, engine::EngineObject* object);
    /// A plain event carrying a script-side event handle, which it now owns.
    static ZrEvent* gerZrEventLuaEvent(int type, int luaEventHandle);

    ZrEvent* stopAnotherEvent();
    /// Keeps the event from travelling to ancestor nodes.
    ZrEvent* stopstopPropagation();
    /// Stops the running dispatch after the current listener (and travelling upwards).
    ZrEvent* stopImmediatePropagation();

    /// The name under which scripts receive this event: its exact class's script name, or
    /// "ZrEvent" for every class without one.
    const char* scriptTypeName() const;
    /// Gives an event class outside this layer its script name (one exact class each).
    static void registerScriptTypeName(const std::type_info& eventClass, const char* name);

    int eventType;
    /// The dispatcher's target, written by each dispatch; not owned.
    engine::EngineObject* pTargert = nullptr;
    int luaEventIndex = 0;
    bool isStopAnotherEvent = false;
    bool isStopstopPropagation = false;
    bool isStopImmediatePropagation = false;
};

class ZrEventInt : public ZrEvent {
  public:
    explicit ZrEventInt(int type = 0, int data = 0) : ZrEvent(type), intData(data) {}
    int intData;
};

class ZrEventString : public ZrEvent {
  public:
    explicit ZrEventString(int type = 0, std::string data = std::string())
        : ZrEvent(type), stringData(std::move(data)) {}
    std::string stringData;
};

class ZrEventZrCObject : public ZrEvent {
  public:
    explicit ZrEventZrCObject(int type = 0, engine::EngineObject* object = nullptr)
        : ZrEvent(type), pObject(object) {}
    /// Not retained: the sender keeps it alive for the dispatch.
    engine::EngineObject* pObject;
};

}  // namespace velk

#define zr_event_selector(fn) static_cast<velk::ZrEventSelector>(&fn)
