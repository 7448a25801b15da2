#pragma once

// Argument checks of the generated binding, called through the generator hooks: stricter than
// tolua++'s own for strings and objects, and errors that count arguments as the script wrote
// them.

#include <tolua++.h>

#include <string>

/// A string or a number at lo; nil and a missing value are refused.
int zrBindIsString(lua_State* L, int lo, tolua_Error* err);
/// A live-or-dead object of the type (or a subclass) at lo; nil and a missing value are refused.
int zrBindIsObject(lua_State* L, int lo, const char* type, tolua_Error* err);
/// The string at lo with every byte; def (or "" when def is null) for nil or a missing value.
std::string zrBindToCppString(lua_State* L, int lo, const char* def);
/// Pushes the whole string, zero bytes included.
void zrBindPushCppString(lua_State* L, const std::string& text);
/// Raises the script error of a failed argument check of `function` ("Class:name"). selfArgs is
/// 1 when the function takes self or the class table first, which the script does not count;
/// overloaded is 1 when several forms were tried.
void zrBindArgumentError(lua_State* L, const char* function, int selfArgs, int overloaded,
                         tolua_Error* err);
/// Raises the script error of a value of the wrong type assigned to `variable` ("Class.name").
void zrBindValueError(lua_State* L, const char* variable, tolua_Error* err);
