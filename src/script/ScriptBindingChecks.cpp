/*
 * Tests the values a script hands to the generated binding and words the errors when they do not
 * fit. A check that fails returns 0 and fills the tolua_Error with the stack index and the wanted
 * type; the two error functions read those fields to name the argument, the type expected and the
 * type found. Strings cross in both directions with an explicit length.
 */
#include <cstring>
#include <string>

#include "script/ScriptBindingChecks_private.h"

namespace {

// What the script passed at lo, named as scripts know it: a bound class or a Lua type. The name
// stays on the stack. Errors are raised with longjmp, so nothing here holds a C++ object.
const char* describe(lua_State* L, int lo) {
    if (lo > lua_gettop(L)) {
        lua_pushstring(L, "no value");
        return lua_tostring(L, -1);
    }
    return tolua_typename(L, lo);
}

const char* expected(const char* type) {
    if (std::strcmp(type, "cppstring") == 0) {
        return "string";
    }
    return type;
}

}  // namespace

int zrBindIsString(lua_State* L, int lo, tolua_Error* err) {
    if (lua_type(L, lo) == LUA_TSTRING || lua_type(L, lo) == LUA_TNUMBER) {
        return 1;
    }
    err->index = lo;
    err->array = 0;
    err->type = "string";
    return 0;
}

int zrBindIsObject(lua_State* L, int lo, const char* type, tolua_Error* err) {
    if (lua_isuserdata(L, lo) && !lua_islightuserdata(L, lo) &&
        tolua_isusertype(L, lo, type, 0, err)) {
        return 1;
    }
    // Filled here for every failure, because the first two tests can fail before tolua_isusertype
    // has touched err.
    err->index = lo;
    err->array = 0;
    err->type = type;
    return 0;
}

std::string zrBindToCppString(lua_State* L, int lo, const char* def) {
    size_t length = 0;
    // lua_tolstring gives null for a nil, boolean or table, which then takes def, and turns a
    // number into a string in place on the stack.
    const char* text = lua_gettop(L) < lo ? nullptr : lua_tolstring(L, lo, &length);
    if (text != nullptr) {
        return std::string(text, length);
    }
    return def != nullptr ? def : "";
}

void zrBindPushCppString(lua_State* L, const std::string& text) {
    lua_pushlstring(L, text.data(), text.size());
}

void zrBindArgumentError(lua_State* L, const char* function, int selfArgs, int overloaded,
                         tolua_Error* err) {
    if (selfArgs != 0 && err->index == 1) {
        luaL_error(L, "'%s' must be called with ':' on %s (got %s)", function, expected(err->type),
                   describe(L, 1));
    }
    if (overloaded != 0) {
        const int top = lua_gettop(L);
        luaL_Buffer got;
        luaL_buffinit(L, &got);
        for (int i = 1 + selfArgs; i <= top; ++i) {
            if (i > 1 + selfArgs) {
                luaL_addstring(&got, ", ");
            }
            lua_pushstring(L, describe(L, i));
            // describe left its own string under the copy; it must go, because luaL_Buffer may
            // keep pieces on the stack and expects only the added value above them.
            lua_remove(L, -2);
            luaL_addvalue(&got);
        }
        luaL_pushresult(&got);
        luaL_error(L, "no form of '%s' takes (%s)", function, lua_tostring(L, -1));
    }
    // For a method call with a bad second argument, err->index is 3 and selfArgs 1, so the script
    // reads #2.
    const int argument = err->index - selfArgs;
    if (std::strcmp(err->type, "[no object]") == 0) {
        luaL_error(L, "bad argument #%d to '%s' (no more arguments expected, got %s)", argument,
                   function, describe(L, err->index));
    }
    luaL_error(L, "bad argument #%d to '%s' (%s expected, got %s)", argument, function,
               expected(err->type), describe(L, err->index));
}

void zrBindValueError(lua_State* L, const char* variable, tolua_Error* err) {
    luaL_error(L, "bad value for '%s' (%s expected, got %s)", variable, expected(err->type),
               describe(L, 2));
}
