/*
 * Names member-function pointer types that differ in their argument, with a macro for each that
 * casts a method's address to it.
 */
#pragma once

namespace engine {

class EngineObject;
class EngineNode;

/// Member-function callbacks on engine objects.
typedef void (EngineObject::*EngineSelectorSchedule)(float);
typedef void (EngineObject::*EngineSelectorCallFunc)();
typedef void (EngineObject::*EngineSelectorCallFuncN)(EngineNode*);
typedef void (EngineObject::*EngineSelectorCallFuncO)(EngineObject*);

}  // namespace engine

// The cast accepts methods of classes derived from EngineObject; the object it is called on must
// really have that method.
#define engine_schedule_selector(fn) static_cast<engine::EngineSelectorSchedule>(&fn)
#define engine_callfunc_selector(fn) static_cast<engine::EngineSelectorCallFunc>(&fn)
#define engine_callfuncN_selector(fn) static_cast<engine::EngineSelectorCallFuncN>(&fn)
#define engine_callfuncO_selector(fn) static_cast<engine::EngineSelectorCallFuncO>(&fn)
