/*
 * Carries native calls into Lua and keeps script failures from unwinding into native code.
 * tracedCall adds a traceback handler and goes through protectedCall, which takes the error text
 * off the stack and passes it to reportScriptError. That logs and notifies first, then follows the
 * settings to the alert and to either the script logger or the posted report. Callers rely on the
 * stack depth each function leaves, which LuaStackGuard can check.
 */
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>

#include <cassert>
#include <cstdlib>
#include <string>

#include "app/AppInformation.h"
#include "engine/EngineLog.h"
#include "script/LuaBoundary_private.h"
#include "script/LuaErrorReport.h"
#include "script/ScriptHost.h"
#include "script/ScriptStateCache_private.h"

namespace zrscript {

LuaStackGuard::LuaStackGuard(lua_State* L, int expectedDelta, const char* function, int line)
    : L_(L), top_(lua_gettop(L)), delta_(expectedDelta), function_(function), line_(line) {}

LuaStackGuard::~LuaStackGuard() {
#if ZR_LUA_STACK_GUARDS
    int top = lua_gettop(L_);
    // A guard made at depth 3 with a delta of 1 expects depth 4 here.
    if (top != top_ + delta_) {
        engine::engineLog("ScriptHost: stack guard of %s (line %d): depth %d, expected %d",
                          function_, line_, top, top_ + delta_);
        std::abort();
    }
#endif
}

bool protectedCall(lua_State* L, int nargs, int nresults, int errfunc, const char* functionName,
                   int line) {
    if (lua_pcall(L, nargs, nresults, errfunc) == 0) {
        return true;
    }
    // Copied before the pop, because Lua may collect the string once it is off the stack. An error
    // value that is neither string nor number gives an empty text.
    std::string message = valueText(L, -1);
    lua_pop(L, 1);
    reportScriptError(L, functionName, line, message.c_str());
    return false;
}

bool tracedCall(lua_State* L, int nargs, int nresults, const char* functionName, int line) {
    // The slot of the function itself: at depth 5 with two arguments it is 3. The handler goes in
    // there and the function moves up to 4. Afterwards slot 3 is removed and the results, if any,
    // slide down.
    const int handler = lua_gettop(L) - nargs;
    lua_pushcfunction(L, pcall_callback_err_fun);
    lua_insert(L, handler);
    const bool ok = protectedCall(L, nargs, nresults, handler, functionName, line);
    lua_remove(L, handler);
    return ok;
}

namespace {
// Runs under lua_pcall, so that an error raised by the globals' metatable is caught. The name on
// top is replaced by its value.
int lookupGlobal(lua_State* L) {
    lua_gettable(L, LUA_GLOBALSINDEX);
    return 1;
}
}  // namespace

void pushGlobal(lua_State* L, const char* name) {
    if (ScriptStateCache* cache = ScriptStateCache::of(L)) {
        cache->pushName(L, name);
    } else {
        lua_pushstring(L, name);
    }
    lua_rawget(L, LUA_GLOBALSINDEX);
    // lua_getmetatable pushes nothing when there is no metatable, so the nil from the raw read is
    // then the result.
    if (!lua_isnil(L, -1) || !lua_getmetatable(L, LUA_GLOBALSINDEX)) {
        return;
    }
    // Drops the nil and the metatable, leaving room for exactly one result on either path below.
    lua_pop(L, 2);
    lua_pushcfunction(L, lookupGlobal);
    lua_pushstring(L, name);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

std::string valueText(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        size_t length = 0;
        // lua_tolstring turns a number slot into a string; read a copy so the value stays.
        lua_pushvalue(L, index);
        const char* text = lua_tolstring(L, -1, &length);
        // Built with the length, so zero bytes inside the string survive.
        std::string result(text, length);
        lua_pop(L, 1);
        return result;
    }
    return "";
}

void reportScriptError(lua_State* L, const char* functionName, int line, const char* message) {
    const char* fn = functionName != nullptr ? functionName : "";
    const char* text = message != nullptr ? message : "";
    engine::engineLog("ScriptHost: %s line %d: %s", fn, line, text);
    LuaErrorReport::notifyObserver(fn, line, text);

    AppInformation* info = AppInformation::getInstance();
    if (info->enable_lua_error_alert) {
        LuaErrorReport::showAlert(fn, text);
    }
    if (!info->catch_lua_error_in_c) {
        // Without a state the script logger cannot be called; the log, observer and alert above
        // have already been served.
        if (L == nullptr) {
            return;
        }
        LuaStackGuard guard(L);
        // A strict-mode globals table must not turn a missing logger into a new error.
        pushGlobal(L, "ZrLogLuaError");
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        lua_pushstring(L, fn);
        lua_pushinteger(L, line);
        lua_pushstring(L, text);
        // The script logger failing must not end the process nor report itself again.
        if (lua_pcall(L, 3, 0, 0) != 0) {
            engine::engineLog("ScriptHost: ZrLogLuaError: %s", valueText(L, -1).c_str());
            lua_pop(L, 1);
        }
    } else {
        int heldBack = 0;
        // Asked before the form fields are gathered, so a held-back error costs no settings
        // lookups. It has still been logged and observed.
        if (LuaErrorReport::admit(fn, text, &heldBack)) {
            std::string message = text;
            if (heldBack > 0) {
                message += " [" + std::to_string(heldBack) + " more since the last report]";
            }
            LuaErrorReport::post(info->error_submit_url, LuaErrorReport::formFields(fn, message));
        }
    }
}

namespace {
int atPanic(lua_State* L) {
    engine::engineLog("ScriptHost: unprotected Lua error: %s", valueText(L, -1).c_str());
    // Returning lets Lua 5.1 end the process.
    return 0;
}
}  // namespace

void installPanicHandler(lua_State* L) {
    lua_atpanic(L, atPanic);
}

}  // namespace zrscript
