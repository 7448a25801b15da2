// Checks, value conversions and the protected way from SQLite back into Lua, shared by the parts
// of the scripts' sqlite3 module.
#include <cmath>

#include "script/LuaSqlite3_private.h"

namespace zrsqlite {

const char* const kDbType = "zr.sqlite3.db";
const char* const kStmtType = "zr.sqlite3.stmt";
const char* const kBackupType = "zr.sqlite3.backup";
const char* const kContextType = "zr.sqlite3.context";

LuaDb* toDb(lua_State* L, int index) {
    return static_cast<LuaDb*>(luaL_checkudata(L, index, kDbType));
}

LuaDb* checkDb(lua_State* L, int index) {
    LuaDb* db = toDb(L, index);
    if (db->db == nullptr) {
        luaL_argerror(L, index, "attempt to use closed sqlite database");
    }
    // Set on each call, since a script may switch coroutines between calls and callbacks push
    // their arguments on db->L.
    db->L = L;
    return db;
}

LuaStmt* toStmt(lua_State* L, int index) {
    return static_cast<LuaStmt*>(luaL_checkudata(L, index, kStmtType));
}

LuaStmt* checkStmt(lua_State* L, int index) {
    LuaStmt* stmt = toStmt(L, index);
    if (stmt->stmt == nullptr) {
        luaL_argerror(L, index, "attempt to use closed sqlite statement");
    }
    if (stmt->running) {
        luaL_argerror(L, index, "statement is running (used from its own callback)");
    }
    stmt->owner->L = L;
    return stmt;
}

// A failed bind is returned as SQLite's code, not raised. Booleans become 1 or 0 and so read back
// as numbers.
int bindValue(lua_State* L, sqlite3_stmt* stmt, int n, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return sqlite3_bind_null(stmt, n);
        case LUA_TBOOLEAN:
            return sqlite3_bind_int(stmt, n, lua_toboolean(L, index) ? 1 : 0);
        // 3.0 is bound as the integer 3 and 3.5 as a double. The bounds stay just below 2^63,
        // about 9.22e18, so the cast cannot overflow; 1e19, infinities and NaN go to
        // sqlite3_bind_double.
        case LUA_TNUMBER: {
            lua_Number value = lua_tonumber(L, index);
            // Whole numbers go in as integers so that they read back as written.
            if (std::floor(value) == value && value >= -9.2e18 && value <= 9.2e18) {
                return sqlite3_bind_int64(stmt, n, static_cast<sqlite3_int64>(value));
            }
            return sqlite3_bind_double(stmt, n, value);
        }
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            // The explicit length keeps embedded zero bytes, and SQLite copies the text, which Lua
            // may collect before the step.
            return sqlite3_bind_text64(stmt, n, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        default:
            return luaL_argerror(L, index, "cannot bind a value of this type");
    }
}

namespace {

// SQLite gives a null pointer for an empty blob, which becomes an empty string here, not nil.
void pushBytes(lua_State* L, const void* data, int length) {
    lua_pushlstring(L, data != nullptr ? static_cast<const char*>(data) : "",
                    static_cast<size_t>(length > 0 ? length : 0));
}

}  // namespace

// The type is read first because fetching text may convert the value, and the length last so that
// it fits the converted text. Integers pass through lua_Number: as a double, 9007199254740993
// comes out as 9007199254740992.
void pushColumn(lua_State* L, sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            lua_pushnumber(L, static_cast<lua_Number>(sqlite3_column_int64(stmt, column)));
            break;
        case SQLITE_FLOAT:
            lua_pushnumber(L, sqlite3_column_double(stmt, column));
            break;
        case SQLITE_TEXT: {
            const unsigned char* text = sqlite3_column_text(stmt, column);
            pushBytes(L, text, sqlite3_column_bytes(stmt, column));
            break;
        }
        case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(stmt, column);
            pushBytes(L, data, sqlite3_column_bytes(stmt, column));
            break;
        }
        default:
            lua_pushnil(L);
            break;
    }
}

void pushSqlValue(lua_State* L, sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            lua_pushnumber(L, static_cast<lua_Number>(sqlite3_value_int64(value)));
            break;
        case SQLITE_FLOAT:
            lua_pushnumber(L, sqlite3_value_double(value));
            break;
        case SQLITE_TEXT: {
            const unsigned char* text = sqlite3_value_text(value);
            pushBytes(L, text, sqlite3_value_bytes(value));
            break;
        }
        case SQLITE_BLOB: {
            const void* data = sqlite3_value_blob(value);
            pushBytes(L, data, sqlite3_value_bytes(value));
            break;
        }
        default:
            lua_pushnil(L);
            break;
    }
}

void pushOptionalString(lua_State* L, const char* text) {
    if (text != nullptr) {
        lua_pushstring(L, text);
    } else {
        lua_pushnil(L);
    }
}

// Pushes one value in either case, so an unset user value reaches the callback as nil and the
// argument count stays right.
void pushRef(lua_State* L, int ref) {
    if (ref == LUA_NOREF || ref == LUA_REFNIL) {
        lua_pushnil(L);
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    }
}

// Resetting to LUA_NOREF makes a second call do nothing; releasing a slot twice could free one
// already given to another value.
void clearRef(lua_State* L, int* ref) {
    if (*ref != LUA_NOREF) {
        luaL_unref(L, LUA_REGISTRYINDEX, *ref);
        *ref = LUA_NOREF;
    }
}

void setRef(lua_State* L, int* ref, int index) {
    clearRef(L, ref);
    if (!lua_isnoneornil(L, index)) {
        lua_pushvalue(L, index);
        *ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
}

bool callProtected(LuaDb* db, int nargs, int nresults) {
    // L is copied because a nested call may change db->L, while the error must be taken from the
    // stack the call ran on. inCallback is a count since callbacks can nest.
    lua_State* L = db->L;
    ++db->inCallback;
    int rc = lua_pcall(L, nargs, nresults, 0);
    --db->inCallback;
    if (rc == 0) {
        return true;
    }
    // Later errors are popped to balance the stack. An error value of nil is stored as LUA_REFNIL,
    // which differs from LUA_NOREF and so is still raised.
    if (db->pendingError == LUA_NOREF) {
        db->pendingError = luaL_ref(L, LUA_REGISTRYINDEX);
    } else {
        lua_pop(L, 1);
    }
    return false;
}

// Does not return when an error is pending. The value is pushed before its slot is released, and
// the field is cleared before lua_error jumps out, or the next call would raise the same error
// again.
void raisePending(lua_State* L, LuaDb* db) {
    if (db->pendingError == LUA_NOREF) {
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, db->pendingError);
    luaL_unref(L, LUA_REGISTRYINDEX, db->pendingError);
    db->pendingError = LUA_NOREF;
    lua_error(L);
}

void clearCallback(lua_State* L, Callback* callback) {
    clearRef(L, &callback->function);
    clearRef(L, &callback->udata);
}

// A wrong type raises before anything is cleared, so the old callback stays set.
void setCallback(lua_State* L, Callback* callback, int index) {
    if (!lua_isnoneornil(L, index)) {
        luaL_checktype(L, index, LUA_TFUNCTION);
    }
    clearCallback(L, callback);
    if (lua_isnoneornil(L, index)) {
        return;
    }
    setRef(L, &callback->function, index);
    setRef(L, &callback->udata, index + 1);
}

}  // namespace zrsqlite
