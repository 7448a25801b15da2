/*
 * Owns the Lua state and carries calls from the engine into scripts. init builds the state under
 * protected calls; after that, source text, files, global functions and registry handlers are run
 * by pushing arguments, calling, and turning the result into an int, bool or string. Handler calls
 * meet in executeFunctionByHandler and handle-pair callbacks in callCommon, while errors go to
 * reportScriptError with the numbers of a ReportSite. They share one Lua stack, so a method must
 * take away what it pushed; the exceptions are the push methods, whose values wait on the stack
 * for executeFunctionByHandler. Without a state, calls into the script return their failure value.
 */
#include "script/ScriptHost.h"

#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
#include <lua5.1/lualib.h>

#include <string>

#include "engine/EngineArray.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineLog.h"
#include "engine/EngineNode.h"
#include "engine/EngineSaturatingInt_private.h"
#include "engine/EngineScriptEngineManager.h"
#include "engine/EngineTouch.h"
#include "script/LuaBoundary_private.h"
#include "script/LuaSqlite3.h"
#include "script/ScriptBinding.h"
#include "script/ScriptReferences_private.h"
#include "script/ScriptStateCache_private.h"
#include "script/ZrLuaHandles.h"

extern "C" int luaopen_cjson(lua_State* L);

using zrscript::LuaStackGuard;
using zrscript::protectedCall;
using zrscript::pushGlobal;
using zrscript::reportScriptError;
using zrscript::tracedCall;
using zrscript::valueText;

namespace {

// Where each operation reports its errors: its name, the line of its call into the script and
// the line of its check of the result (0 where it has none). Scripts' loggers and the posted
// reports carry these numbers, so they stay as they are.
struct ReportSite {
    const char* operation;
    int runLine;
    int resultLine;
};

constexpr ReportSite kExecuteString{"executeString", 232, 0};
constexpr ReportSite kExecuteScriptFile{"executeScriptFile", 247, 0};
constexpr ReportSite kGlobalWithString{"executeGlobalFunctionWithString", 277, 0};
constexpr ReportSite kGlobal{"executeGlobalFunction", 319, 0};
constexpr ReportSite kByHandler{"executeFunctionByHandler", 353, 0};
constexpr ReportSite kZrEvent{"executeZrFunctionWithZrEvent", 615, 624};
constexpr ReportSite kLuaEvent{"executeZrFunctionWithLuaEvent", 653, 0};
constexpr ReportSite kUnRegisterFunction{"unRegisterZrFunction", 0, 0};
constexpr ReportSite kUnRegisterTarget{"unRegisterZrFunctionTarget", 0, 0};
constexpr ReportSite kUnRegisterEvent{"unRegisterLuaEvent", 0, 0};
constexpr ReportSite kNumToStr{"executeZrNumToStrFunction", 704, 0};
constexpr ReportSite kPathByKey{"executeGetRealFullPathByKeyName", 732, 751};
constexpr ReportSite kActionFunc{"executeZrLuaActionFunc", 770, 778};
constexpr ReportSite kActionFuncWithString{"executeZrLuaActionFuncWithString", 803, 811};
constexpr ReportSite kMovieclipCallback{"executeZrMovieclipCallback", 836, 844};
constexpr ReportSite kAccelerationCallback{"executeZrAccelerationCallback", 868, 876};
constexpr ReportSite kNodeCallback{"executeNodeCallback", 902, 910};
constexpr ReportSite kScrollerElementCallback{"executeZrScrollerElementCallback", 938, 946};
constexpr ReportSite kEnterBackground{"executeLuaFuncsApplicationEnterBackground", 963, 0};

// Declared ahead because the three functions recurse: a dictionary or array pushes its elements
// through pushValue, which comes back here for nested containers.
void pushValue(lua_State* L, const engine::EngineScriptValue& value);

void pushDict(lua_State* L, const engine::EngineScriptValue::Dict& dict) {
    lua_newtable(L);
    for (const auto& entry : dict) {
        // The explicit length keeps zero bytes in a key. With key and value pushed, the table sits
        // at -3; lua_rawset pops both and leaves the table on top for the next entry.
        lua_pushlstring(L, entry.first.data(), entry.first.size());
        pushValue(L, entry.second);
        lua_rawset(L, -3);
    }
}

void pushArray(lua_State* L, const engine::EngineScriptValue::Array& array) {
    lua_newtable(L);
    // Lua arrays start at 1, so the first C++ item lands at index 1 and the length operator works
    // in scripts.
    int index = 1;
    for (const auto& item : array) {
        pushValue(L, item);
        lua_rawseti(L, -2, index++);
    }
}

void pushValue(lua_State* L, const engine::EngineScriptValue& value) {
    using Type = engine::EngineScriptValue::Type;
    switch (value.type()) {
        case Type::Int:
            lua_pushinteger(L, value.intValue());
            break;
        case Type::Float:
            lua_pushnumber(L, value.floatValue());
            break;
        case Type::Bool:
            lua_pushboolean(L, value.boolValue());
            break;
        case Type::String:
            lua_pushlstring(L, value.stringValue().data(), value.stringValue().size());
            break;
        case Type::Dict:
            pushDict(L, value.dictValue());
            break;
        case Type::Array:
            pushArray(L, value.arrayValue());
            break;
    }
}

// A full collection runs __gc metamethods, and in Lua 5.1 an error in one of them is raised out of
// lua_gc. Written as a C function so that lua_cpcall can catch it.
int collectGarbage(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

// Handle-pair callback through "commonFuncCallForTolua": target, function, then what push
// adds. True when the call succeeded and returned a number.
template <typename Push>
bool callCommon(lua_State* L, const ReportSite& site, int target, int function, Push push) {
    if (L == nullptr) {
        return false;
    }
    LuaStackGuard guard(L);
    pushGlobal(L, "commonFuncCallForTolua");
    lua_pushinteger(L, target);
    lua_pushinteger(L, function);
    // push returns how many arguments it added, and that number must match what it left on the
    // stack: a callback that adds two makes four arguments in all.
    int nargs = 2 + push(L);
    if (!protectedCall(L, nargs, 1, 0, site.operation, site.runLine)) {
        return false;
    }
    // Tests the exact type, so a numeric string does not count as a number. The value itself is
    // dropped; the caller learns only that one came back.
    if (lua_type(L, -1) != LUA_TNUMBER) {
        // Copied before the pop, since Lua may collect the value once it is off the stack.
        std::string text = valueText(L, -1);
        lua_pop(L, 1);
        reportScriptError(L, site.operation, site.resultLine, text.c_str());
        return false;
    }
    lua_pop(L, 1);
    return true;
}

// Carries the arguments in and the result out of lua_cpcall, which passes a single pointer and
// discards whatever the called function returns.
struct ReleaseCall {
    int (*release)(lua_State*, int);
    int handle;
    int result;
};

int runRelease(lua_State* L) {
    auto* call = static_cast<ReleaseCall*>(lua_touserdata(L, 1));
    call->result = call->release(L, call->handle);
    return 0;
}

// Releases run from destructors too (the pool's drain): a script error there is reported and
// contained, never raised into a frame that has no protected call.
int protectedRelease(lua_State* L, const ReportSite& site, int (*release)(lua_State*, int),
                     int handle) {
    if (L == nullptr) {
        return 0;
    }
    LuaStackGuard guard(L);
    ReleaseCall call{release, handle, 0};
    // A failed lua_cpcall leaves just its error message on the stack, which is popped after
    // copying; a successful one leaves nothing. The caller gets 0 after an error, the same as
    // without a state.
    if (lua_cpcall(L, runRelease, &call) != 0) {
        std::string message = valueText(L, -1);
        lua_pop(L, 1);
        reportScriptError(L, site.operation, site.runLine, message.c_str());
        return 0;
    }
    return call.result;
}

}  // namespace

// --- Creation ----------------------------------------------------------------------------------

ScriptHost* ScriptHost::create() {
    auto* host = new ScriptHost();
    return engine::autoreleasedOrNull(host, host->init());
}

ScriptHost* ScriptHost::registeredHost() {
    // The cast gives null when no engine is registered or when the registered one is of another
    // class, so callers must test the result.
    return dynamic_cast<ScriptHost*>(
        engine::EngineScriptEngineManager::sharedManager()->getScriptEngine());
}

ScriptHost::~ScriptHost() {
    // Objects the collector still owns are destroyed while the state closes; they must not
    // reach back into it.
    lua_State* L = state_;
    // Cleared before the close: calls such as removeObjectByID, removeLuaHandler or the unregister
    // methods that arrive while objects die find null here and leave the closing state alone.
    state_ = nullptr;
    if (L != nullptr) {
        zrscript::ScriptStateCache::closeState(L);
    }
}

namespace {
// Runs inside lua_cpcall, so an error while the libraries or the binding are opened comes back to
// init as a status instead of reaching the panic handler.
int openLibrariesAndBinding(lua_State* L) {
    luaL_openlibs(L);
    zrOpenScriptBinding(L);
    createObjectRecordTables(L);
    return 0;
}

// Opens a module, makes it a global and records it in package.loaded, so that require finds
// it too.
void registerModule(lua_State* L, int (*open)(lua_State*), const char* name) {
    // An empty stack puts the module at index 1, the absolute index used below for package.loaded.
    // open must leave exactly one value, because the global is taken from the top and the loaded
    // entry from index 1. The stack emptied here is that of the lua_cpcall frame, so values of
    // outer callers are not touched.
    lua_settop(L, 0);
    open(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, name);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushvalue(L, 1);
    lua_setfield(L, -2, name);
    lua_settop(L, 0);
}

int openModules(lua_State* L) {
    registerModule(L, luaopen_cjson, "cjson");
    registerModule(L, luaopen_zr_sqlite3, "sqlite3");
    return 0;
}

// Pushes the "package" table; pushes nothing and gives false when scripts replaced it.
bool pushPackageTable(lua_State* L) {
    pushGlobal(L, "package");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}
}  // namespace

bool ScriptHost::init() {
    // A repeated init keeps the state that is already open, along with its globals and handlers.
    if (state_ != nullptr) {
        return true;
    }
    lua_State* L = zrscript::ScriptStateCache::newState();
    if (L == nullptr) {
        engine::engineLog("ScriptHost: init: cannot create the Lua state");
        return false;
    }
    // Installed before anything else runs in the state, so that it already covers errors raised
    // outside a protected call during the rest of init.
    zrscript::installPanicHandler(L);
    if (lua_cpcall(L, openLibrariesAndBinding, nullptr) != 0) {
        // The message lives in the state, so it has to be logged before the state is closed.
        engine::engineLog("ScriptHost: init: %s", valueText(L, -1).c_str());
        zrscript::ScriptStateCache::closeState(L);
        return false;
    }
    // Set before the loader is added, because addLuaLoader works on state_ and does nothing while
    // it is null.
    state_ = L;
    addLuaLoader(loader_Torvish);
    if (lua_cpcall(L, openModules, nullptr) != 0) {
        engine::engineLog("ScriptHost: init: %s", valueText(L, -1).c_str());
        // Reset before the close for the same reason as in the destructor, and so that the
        // destructor does not close this state a second time.
        state_ = nullptr;
        zrscript::ScriptStateCache::closeState(L);
        return false;
    }
    return true;
}

// --- The engine's interface --------------------------------------------------------------------

lua_State* ScriptHost::getLuaState() {
    return state_;
}

void ScriptHost::removeObjectByID(unsigned int recordId) {
    // The record id is the object's unique id.
    forgetScriptReferences(recordId);
    // The references above are forgotten even without a state; only the record kept for scripts
    // needs one.
    if (state_ != nullptr) {
        removeObjectRecord(state_, recordId);
    }
}

void ScriptHost::removeLuaHandler(int handler) {
    // luaL_ref hands out positive numbers for real values; LUA_REFNIL and LUA_NOREF are negative,
    // and slot 0 belongs to the free list itself.
    if (state_ == nullptr || handler <= 0) {
        return;
    }
    LuaStackGuard guard(state_);
    // Only a live reference is dropped: unref of a free slot would corrupt the free list.
    lua_rawgeti(state_, LUA_REGISTRYINDEX, handler);
    // luaL_unref stores the next free index in a slot it frees, so a freed slot holds a number and
    // fails this test.
    bool live = lua_isfunction(state_, -1);
    lua_pop(state_, 1);
    if (live) {
        luaL_unref(state_, LUA_REGISTRYINDEX, handler);
    }
}

void ScriptHost::addSearchPath(const char* path) {
    lua_State* L = state_;
    if (L == nullptr || path == nullptr) {
        return;
    }
    LuaStackGuard guard(L);
    if (!pushPackageTable(L)) {
        return;
    }
    lua_pushstring(L, "path");
    // Raw access skips metamethods, which could otherwise run script code and raise an error here,
    // outside a protected call.
    lua_rawget(L, -2);
    std::string text = valueText(L, -1);
    lua_pop(L, 1);
    // The new entry goes last, so earlier ones win: adding "scripts" to "./?.lua" gives
    // "./?.lua;scripts/?.lua". An added path stays for the life of the state, and adding it twice
    // lists it twice.
    text += ";";
    text += path;
    text += "/?.lua";
    lua_pushstring(L, "path");
    lua_pushlstring(L, text.data(), text.size());
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

int ScriptHost::executeString(const char* code) {
    lua_State* L = state_;
    if (L == nullptr || code == nullptr) {
        return 1;
    }
    LuaStackGuard guard(L);
    const int top = lua_gettop(L);
    int result = 0;
    // Loading only compiles. A syntax error is reported here and the chunk never runs; otherwise
    // the chunk is on the stack for protectedCall. The method returns 0 for success and 1 for
    // every failure, including a missing state or null code.
    if (luaL_loadstring(L, code) != 0) {
        std::string message = valueText(L, -1);
        lua_pop(L, 1);
        reportScriptError(L, kExecuteString.operation, kExecuteString.runLine, message.c_str());
        result = 1;
    } else if (!protectedCall(L, 0, LUA_MULTRET, 0, kExecuteString.operation,
                              kExecuteString.runLine)) {
        result = 1;
    }
    // The chunk's results are not used; leaving them would grow the stack with every call.
    lua_settop(L, top);
    // A full collection follows each string, whether or not it ran well. If a finalizer fails,
    // lua_cpcall leaves its message, which is popped so that the stack height stays as it was.
    lua_cpcall(L, collectGarbage, nullptr) == 0 ? void() : lua_pop(L, 1);
    return result;
}

int ScriptHost::executeScriptFile(const char* path) {
    lua_State* L = state_;
    if (L == nullptr || path == nullptr) {
        return 1;
    }
    LuaStackGuard guard(L);
    const int top = lua_gettop(L);
    // luaL_loadfile opens the file through the C library and knows nothing of the engine's
    // relative paths, so the path is resolved first.
    std::string fullPath =
        engine::EngineFileUtils::sharedFileUtils()->fullPathFromRelativePath(path);
    int result = 0;
    if (luaL_loadfile(L, fullPath.c_str()) != 0) {
        std::string message = valueText(L, -1);
        lua_pop(L, 1);
        reportScriptError(L, kExecuteScriptFile.operation, kExecuteScriptFile.runLine,
                          message.c_str());
        result = 1;
    } else if (!protectedCall(L, 0, LUA_MULTRET, 0, kExecuteScriptFile.operation,
                              kExecuteScriptFile.runLine)) {
        result = 1;
    }
    lua_settop(L, top);
    return result;
}

int ScriptHost::executeGlobalFunction(const char* name) {
    lua_State* L = state_;
    if (L == nullptr || name == nullptr) {
        return 0;
    }
    LuaStackGuard guard(L);
    pushGlobal(L, name);
    // A missing function is not an error: the call gives 0 and nothing is reported. The caller
    // cannot tell this from a failed call, a result that is no number, or a real 0.
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 0;
    }
    if (!protectedCall(L, 0, 1, 0, kGlobal.operation, kGlobal.runLine)) {
        return 0;
    }
    // Lua numbers are doubles, and a plain cast of one outside the range of int is undefined in
    // C++, hence the helper. A numeric string such as "5" fails the type test and gives 0.
    int result = lua_type(L, -1) == LUA_TNUMBER ? engine::saturatingInt(lua_tonumber(L, -1)) : 0;
    lua_pop(L, 1);
    return result;
}

int ScriptHost::executeGlobalFunctionWithString(const char* name, const char* text) {
    lua_State* L = state_;
    if (L == nullptr || name == nullptr) {
        return 0;
    }
    LuaStackGuard guard(L);
    pushGlobal(L, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 0;
    }
    // lua_pushstring turns a null pointer into nil; passing "" means the script function can count
    // on getting a string.
    lua_pushstring(L, text != nullptr ? text : "");
    int result = 0;
    if (tracedCall(L, 1, 1, kGlobalWithString.operation, kGlobalWithString.runLine)) {
        result = lua_type(L, -1) == LUA_TNUMBER ? engine::saturatingInt(lua_tonumber(L, -1)) : 0;
        lua_pop(L, 1);
    }
    return result;
}

int ScriptHost::executeFunctionByHandler(int handler, int numArgs) {
    lua_State* L = state_;
    if (L == nullptr) {
        return 0;
    }
    // The caller must have pushed numArgs values, first argument deepest. With a count that cannot
    // be right, nothing is popped, since it is unknown which values belong to this call.
    if (numArgs < 0 || numArgs > lua_gettop(L)) {
        engine::engineLog("ScriptHost: executeFunctionByHandler %d: %d arguments, %d on the stack",
                          handler, numArgs, lua_gettop(L));
        return 0;
    }
    // The expected change is -numArgs: the arguments were pushed before the guard was made, and
    // this method consumes them whether or not the handler is a function.
    LuaStackGuard guard(L, -numArgs);
    lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
    if (!lua_isfunction(L, -1)) {
        // Removes the arguments and the value found in place of a function, so a handler that is
        // gone leaves nothing behind on the stack.
        lua_pop(L, numArgs + 1);
        return 0;
    }
    // Lua wants the function below its arguments. With two arguments the stack a, b, f becomes f,
    // a, b.
    lua_insert(L, -(numArgs + 1));
    int result = 0;
    if (tracedCall(L, numArgs, 1, kByHandler.operation, kByHandler.runLine)) {
        if (lua_type(L, -1) == LUA_TNUMBER) {
            result = engine::saturatingInt(lua_tonumber(L, -1));
        } else if (lua_type(L, -1) == LUA_TBOOLEAN) {
            // Lets a handler answer with true or false, which reach the engine as 1 and 0.
            // Anything other than a number or boolean counts as 0.
            result = lua_toboolean(L, -1) ? 1 : 0;
        }
        lua_pop(L, 1);
    }
    return result;
}

namespace {

/// Calls the handler with the one argument that push leaves on the stack; 0 without a state.
template <typename Push>
int executeWithOneArgument(ScriptHost& host, lua_State* L, int handler, Push push) {
    if (L == nullptr) {
        return 0;
    }
    LuaStackGuard guard(L);
    // push must add exactly one value; the call below takes it off again, so the stack ends at its
    // old height.
    push(L);
    return host.executeFunctionByHandler(handler, 1);
}

/// Leaves the one value that push makes on the stack and returns the stack's height; 0 without
/// a state.
template <typename Push>
int pushOneValue(lua_State* L, Push push) {
    if (L == nullptr) {
        return 0;
    }
    // One value is meant to stay, unlike in the calling methods, which end level.
    LuaStackGuard guard(L, 1);
    push(L);
    return lua_gettop(L);
}

}  // namespace

int ScriptHost::executeFunctionWithIntegerData(int handler, int data) {
    return executeWithOneArgument(*this, state_, handler,
                                  [data](lua_State* L) { lua_pushinteger(L, data); });
}

int ScriptHost::executeFunctionWithFloatData(int handler, float data) {
    return executeWithOneArgument(*this, state_, handler,
                                  [data](lua_State* L) { lua_pushnumber(L, data); });
}

int ScriptHost::executeFunctionWithBooleanData(int handler, bool data) {
    return executeWithOneArgument(*this, state_, handler,
                                  [data](lua_State* L) { lua_pushboolean(L, data); });
}

int ScriptHost::executeFunctionWithObject(int handler, engine::EngineObject* object,
                                          const char* typeName) {
    return executeWithOneArgument(*this, state_, handler, [object, typeName](lua_State* L) {
        pushObjectToScript(L, object, typeName);
    });
}

// The push methods lay down arguments in call order for a later executeFunctionByHandler: pushing
// 7, then "a", and calling a handler with numArgs 2 runs it as handler(7, "a").
int ScriptHost::pushIntegerToLuaStack(int data) {
    return pushOneValue(state_, [data](lua_State* L) { lua_pushinteger(L, data); });
}

int ScriptHost::pushFloatToLuaStack(int data) {
    return pushOneValue(state_, [data](lua_State* L) { lua_pushnumber(L, data); });
}

int ScriptHost::pushBooleanToLuaStack(int data) {
    return pushOneValue(state_, [data](lua_State* L) { lua_pushboolean(L, data); });
}

int ScriptHost::pushStringToLuaStack(const char* data) {
    return pushOneValue(state_,
                        [data](lua_State* L) { lua_pushstring(L, data != nullptr ? data : ""); });
}

int ScriptHost::pushObjectToLuaStack(engine::EngineObject* object, const char* typeName) {
    return pushOneValue(
        state_, [object, typeName](lua_State* L) { pushObjectToScript(L, object, typeName); });
}

int ScriptHost::pushValueToLuaStack(const engine::EngineScriptValue& value) {
    return pushOneValue(state_, [&value](lua_State* L) { pushValue(L, value); });
}

int ScriptHost::pushTableDictToLuaStack(const engine::EngineScriptValue::Dict& dict) {
    return pushOneValue(state_, [&dict](lua_State* L) { pushDict(L, dict); });
}

int ScriptHost::pushTableArrayToLuaStack(const engine::EngineScriptValue::Array& array) {
    return pushOneValue(state_, [&array](lua_State* L) { pushArray(L, array); });
}

void ScriptHost::cleanLuaStack() {
    if (state_ != nullptr) {
        // Empties the current call frame, including arguments that were pushed for a handler and
        // not yet consumed.
        lua_settop(state_, 0);
    }
}

int ScriptHost::executeTouchEvent(int handler, int eventType, engine::EngineTouch* touch) {
    if (state_ == nullptr || touch == nullptr) {
        return 0;
    }
    LuaStackGuard guard(state_);
    engine::EnginePoint location = touch->getLocation();
    // The handler receives eventType, x and y, in that order.
    lua_pushinteger(state_, eventType);
    lua_pushnumber(state_, location.x);
    lua_pushnumber(state_, location.y);
    return executeFunctionByHandler(handler, 3);
}

int ScriptHost::executeTouchesEvent(int handler, int eventType, engine::EngineArray* touches) {
    if (state_ == nullptr) {
        return 0;
    }
    LuaStackGuard guard(state_);
    lua_pushinteger(state_, eventType);
    // The handler receives eventType and one flat table of coordinates: touches at (10, 20) and
    // (30, 40) arrive as {10, 20, 30, 40}. A null array still makes the call, with an empty table.
    lua_newtable(state_);
    if (touches != nullptr) {
        int index = 1;
        for (engine::EngineObject* object : *touches) {
            auto* touch = dynamic_cast<engine::EngineTouch*>(object);
            // An element that is not a touch is skipped without advancing index, so the table has
            // no holes and stays in x, y pairs.
            if (touch == nullptr) {
                continue;
            }
            engine::EnginePoint location = touch->getLocation();
            lua_pushnumber(state_, location.x);
            lua_rawseti(state_, -2, index++);
            lua_pushnumber(state_, location.y);
            lua_rawseti(state_, -2, index++);
        }
    }
    return executeFunctionByHandler(handler, 2);
}

int ScriptHost::executeSchedule(int handler, float dt) {
    return executeFunctionWithFloatData(handler, dt);
}

// --- Operations this system adds ---------------------------------------------------------------

int ScriptHost::executeZrFunctionWithZrEvent(int target, int function, engine::EngineObject* event,
                                             const char* typeName) {
    lua_State* L = state_;
    if (L == nullptr) {
        return 0;
    }
    LuaStackGuard guard(L);
    // The script side picks the function: a global dispatcher gets the two handles and the event
    // object, and its result is returned. A result that is not a number is reported under
    // resultLine and gives 0.
    pushGlobal(L, "dispatchZrLuaFunctionZrEvent");
    lua_pushinteger(L, target);
    lua_pushinteger(L, function);
    pushObjectToScript(L, event, typeName);
    int result = 0;
    if (tracedCall(L, 3, 1, kZrEvent.operation, kZrEvent.runLine)) {
        if (lua_type(L, -1) == LUA_TNUMBER) {
            result = engine::saturatingInt(lua_tonumber(L, -1));
            lua_pop(L, 1);
        } else {
            std::string text = valueText(L, -1);
            lua_pop(L, 1);
            reportScriptError(L, kZrEvent.operation, kZrEvent.resultLine, text.c_str());
        }
    }
    return result;
}

int ScriptHost::executeZrFunctionWithLuaEvent(int target, int function, int luaEvent) {
    lua_State* L = state_;
    if (L == nullptr) {
        return 0;
    }
    LuaStackGuard guard(L);
    pushGlobal(L, "dispatchZrLuaFunctionLuaEvent");
    lua_pushinteger(L, target);
    lua_pushinteger(L, function);
    lua_pushinteger(L, luaEvent);
    int result = 0;
    if (tracedCall(L, 3, 1, kLuaEvent.operation, kLuaEvent.runLine)) {
        // Unlike the ZrEvent form, a result of another type gives 0 without a report; its site has
        // no result line.
        if (lua_type(L, -1) == LUA_TNUMBER) {
            result = engine::saturatingInt(lua_tonumber(L, -1));
        }
        lua_pop(L, 1);
    }
    return result;
}

// This and the next two return what the release function returned, or 0 when it raised an error or
// there is no state.
int ScriptHost::unRegisterZrFunction(int id) {
    return protectedRelease(state_, kUnRegisterFunction, tolua_unregister_zr_lua_function, id);
}

int ScriptHost::unRegisterZrFunctionTarget(int id) {
    return protectedRelease(state_, kUnRegisterTarget, tolua_unregister_zr_lua_function_target, id);
}

int ScriptHost::unRegisterLuaEvent(int id) {
    return protectedRelease(state_, kUnRegisterEvent, tolua_unregister_zr_lua_event, id);
}

bool ScriptHost::executeZrNumToStrFunction(int target, int function, double value,
                                           std::string& out) {
    lua_State* L = state_;
    if (L == nullptr) {
        return false;
    }
    LuaStackGuard guard(L);
    pushGlobal(L, "zrNumToStrConvertFunc");
    lua_pushinteger(L, target);
    lua_pushinteger(L, function);
    lua_pushnumber(L, value);
    if (!protectedCall(L, 3, 1, 0, kNumToStr.operation, kNumToStr.runLine)) {
        return false;
    }
    // A number is accepted as well, since it has a plain text form. For any other result out keeps
    // its old value and the method gives false without a report.
    bool ok = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER;
    if (ok) {
        out = valueText(L, -1);
    }
    lua_pop(L, 1);
    return ok;
}

bool ScriptHost::executeGetRealFullPathByKeyName(const char* key, std::string& out) {
    lua_State* L = state_;
    if (L == nullptr) {
        return false;
    }
    LuaStackGuard guard(L);
    pushGlobal(L, "zrGetRealFullPathByKeyName");
    lua_pushstring(L, key != nullptr ? key : "");
    if (!protectedCall(L, 1, 1, 0, kPathByKey.operation, kPathByKey.runLine)) {
        return false;
    }
    // The type is kept in a local because the value is popped before it is needed again below.
    const int type = lua_type(L, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        out = valueText(L, -1);
        lua_pop(L, 1);
        return true;
    }
    lua_pop(L, 1);
    // nil is the script's ordinary answer for a key without a path: false, and no report. A table,
    // boolean or other type is reported as an error.
    if (type != LUA_TNIL) {
        reportScriptError(L, kPathByKey.operation, kPathByKey.resultLine, "");
    }
    return false;
}

bool ScriptHost::executeZrLuaActionFunc(int target, int function) {
    // Adds no arguments of its own, so the script gets only the two handles. As with the other
    // callCommon callbacks, true means that the script ran and returned a number, whatever its
    // value.
    return callCommon(state_, kActionFunc, target, function, [](lua_State*) { return 0; });
}

bool ScriptHost::executeZrLuaActionFuncWithString(int target, int function, const char* text) {
    return callCommon(state_, kActionFuncWithString, target, function, [text](lua_State* L) {
        lua_pushstring(L, text != nullptr ? text : "");
        return 1;
    });
}

bool ScriptHost::executeZrMovieclipCallback(int target, int function, engine::EngineObject* clip) {
    return callCommon(state_, kMovieclipCallback, target, function, [clip](lua_State* L) {
        pushObjectToScript(L, clip, "ZrMovieClip");
        return 1;
    });
}

bool ScriptHost::executeZrAccelerationCallback(int target, int function,
                                               engine::EngineObject* acceleration) {
    return callCommon(state_, kAccelerationCallback, target, function,
                      [acceleration](lua_State* L) {
                          pushObjectToScript(L, acceleration, "ZrAcceleration");
                          return 1;
                      });
}

bool ScriptHost::executeNodeCallback(int target, int function, engine::EngineNode* node,
                                     float value) {
    return callCommon(state_, kNodeCallback, target, function, [node, value](lua_State* L) {
        pushObjectToScript(L, node, "EngineNode");
        lua_pushnumber(L, value);
        // Must equal the number of pushes above; the script is called with target, function, node
        // and value.
        return 2;
    });
}

bool ScriptHost::executeZrScrollerElementCallback(int target, int function, int index,
                                                  engine::EngineObject* scroller) {
    return callCommon(state_, kScrollerElementCallback, target, function,
                      [index, scroller](lua_State* L) {
                          // The index goes before the scroller, so the script sees target,
                          // function, index, scroller.
                          lua_pushinteger(L, index);
                          pushObjectToScript(L, scroller, "ZrScrollerWithDelayInit");
                          return 2;
                      });
}

bool ScriptHost::executeLuaFuncsApplicationEnterBackground() {
    lua_State* L = state_;
    if (L == nullptr) {
        return false;
    }
    LuaStackGuard guard(L);
    pushGlobal(L, "calledWhenApplicationDidEnterBackground");
    // No result is requested, so there is nothing to check or pop: true means only that the
    // function ran without an error.
    return protectedCall(L, 0, 0, 0, kEnterBackground.operation, kEnterBackground.runLine);
}

void ScriptHost::addLuaLoader(int (*fn)(lua_State*)) {
    lua_State* L = state_;
    if (L == nullptr || fn == nullptr) {
        return;
    }
    LuaStackGuard guard(L);
    if (!pushPackageTable(L)) {
        return;
    }
    lua_pushstring(L, "loaders");
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        // Takes off both the value found under "loaders" and the package table.
        lua_pop(L, 2);
        return;
    }
    // Shift entries 2..n up by one, from the last down, then put fn at 2.
    for (int i = static_cast<int>(lua_objlen(L, -1)); i >= 2; --i) {
        // With four loaders a, b, c, d, the loop moves d to 5, c to 4 and b to 3; going upwards
        // would overwrite c with b before c was moved.
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, fn);
    // In Lua 5.1 entry 1 looks in package.preload, so preloaded modules still come first, and fn
    // is asked before the standard file searchers. A loader added later goes ahead of one added
    // earlier.
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}
