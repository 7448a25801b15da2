#include "script/ZrLuaHandles.h"

#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
#include <tolua++.h>

#include <cmath>
#include <string>

#include "engine/EngineLog.h"
#include "engine/EngineObject.h"
#include "engine/EngineSaturatingInt_private.h"
#include "script/LuaBoundary_private.h"
#include "script/ScriptStateCache_private.h"

const char* const kRefIdPtrMapping = "refid_ptr_mapping";
const char* const kRefIdTypeMapping = "refid_type_mapping";

namespace {

bool isAbsent(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TNONE;
}

// Calls the registry global with one argument (the value at index, or an integer), expecting a
// number back. Raises the two registry errors.
int callRegistry(lua_State* L, const char* name, int valueIndex, bool pushInteger, int integer) {
    if (!pushInteger) {
        valueIndex = valueIndex > 0 || valueIndex <= LUA_REGISTRYINDEX
                         ? valueIndex
                         : lua_gettop(L) + valueIndex + 1;
    }
    // Read without raising: under a strict-mode globals table a missing registry is the
    // registry's own error below, not the strict mode's.
    zrscript::pushGlobal(L, name);
    if (pushInteger) {
        lua_pushinteger(L, integer);
    } else {
        lua_pushvalue(L, valueIndex);
    }
    if (lua_pcall(L, 1, 1, 0) != 0) {
        // luaL_error does not return: nothing with a destructor may be alive here.
        const char* message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        return luaL_error(L, "error running function `%s': %s", name, message);
    }
    if (lua_type(L, -1) != LUA_TNUMBER) {
        lua_pop(L, 1);
        return luaL_error(L, "function `%s' must return a number", name);
    }
    int result = engine::saturatingInt(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return result;
}

void getRegistryTable(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// The object-record tables, by the references the state's cache holds when it has them.
void getAddressTable(lua_State* L) {
    zrscript::ScriptStateCache* cache = zrscript::ScriptStateCache::of(L);
    if (cache != nullptr && cache->objectAddressTable != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, cache->objectAddressTable);
    } else {
        getRegistryTable(L, kRefIdPtrMapping);
    }
}

void getTypeTable(lua_State* L) {
    zrscript::ScriptStateCache* cache = zrscript::ScriptStateCache::of(L);
    if (cache != nullptr && cache->objectTypeTable != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, cache->objectTypeTable);
    } else {
        getRegistryTable(L, kRefIdTypeMapping);
    }
}

}  // namespace

// --- Readers -----------------------------------------------------------------------------------

int tolua_is_zr_lua_function(lua_State* L, int index, const char* type, int def, tolua_Error* err) {
    (void)type;
    if (def != 0 && isAbsent(L, index)) {
        return 1;
    }
    if (lua_gettop(L) >= std::abs(index) && lua_isfunction(L, index)) {
        return 1;
    }
    if (err != nullptr) {
        err->index = index;
        err->array = 0;
        err->type = "[not function]";
    }
    return 0;
}

int tolua_is_zr_lua_function_target(lua_State* L, int index, const char* type, int def,
                                    tolua_Error* err) {
    (void)L, (void)index, (void)type, (void)def, (void)err;
    return 1;
}

int tolua_is_zr_lua_event(lua_State* L, int index, const char* type, int def, tolua_Error* err) {
    (void)L, (void)index, (void)type, (void)def, (void)err;
    return 1;
}

int tolua_is_zr_lua_handler(lua_State* L, int index, const char* type, int def, tolua_Error* err) {
    return tolua_is_zr_lua_function(L, index, type, def, err);
}

int tolua_zr_lua_function(lua_State* L, int index, int def) {
    if (isAbsent(L, index)) {
        return def;
    }
    if (!lua_isfunction(L, index)) {
        return 0;
    }
    return callRegistry(L, "registerZrLuaFunction", index, false, 0);
}

int tolua_zr_lua_function_target(lua_State* L, int index, int def) {
    if (isAbsent(L, index)) {
        if (def != 0) {
            return def;
        }
        // A missing target is nil to the registry, as an explicit nil is.
        lua_pushnil(L);
        int handle = callRegistry(L, "registerZrLuaFunctionTarget", -1, false, 0);
        lua_pop(L, 1);
        return handle;
    }
    if (lua_type(L, index) == LUA_TNUMBER) {
        return kZrLuaNoTarget;
    }
    return callRegistry(L, "registerZrLuaFunctionTarget", index, false, 0);
}

int tolua_zr_lua_event(lua_State* L, int index, int def) {
    if (isAbsent(L, index)) {
        return def;
    }
    return callRegistry(L, "registerZrLuaEvent", index, false, 0);
}

int tolua_zr_lua_handler(lua_State* L, int index, int def) {
    if (isAbsent(L, index)) {
        return def;
    }
    return refFunctionHandler(L, index);
}

// --- Releases ----------------------------------------------------------------------------------

int tolua_unregister_zr_lua_function(lua_State* L, int handle) {
    if (handle == kZrLuaNoTarget) {
        return 0;
    }
    return callRegistry(L, "unRegisterZrLuaFunction", 0, true, handle);
}

int tolua_unregister_zr_lua_function_target(lua_State* L, int handle) {
    if (handle == kZrLuaNoTarget) {
        return 0;
    }
    return callRegistry(L, "unRegisterZrLuaFunctionTarget", 0, true, handle);
}

int tolua_unregister_zr_lua_event(lua_State* L, int handle) {
    return callRegistry(L, "unRegisterZrLuaEvent", 0, true, handle);
}

// --- Registry handlers -------------------------------------------------------------------------

int refFunctionHandler(lua_State* L, int index) {
    if (!lua_isfunction(L, index)) {
        return 0;
    }
    lua_pushvalue(L, index);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// --- Object records ----------------------------------------------------------------------------

void createObjectRecordTables(lua_State* L) {
    zrscript::LuaStackGuard guard(L);
    for (const char* name : {kRefIdPtrMapping, kRefIdTypeMapping}) {
        getRegistryTable(L, name);
        bool present = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!present) {
            lua_pushstring(L, name);
            lua_newtable(L);
            lua_rawset(L, LUA_REGISTRYINDEX);
        }
    }
    // The same tables by reference as well: every push reads them.
    if (zrscript::ScriptStateCache* cache = zrscript::ScriptStateCache::of(L)) {
        if (cache->objectAddressTable == LUA_NOREF) {
            getRegistryTable(L, kRefIdPtrMapping);
            cache->objectAddressTable = luaL_ref(L, LUA_REGISTRYINDEX);
        }
        if (cache->objectTypeTable == LUA_NOREF) {
            getRegistryTable(L, kRefIdTypeMapping);
            cache->objectTypeTable = luaL_ref(L, LUA_REGISTRYINDEX);
        }
    }
}

namespace {

bool hasBindingType(lua_State* L, const char* typeName) {
    luaL_getmetatable(L, typeName);
    bool found = lua_istable(L, -1);
    lua_pop(L, 1);
    return found;
}

// The type an object is pushed under: the one asked for when the binding knows it, otherwise
// the engine's base object type, so that a class bound later still reaches scripts as an object.
const char* lookUpType(lua_State* L, const char* typeName) {
    if (typeName != nullptr && hasBindingType(L, typeName)) {
        return typeName;
    }
    if (hasBindingType(L, "EngineObject")) {
        return "EngineObject";
    }
    return nullptr;
}

void recordObject(lua_State* L, engine::EngineObject* object, const char* typeName) {
    zrscript::LuaStackGuard guard(L);
    if (object->scriptRecordId == 0) {
        object->scriptRecordId = object->uniqueId;
    }
    const lua_Integer id = object->scriptRecordId;
    getAddressTable(L);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_rawgeti(L, -1, static_cast<int>(id));
    bool recorded = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (recorded) {
        lua_pop(L, 1);
        return;
    }
    lua_pushlightuserdata(L, object);
    lua_rawseti(L, -2, static_cast<int>(id));
    lua_pop(L, 1);
    getTypeTable(L);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, typeName);
        lua_rawseti(L, -2, static_cast<int>(id));
    }
    lua_pop(L, 1);
}

// Pushes the string kept by registry reference in ref, interning it on first use.
void pushInterned(lua_State* L, int& ref, const char* text) {
    if (ref == LUA_NOREF) {
        lua_pushstring(L, text);
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
}

// What tolua_pushusertype does, step for step, with the strings it looks up (the type's name,
// "tolua_ubox", "tolua_super") taken by reference instead of being hashed again on every push:
// the object's box from the value cache of the type's class family (else tolua's global one),
// made with the type's metatable and no peer when there is none; otherwise the box is given
// the type's metatable unless it has that one already or one of a class derived from it.
void pushBoxed(lua_State* L, void* object, zrscript::ScriptStateCache& cache,
               zrscript::ScriptStateCache::PushType& type) {
    pushInterned(L, type.nameRef, type.name);
    lua_rawget(L, LUA_REGISTRYINDEX);  // mt
    pushInterned(L, cache.uboxKey, "tolua_ubox");
    lua_rawget(L, -2);  // mt ubox
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        pushInterned(L, cache.uboxKey, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);  // mt ubox box
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushlightuserdata(L, object);
        *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = object;
        lua_pushvalue(L, -1);
        lua_insert(L, -4);  // mt box ubox u box
        lua_rawset(L, -3);  // mt box ubox
        lua_pop(L, 1);
        lua_pushvalue(L, -2);
        lua_setmetatable(L, -2);
        lua_pushvalue(L, TOLUA_NOPEER);
        lua_setfenv(L, -2);
        lua_remove(L, -2);  // box
        return;
    }
    lua_remove(L, -2);              // mt box
    if (lua_getmetatable(L, -1)) {  // mt box boxmt
        // The common case, a box pushed under this type before: setting it again changes nothing.
        if (lua_rawequal(L, -1, -3)) {
            lua_pop(L, 1);
            lua_remove(L, -2);
            return;
        }
        pushInterned(L, cache.superKey, "tolua_super");
        lua_rawget(L, LUA_REGISTRYINDEX);  // mt box boxmt super
        lua_insert(L, -2);
        lua_rawget(L, -2);  // mt box super super[boxmt]
        lua_remove(L, -2);
        bool derived = false;
        if (lua_istable(L, -1)) {
            pushInterned(L, type.nameRef, type.name);
            lua_rawget(L, -2);  // mt box super[boxmt] flag
            derived = lua_toboolean(L, -1) == 1;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        if (derived) {
            lua_remove(L, -2);
            return;
        }
    }
    // The type is more specialised than the box's: the box takes its metatable.
    lua_pushvalue(L, -2);
    lua_setmetatable(L, -2);
    lua_remove(L, -2);
}

}  // namespace

void pushObjectToScript(lua_State* L, engine::EngineObject* object, const char* typeName) {
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    zrscript::ScriptStateCache* cache =
        typeName != nullptr ? zrscript::ScriptStateCache::of(L) : nullptr;
    if (cache == nullptr) {
        const char* type = lookUpType(L, typeName);
        if (type == nullptr) {
            // No binding at all: scripts can still pass the object back and compare it.
            lua_pushlightuserdata(L, object);
            return;
        }
        recordObject(L, object, type);
        tolua_pushusertype(L, object, type);
        return;
    }
    // Resolved once per type name: the binding is complete when the state opens.
    zrscript::ScriptStateCache::PushType& type =
        cache->pushType(typeName, [L](const char* asked) { return lookUpType(L, asked); });
    if (type.name == nullptr) {
        lua_pushlightuserdata(L, object);
        return;
    }
    recordObject(L, object, type.name);
    pushBoxed(L, object, *cache, type);
}

void tolua_push_zr_object(lua_State* L, void* object, const char* typeName) {
    pushObjectToScript(L, static_cast<engine::EngineObject*>(object), typeName);
}

void removeObjectRecord(lua_State* L, unsigned int id) {
    if (id == 0 || L == nullptr) {
        return;
    }
    zrscript::LuaStackGuard guard(L);
    const int key = static_cast<int>(id);
    getAddressTable(L);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_rawgeti(L, -1, key);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 2);
        return;
    }
    void* address = lua_touserdata(L, -1);
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_rawseti(L, -2, key);
    lua_pop(L, 1);

    getTypeTable(L);
    std::string type;
    bool hasType = false;
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, key);
        if (lua_isstring(L, -1)) {
            type = lua_tostring(L, -1);
            hasType = true;
        }
        lua_pop(L, 1);
        lua_pushnil(L);
        lua_rawseti(L, -2, key);
    }
    lua_pop(L, 1);
    if (!hasType) {
        engine::engineLog("ScriptHost: object record %u at %p: no type entry", id, address);
        return;
    }

    // The value cache of the type's class family, else tolua++'s global one.
    luaL_getmetatable(L, type.c_str());
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        lua_remove(L, -2);
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        getRegistryTable(L, "tolua_ubox");
    }
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, address);
        lua_rawget(L, -2);
        if (lua_isuserdata(L, -1) && !lua_islightuserdata(L, -1)) {
            *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
        }
        lua_pop(L, 1);
        lua_pushlightuserdata(L, address);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);

    // An object the script collector owned must not be collected again at a reused address.
    getRegistryTable(L, "tolua_gc");
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, address);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}
