#pragma once

#include "engine/EngineObject.h"
#include "engine/EngineScriptValue.h"

struct lua_State;

namespace engine {

class EngineArray;
class EngineTouch;

/// The engine's interface to its script engine. One implementation is registered at a time
/// (EngineScriptEngineManager); the engine calls it for script records, handlers and callbacks.
/// The system extends this interface; the order of the operations here is part of it.
class EngineScriptEngineProtocol : public EngineObject {
  public:
    virtual lua_State* getLuaState() = 0;
    /// Drops the script record of an object that is being destroyed.
    virtual void removeObjectByID(unsigned int recordId) = 0;
    virtual void removeLuaHandler(int handler) = 0;
    virtual void addSearchPath(const char* path) = 0;
    virtual int executeString(const char* code) = 0;
    virtual int executeScriptFile(const char* path) = 0;
    virtual int executeGlobalFunction(const char* name) = 0;
    virtual int executeGlobalFunctionWithString(const char* name, const char* text) = 0;
    /// Calls the handler with the `numArgs` values the caller pushed.
    virtual int executeFunctionByHandler(int handler, int numArgs) = 0;
    virtual int executeFunctionWithIntegerData(int handler, int data) = 0;
    virtual int executeFunctionWithFloatData(int handler, float data) = 0;
    virtual int executeFunctionWithBooleanData(int handler, bool data) = 0;
    virtual int executeFunctionWithObject(int handler, EngineObject* object,
                                          const char* typeName) = 0;
    virtual int pushIntegerToLuaStack(int data) = 0;
    virtual int pushFloatToLuaStack(int data) = 0;
    virtual int pushBooleanToLuaStack(int data) = 0;
    virtual int pushStringToLuaStack(const char* data) = 0;
    virtual int pushObjectToLuaStack(EngineObject* object, const char* typeName) = 0;
    virtual int pushValueToLuaStack(const EngineScriptValue& value) = 0;
    virtual int pushTableDictToLuaStack(const EngineScriptValue::Dict& dict) = 0;
    virtual int pushTableArrayToLuaStack(const EngineScriptValue::Array& array) = 0;
    virtual void cleanLuaStack() = 0;
    /// Touch handlers get the event type and the touch's GL location.
    virtual int executeTouchEvent(int handler, int eventType, EngineTouch* touch) = 0;
    virtual int executeTouchesEvent(int handler, int eventType, EngineArray* touches) = 0;
    virtual int executeSchedule(int handler, float dt) = 0;
};

}  // namespace engine
