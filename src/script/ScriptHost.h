#pragma once

#include <string>

#include "engine/EngineScriptEngineProtocol.h"

struct lua_State;

namespace engine {
class EngineNode;
}

/// The one script engine of the process: owns the Lua state and is the only way from native
/// code into scripts.
///
/// Function handles and target handles travel in pairs, target first; target 1000 means no
/// target. Objects passed to scripts go through the object records (pushObjectToScript), so
/// the pointer given must be the address of the object as its script type name sees it (the
/// engine base object first in the class, as every engine class has it).
///
/// No operation throws or raises to its native caller: script errors are reported through
/// log_lua_error_message and turned into the operation's failure value. Every operation except
/// executeString and executeScriptFile leaves the Lua stack as it found it.
///
/// Threads: the frame-loop thread only.
class ScriptHost : public engine::EngineScriptEngineProtocol {
  public:
    /// Creates the host and runs init; autoreleased, or null when init fails.
    static ScriptHost* create();
    /// The registered script engine when it is a ScriptHost, else null.
    static ScriptHost* registeredHost();
    ~ScriptHost() override;

    /// Creates the state: standard libraries, the binding, the object-record tables, the
    /// custom loader, cjson and sqlite3.
    bool init();

    // --- The engine's script-engine interface, in its order ---------------------------------
    lua_State* getLuaState() override;
    void removeObjectByID(unsigned int recordId) override;
    void removeLuaHandler(int handler) override;
    /// package.path becomes "<old>;<dir>/?.lua".
    void addSearchPath(const char* path) override;
    /// 0 on success, 1 on a load or run error (reported). Runs a full collection afterwards.
    int executeString(const char* code) override;
    /// 0 on success, 1 on a load or run error (reported).
    int executeScriptFile(const char* path) override;
    /// The integer value of a numeric result, else 0; 0 silently when the global is missing.
    int executeGlobalFunction(const char* name) override;
    int executeGlobalFunctionWithString(const char* name, const char* text) override;
    /// Calls the registry handler with the numArgs values the caller pushed. Integer value of
    /// a number, 1/0 for a boolean, 0 otherwise (and when the handler holds no function).
    int executeFunctionByHandler(int handler, int numArgs) override;
    int executeFunctionWithIntegerData(int handler, int data) override;
    int executeFunctionWithFloatData(int handler, float data) override;
    int executeFunctionWithBooleanData(int handler, bool data) override;
    int executeFunctionWithObject(int handler, engine::EngineObject* object,
                                  const char* typeName) override;
    /// The push operations push one value and return the new stack depth.
    int pushIntegerToLuaStack(int data) override;
    int pushFloatToLuaStack(int data) override;
    int pushBooleanToLuaStack(int data) override;
    int pushStringToLuaStack(const char* data) override;
    int pushObjectToLuaStack(engine::EngineObject* object, const char* typeName) override;
    int pushValueToLuaStack(const engine::EngineScriptValue& value) override;
    int pushTableDictToLuaStack(const engine::EngineScriptValue::Dict& dict) override;
    int pushTableArrayToLuaStack(const engine::EngineScriptValue::Array& array) override;
    void cleanLuaStack() override;
    /// The handler gets (event type, x, y) with the touch location in GL coordinates.
    int executeTouchEvent(int handler, int eventType, engine::EngineTouch* touch) override;
    /// The handler gets (event type, {x1, y1, x2, y2, ...}).
    int executeTouchesEvent(int handler, int eventType, engine::EngineArray* touches) override;
    int executeSchedule(int handler, float dt) override;

    // --- Operations this system adds, in this order ----------------------------------------
    /// Calls "dispatchZrLuaFunctionZrEvent"(target, function, event) under the traceback
    /// handler; the integer result, or 0 on any failure.
    virtual int executeZrFunctionWithZrEvent(int target, int function, engine::EngineObject* event,
                                             const char* typeName);
    /// Calls "dispatchZrLuaFunctionLuaEvent"(target, function, luaEvent); integer result or 0.
    virtual int executeZrFunctionWithLuaEvent(int target, int function, int luaEvent);
    /// Handle releases; the number the script registry returned, or 0 when nothing was called.
    virtual int unRegisterZrFunction(int id);
    virtual int unRegisterZrFunctionTarget(int id);
    virtual int unRegisterLuaEvent(int id);
    /// Formats value through "zrNumToStrConvertFunc"; true when out was set.
    virtual bool executeZrNumToStrFunction(int target, int function, double value,
                                           std::string& out);
    /// Asks "zrGetRealFullPathByKeyName"; true when out was set.
    virtual bool executeGetRealFullPathByKeyName(const char* key, std::string& out);
    /// Handle-pair callbacks through "commonFuncCallForTolua": true when the call succeeded
    /// and returned a number.
    virtual bool executeZrLuaActionFunc(int target, int function);
    virtual bool executeZrLuaActionFuncWithString(int target, int function, const char* text);
    virtual bool executeZrMovieclipCallback(int target, int function, engine::EngineObject* clip);
    virtual bool executeZrAccelerationCallback(int target, int function,
                                               engine::EngineObject* acceleration);
    virtual bool executeNodeCallback(int target, int function, engine::EngineNode* node,
                                     float value);
    virtual bool executeZrScrollerElementCallback(int target, int function, int index,
                                                  engine::EngineObject* scroller);
    /// Calls "calledWhenApplicationDidEnterBackground"; false (reported) when it fails.
    virtual bool executeLuaFuncsApplicationEnterBackground();

    // --- ScriptHost only ---------------------------------------------------------------------
    /// Inserts fn into package.loaders at position 2 (after the preload searcher); null is
    /// ignored.
    void addLuaLoader(int (*fn)(lua_State*));

  protected:
    ScriptHost() = default;

  private:
    lua_State* state_ = nullptr;
};

/// The package searcher that resolves module names through the settings store, decrypting
/// when the run mode asks for it.
int loader_Torvish(lua_State* L);
/// Traceback error function: the message, a separator line and one line per stack frame.
int pcall_callback_err_fun(lua_State* L);
/// The one reporting routine for script errors: alert, the script logger "ZrLogLuaError", or
/// a form post to the error-report address, as the settings ask.
void log_lua_error_message(const char* functionName, int line, const char* message);
