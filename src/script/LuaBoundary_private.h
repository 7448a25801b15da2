#pragma once

// The one place where native code crosses into Lua: protected calls with error reporting, the
// stack-balance guard and small readers shared by the host and the handle functions.

#include <string>

struct lua_State;

namespace zrscript {

/// Checks that the Lua stack is `expectedDelta` deeper on scope exit than at construction.
/// Builds with ZR_LUA_STACK_GUARDS (debug and test builds) log the operation and abort on a
/// mismatch; other builds only record. The location defaults to the constructing function.
class LuaStackGuard {
  public:
    explicit LuaStackGuard(lua_State* L, int expectedDelta = 0,
                           const char* function = __builtin_FUNCTION(),
                           int line = __builtin_LINE());
    ~LuaStackGuard();
    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;
    /// For operations whose result depth is only known at the end.
    void setExpectedDelta(int delta) { delta_ = delta; }

  private:
    // The same members in every build: the header is shared with the tests, which may be
    // built without the define.
    lua_State* L_;
    int top_;
    int delta_;
    const char* function_;
    int line_;
};

/// lua_pcall of the function below its nargs arguments. On failure the error message is
/// reported through log_lua_error_message (functionName, line) and popped, and false is
/// returned; on success the results are left on the stack.
bool protectedCall(lua_State* L, int nargs, int nresults, int errfunc, const char* functionName,
                   int line);

/// protectedCall under the traceback handler (pcall_callback_err_fun), so that a failure's
/// message carries the script's stack: the function and its nargs arguments on top, the handler
/// put below them for the call and taken away after. The stack ends as protectedCall leaves it.
bool tracedCall(lua_State* L, int nargs, int nresults, const char* functionName, int line);

/// Pushes the global `name` and never raises: the raw value when there is one; otherwise, when
/// the globals table has a metatable (a strict mode that raises on unknown names, lazy
/// globals), the ordinary lookup made protected, nil when that fails.
void pushGlobal(lua_State* L, const char* name);

/// The text of a value: strings and numbers as Lua writes them, "" for anything else.
std::string valueText(lua_State* L, int index);

/// Reports a script error for the given state: alert, "ZrLogLuaError" or the posted report, as
/// the settings ask. Never raises.
void reportScriptError(lua_State* L, const char* functionName, int line, const char* message);

/// Installs a panic handler that logs the message; every call into Lua is protected, so a panic
/// means a bug.
void installPanicHandler(lua_State* L);

}  // namespace zrscript
