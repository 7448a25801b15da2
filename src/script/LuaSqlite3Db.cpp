// The database object of the scripts' sqlite3 module: opening, closing, exec, prepare, the row
// iterators over SQL text, errors and counters.
#include "app/BuildConfig.h"
#include "script/LuaSqlite3_private.h"

namespace zrsqlite {

namespace {

// LUA_NOREF marks an empty slot. Zeroed memory would not do, because 0 is a different value from
// LUA_NOREF.
void initCallback(Callback* callback) {
    callback->function = LUA_NOREF;
    callback->udata = LUA_NOREF;
}

// Wraps an open connection in a userdata and leaves it on the stack. The fields are filled before
// the metatable is attached, because from then on __gc may run and reads them.
void pushDb(lua_State* L, sqlite3* handle) {
    auto* db = static_cast<LuaDb*>(lua_newuserdata(L, sizeof(LuaDb)));
    db->db = handle;
    db->L = L;
    db->inCallback = 0;
    db->pendingError = LUA_NOREF;
    initCallback(&db->busy);
    initCallback(&db->progress);
    initCallback(&db->trace);
    initCallback(&db->commit);
    initCallback(&db->rollback);
    initCallback(&db->update);
    db->functions = nullptr;
    luaL_getmetatable(L, kDbType);
    lua_setmetatable(L, -2);
    // The environment lists the database's statements (weakly) so that closing finalizes them.
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_setfenv(L, -2);
}

// Shared by close and __gc; index is the stack position of the database, whose environment lists
// the statements. Statements go before the callbacks, since finalizing one can still run script
// code. An error left pending by that is dropped, not raised.
int closeDb(lua_State* L, int index, LuaDb* db) {
    db->L = L;
    finalizeStatements(L, index, false);
    releaseCallbacks(L, db);
    clearRef(L, &db->pendingError);
    // A backup still open keeps the connection until it is finished.
    int rc = sqlite3_close_v2(db->db);
    // A null handle is the closed state that isopen, __tostring and __gc test. It also keeps
    // collection from closing the connection a second time.
    db->db = nullptr;
    return rc;
}

int db_close(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    // inCallback counts the script callbacks now running for this database. Closing here would
    // free statements and functions that SQLite is still using further up the C stack.
    if (db->inCallback > 0) {
        return luaL_error(L, "cannot close a database from inside one of its own callbacks");
    }
    lua_pushinteger(L, closeDb(L, 1, db));
    return 1;
}

int db_close_vm(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    if (db->inCallback > 0) {
        return luaL_error(L, "cannot finalize statements from inside a callback of their database");
    }
    finalizeStatements(L, 1, lua_toboolean(L, 2) != 0);
    return 0;
}

// Collection must cope with a database the script has already closed, so this uses toDb and tests
// the handle itself.
int db_gc(lua_State* L) {
    LuaDb* db = toDb(L, 1);
    if (db->db != nullptr) {
        closeDb(L, 1, db);
    }
    return 0;
}

int db_tostring(lua_State* L) {
    LuaDb* db = toDb(L, 1);
    if (db->db == nullptr) {
        lua_pushstring(L, "sqlite database (closed)");
    } else {
        // The address printed is that of the Lua object, not of the SQLite connection.
        lua_pushfstring(L, "sqlite database (%p)", static_cast<void*>(db));
    }
    return 1;
}

int db_isopen(lua_State* L) {
    lua_pushboolean(L, toDb(L, 1)->db != nullptr);
    return 1;
}

int db_errcode(lua_State* L) {
    lua_pushinteger(L, sqlite3_errcode(checkDb(L, 1)->db));
    return 1;
}

int db_errmsg(lua_State* L) {
    lua_pushstring(L, sqlite3_errmsg(checkDb(L, 1)->db));
    return 1;
}

int db_changes(lua_State* L) {
    lua_pushinteger(L, sqlite3_changes(checkDb(L, 1)->db));
    return 1;
}

int db_total_changes(lua_State* L) {
    lua_pushinteger(L, sqlite3_total_changes(checkDb(L, 1)->db));
    return 1;
}

int db_last_insert_rowid(lua_State* L) {
    // Row ids are 64-bit, and a lua_Number is by default a double, so ids are exact up to
    // 9007199254740992 (2^53). Above that, neighbouring ids can come out equal.
    lua_pushnumber(L, static_cast<lua_Number>(sqlite3_last_insert_rowid(checkDb(L, 1)->db)));
    return 1;
}

int db_busy_timeout(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    // SQLite is switched to the timeout first and the script handler released afterwards, so it
    // never holds a handler whose function is gone.
    int rc = sqlite3_busy_timeout(db->db, static_cast<int>(luaL_checkinteger(L, 2)));
    // The timeout replaces any busy handler.
    clearCallback(L, &db->busy);
    lua_pushinteger(L, rc);
    return 1;
}

int db_interrupt(lua_State* L) {
    // Statements running on the connection stop at their next chance with SQLITE_INTERRUPT.
    sqlite3_interrupt(checkDb(L, 1)->db);
    return 0;
}

int db_db_filename(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    // SQLite returns null when no attached database has the given name, hence the optional push.
    pushOptionalString(L, sqlite3_db_filename(db->db, luaL_checkstring(L, 2)));
    return 1;
}

// exec's row callback: the script function runs protected; its error is raised once
// sqlite3_exec has returned.
struct ExecState {
    LuaDb* db;
    int callback;  // stack index of the function
    int udata;     // stack index of the user value
};

// Calls the script as function(udata, column count, values, names). Returning nonzero makes
// sqlite3_exec stop with SQLITE_ABORT.
int execRow(void* context, int columns, char** values, char** names) {
    auto* state = static_cast<ExecState*>(context);
    lua_State* L = state->db->L;
    // At the deepest point six slots are in use: the function, three arguments, the names table
    // and one element.
    if (!lua_checkstack(L, 8)) {
        return 1;
    }
    lua_pushvalue(L, state->callback);
    lua_pushvalue(L, state->udata);
    lua_pushinteger(L, columns);
    lua_createtable(L, columns, 0);
    lua_createtable(L, columns, 0);
    for (int i = 0; i < columns; ++i) {
        pushOptionalString(L, values[i]);
        // With the element on top, the names table is at -2 and the values table at -3. SQLite's
        // columns count from 0 and Lua's from 1, so column 0 goes to index 1.
        lua_rawseti(L, -3, i + 1);
        lua_pushstring(L, names[i]);
        lua_rawseti(L, -2, i + 1);
    }
    // The error is not raised here, because it would jump out through sqlite3_exec; db_exec raises
    // it through raisePending.
    if (!callProtected(state->db, 4, 1)) {
        return 1;
    }
    // Only a nonzero number stops the query. Returning nothing, 0 or true carries on with the next
    // row.
    int abort = lua_isnumber(L, -1) && lua_tonumber(L, -1) != 0;
    lua_pop(L, 1);
    return abort;
}

int db_exec(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    const char* sql = luaL_checkstring(L, 2);
    int rc;
    if (lua_isnoneornil(L, 3)) {
        rc = sqlite3_exec(db->db, sql, nullptr, nullptr, nullptr);
    } else {
        luaL_checktype(L, 3, LUA_TFUNCTION);
        // Fixes the stack at four slots: a missing user value becomes nil and extra arguments are
        // dropped, so index 4 is valid for execRow.
        lua_settop(L, 4);
        ExecState state{db, 3, 4};
        rc = sqlite3_exec(db->db, sql, execRow, &state, nullptr);
    }
    // Needed without a row function too, since a hook or collation may have failed during the SQL.
    // A script error takes the place of the result code.
    raisePending(L, db);
    lua_pushinteger(L, rc);
    return 1;
}

int db_prepare(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    const char* sql = luaL_checkstring(L, 2);
    const char* tail = nullptr;
    int rc = prepareStmt(L, 1, sql, &tail, false);
    raisePending(L, db);
    if (rc != SQLITE_OK) {
        lua_pushnil(L);
        lua_pushinteger(L, rc);
        // When prepareStmt reports misuse but the connection has recorded no error, sqlite3_errmsg
        // would say "not an error", so this case gets its own text.
        lua_pushstring(L, rc == SQLITE_MISUSE && sqlite3_errcode(db->db) == SQLITE_OK
                              ? "no SQL statement"
                              : sqlite3_errmsg(db->db));
        return 3;
    }
    // The statement and the SQL after its first statement.
    lua_pushstring(L, tail != nullptr ? tail : "");
    return 2;
}

// Common part of nrows, rows and urows, which differ only in the iterator. Unlike prepare, a
// failure here raises an error, because a for loop could not use nil and a code.
int dbRows(lua_State* L, lua_CFunction iterator) {
    LuaDb* db = checkDb(L, 1);
    const char* sql = luaL_checkstring(L, 2);
    int rc = prepareStmt(L, 1, sql, nullptr, true);
    raisePending(L, db);
    if (rc != SQLITE_OK) {
        return luaL_error(L, "%s", sqlite3_errmsg(db->db));
    }
    // The closure takes the prepared statement and this true as its two upvalues, so the statement
    // lives as long as the iterator does.
    lua_pushboolean(L, 1);
    lua_pushcclosure(L, iterator, 2);
    return 1;
}

int db_nrows(lua_State* L) {
    return dbRows(L, iterateNamed);
}
int db_rows(lua_State* L) {
    return dbRows(L, iterateNumbered);
}
int db_urows(lua_State* L) {
    return dbRows(L, iterateUnpacked);
}

// Native code from a game folder is not something a packaged game should load by default.
int db_load_extension(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    if (BuildConfig::shared().get("sqlite_load_extension") != "yes") {
        lua_pushnil(L);
        lua_pushliteral(L,
                        "loading SQLite extensions is turned off in this build "
                        "(build configuration: sqlite_load_extension)");
        return 2;
    }
    // Calling it without a name just turns extension loading off for the connection and reports
    // true.
    if (lua_isnoneornil(L, 2)) {
        sqlite3_db_config(db->db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        lua_pushboolean(L, 1);
        return 1;
    }
    const char* name = luaL_checkstring(L, 2);
    // Both strings are checked before loading is enabled, so a bad argument cannot leave it
    // switched on.
    const char* entry = luaL_optstring(L, 3, nullptr);
    // Loading is allowed only for the one call below and turned off again whatever its result.
    sqlite3_db_config(db->db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char* message = nullptr;
    int rc = sqlite3_load_extension(db->db, name, entry, &message);
    sqlite3_db_config(db->db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (rc == SQLITE_OK) {
        lua_pushboolean(L, 1);
        return 1;
    }
    lua_pushnil(L);
    // Lua copies the text, so SQLite's message can be freed right after. Freeing a null message
    // does nothing.
    lua_pushstring(L, message != nullptr ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return 2;
}

}  // namespace

// Returns the number of Lua results: 1 for the database, or 3 for nil, the code and the message.
int openDatabase(lua_State* L, const char* filename, int flags) {
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(filename, &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        lua_pushnil(L);
        lua_pushinteger(L, rc);
        // SQLite usually supplies a handle even when opening fails, and the detailed message
        // belongs to it, so it is read before the close. The handle is null when it could not be
        // allocated; sqlite3_close accepts that.
        lua_pushstring(L, handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close(handle);
        return 3;
    }
    pushDb(L, handle);
    return 1;
}

// Several names share one function: execute is exec, error_code is errcode and error_message is
// errmsg.
const luaL_Reg kDbMethods[] = {
    {"exec", db_exec},
    {"execute", db_exec},
    {"prepare", db_prepare},
    {"nrows", db_nrows},
    {"rows", db_rows},
    {"urows", db_urows},
    {"errcode", db_errcode},
    {"error_code", db_errcode},
    {"errmsg", db_errmsg},
    {"error_message", db_errmsg},
    {"changes", db_changes},
    {"total_changes", db_total_changes},
    {"last_insert_rowid", db_last_insert_rowid},
    {"busy_timeout", db_busy_timeout},
    {"interrupt", db_interrupt},
    {"db_filename", db_db_filename},
    {"load_extension", db_load_extension},
    {"close", db_close},
    {"close_vm", db_close_vm},
    {"isopen", db_isopen},
    {"__gc", db_gc},
    {"__tostring", db_tostring},
    {nullptr, nullptr},
};

}  // namespace zrsqlite
