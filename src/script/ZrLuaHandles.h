#pragma once

// Script function handles, target handles, event handles and registry handlers, and the object
// records through which native objects reach scripts.
//
// The handle registries live on the script side ("registerZrLuaFunction" and the five other
// globals); native code only keeps the integers and releases each one exactly once.

struct lua_State;
struct tolua_Error;

namespace engine {
class EngineObject;
}

/// Binding parameter types converted into handles (all plain ints in native code).
typedef int ZR_LUA_FUNCTION;
typedef int ZR_LUA_FUNCTION_TARGET;
typedef int ZR_LUA_EVENT;
/// A binding parameter converted into a registry handler (a Lua registry reference).
typedef int ZR_LUA_HANDLER;

/// The target handle that stands for "no target"; never registered nor released.
constexpr int kZrLuaNoTarget = 1000;

// --- Argument readers (the generated binding's type checks and conversions) ---------------------
// The checks have tolua++'s form; type and def are accepted for that form.

/// True when the index is within the stack and holds a function; otherwise fills err with the
/// index and "[not function]".
int tolua_is_zr_lua_function(lua_State* L, int index, const char* type, int def, tolua_Error* err);
/// Always true.
int tolua_is_zr_lua_function_target(lua_State* L, int index, const char* type, int def,
                                    tolua_Error* err);
/// Always true.
int tolua_is_zr_lua_event(lua_State* L, int index, const char* type, int def, tolua_Error* err);
/// True for a function, or for nothing at all when the parameter has a default.
int tolua_is_zr_lua_handler(lua_State* L, int index, const char* type, int def, tolua_Error* err);

/// A function registers through "registerZrLuaFunction"; any other value gives 0 without a
/// call. An absent argument gives def. Raises the registry's script errors.
int tolua_zr_lua_function(lua_State* L, int index, int def);
/// A number gives 1000 without a call; any other value (nil too) registers through
/// "registerZrLuaFunctionTarget". An absent argument is nil, unless the parameter declares a
/// default (def other than 0), which it then gives.
int tolua_zr_lua_function_target(lua_State* L, int index, int def);
/// Registers any value through "registerZrLuaEvent". An absent argument gives def.
int tolua_zr_lua_event(lua_State* L, int index, int def);
/// A registry handler for a function (refFunctionHandler); 0 for any other value, def when
/// absent.
int tolua_zr_lua_handler(lua_State* L, int index, int def);

// --- Releases: the number the script registry returned, or 0 when nothing was called -----------
// They raise the registry's script errors: call them protected (the script host does).

int tolua_unregister_zr_lua_function(lua_State* L, int handle);
int tolua_unregister_zr_lua_function_target(lua_State* L, int handle);
int tolua_unregister_zr_lua_event(lua_State* L, int handle);

// --- Registry handlers -------------------------------------------------------------------------

/// A registry reference to the function at the index, or 0 when the value is not a function.
int refFunctionHandler(lua_State* L, int index);

// --- Object records ----------------------------------------------------------------------------

/// Registry tables of the object records: id -> address, id -> first binding type name.
extern const char* const kRefIdPtrMapping;
extern const char* const kRefIdTypeMapping;

/// Creates the two record tables when missing.
void createObjectRecordTables(lua_State* L);
/// Pushes the object as a binding value of the type (nil for null), recording it on its first
/// push. The binding reuses one script value per native address.
void pushObjectToScript(lua_State* L, engine::EngineObject* object, const char* typeName);
/// The same for the generated binding, which hands over untyped pointers; the engine base
/// object is first in every bound class, so the address is the object's.
void tolua_push_zr_object(lua_State* L, void* object, const char* typeName);
/// Forgets a destroyed object: its record entries go, and the script value that still stands
/// for it becomes a dead value (null native pointer) whose method calls fail.
void removeObjectRecord(lua_State* L, unsigned int id);
