#include "script/LuaSqlite3.h"

#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>

// Written in the C style of the Lua API on purpose: script errors unwind with longjmp, so no
// object with a destructor may be alive where one is raised, and none may cross SQLite's own
// frames (row callbacks are called protected and their errors raised after SQLite returns).

namespace {

const char* const kDbType = "zr.sqlite3.db";
const char* const kStmtType = "zr.sqlite3.stmt";

struct LuaDb {
    sqlite3* db;
};

struct LuaStmt {
    sqlite3_stmt* stmt;
    sqlite3* db;  // stays valid until the statement is finalized (closing is deferred)
};

// --- Databases ---------------------------------------------------------------------------------

LuaDb* toDb(lua_State* L, int index) {
    return static_cast<LuaDb*>(luaL_checkudata(L, index, kDbType));
}

LuaDb* checkDb(lua_State* L, int index) {
    LuaDb* db = toDb(L, index);
    if (db->db == nullptr) {
        luaL_argerror(L, index, "attempt to use closed sqlite database");
    }
    return db;
}

void pushDb(lua_State* L, sqlite3* handle) {
    auto* db = static_cast<LuaDb*>(lua_newuserdata(L, sizeof(LuaDb)));
    db->db = handle;
    luaL_getmetatable(L, kDbType);
    lua_setmetatable(L, -2);
}

int openWithFlags(lua_State* L, const char* filename, int flags) {
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(filename, &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        lua_pushnil(L);
        lua_pushinteger(L, rc);
        lua_pushstring(L, handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close(handle);
        return 3;
    }
    pushDb(L, handle);
    return 1;
}

int module_open(lua_State* L) {
    const char* filename = luaL_checkstring(L, 1);
    int flags = static_cast<int>(luaL_optinteger(L, 2, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
    return openWithFlags(L, filename, flags);
}

int module_open_memory(lua_State* L) {
    return openWithFlags(L, ":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

int module_version(lua_State* L) {
    lua_pushstring(L, sqlite3_libversion());
    return 1;
}

int module_complete(lua_State* L) {
    lua_pushboolean(L, sqlite3_complete(luaL_checkstring(L, 1)));
    return 1;
}

int closeDb(LuaDb* db) {
    // Statements still open keep the connection until they are finalized or collected.
    int rc = sqlite3_close_v2(db->db);
    db->db = nullptr;
    return rc;
}

int db_close(lua_State* L) {
    lua_pushinteger(L, closeDb(checkDb(L, 1)));
    return 1;
}

int db_gc(lua_State* L) {
    LuaDb* db = toDb(L, 1);
    if (db->db != nullptr) {
        closeDb(db);
    }
    return 0;
}

int db_tostring(lua_State* L) {
    LuaDb* db = toDb(L, 1);
    if (db->db == nullptr) {
        lua_pushstring(L, "sqlite database (closed)");
    } else {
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
    lua_pushnumber(L, static_cast<lua_Number>(sqlite3_last_insert_rowid(checkDb(L, 1)->db)));
    return 1;
}

int db_busy_timeout(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    lua_pushinteger(L, sqlite3_busy_timeout(db->db, static_cast<int>(luaL_checkinteger(L, 2))));
    return 1;
}

int db_interrupt(lua_State* L) {
    sqlite3_interrupt(checkDb(L, 1)->db);
    return 0;
}

// exec's row callback. The script function runs protected; its error is kept in the registry
// and raised once sqlite3_exec has returned.
struct ExecState {
    lua_State* L;
    int callback;  // stack index of the function
    int udata;     // stack index of the user value
    int errorRef;  // registry reference of a callback error, LUA_NOREF when none
};

int execRow(void* context, int columns, char** values, char** names) {
    auto* state = static_cast<ExecState*>(context);
    lua_State* L = state->L;
    if (!lua_checkstack(L, 8)) {
        return 1;
    }
    lua_pushvalue(L, state->callback);
    lua_pushvalue(L, state->udata);
    lua_pushinteger(L, columns);
    lua_createtable(L, columns, 0);
    lua_createtable(L, columns, 0);
    for (int i = 0; i < columns; ++i) {
        if (values[i] != nullptr) {
            lua_pushstring(L, values[i]);
        } else {
            lua_pushnil(L);
        }
        lua_rawseti(L, -3, i + 1);
        lua_pushstring(L, names[i]);
        lua_rawseti(L, -2, i + 1);
    }
    if (lua_pcall(L, 4, 1, 0) != 0) {
        state->errorRef = luaL_ref(L, LUA_REGISTRYINDEX);
        return 1;
    }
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
        lua_settop(L, 4);
        ExecState state{L, 3, 4, LUA_NOREF};
        rc = sqlite3_exec(db->db, sql, execRow, &state, nullptr);
        if (state.errorRef != LUA_NOREF) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, state.errorRef);
            luaL_unref(L, LUA_REGISTRYINDEX, state.errorRef);
            return lua_error(L);
        }
    }
    lua_pushinteger(L, rc);
    return 1;
}

// --- Statements --------------------------------------------------------------------------------

LuaStmt* toStmt(lua_State* L, int index) {
    return static_cast<LuaStmt*>(luaL_checkudata(L, index, kStmtType));
}

LuaStmt* checkStmt(lua_State* L, int index) {
    LuaStmt* stmt = toStmt(L, index);
    if (stmt->stmt == nullptr) {
        luaL_argerror(L, index, "attempt to use closed sqlite statement");
    }
    return stmt;
}

// Prepares sql on the database at dbIndex and pushes the statement, which keeps the database
// value alive. Returns the SQLite code; nothing is pushed on failure.
int prepareStmt(lua_State* L, int dbIndex, const char* sql, const char** tail = nullptr) {
    LuaDb* db = checkDb(L, dbIndex);
    sqlite3_stmt* handle = nullptr;
    int rc = sqlite3_prepare_v2(db->db, sql, -1, &handle, tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(handle);
        return rc;
    }
    if (handle == nullptr) {
        // Only whitespace or comments: nothing to run.
        return SQLITE_MISUSE;
    }
    auto* stmt = static_cast<LuaStmt*>(lua_newuserdata(L, sizeof(LuaStmt)));
    stmt->stmt = handle;
    stmt->db = db->db;
    luaL_getmetatable(L, kStmtType);
    lua_setmetatable(L, -2);
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, dbIndex);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, -2);
    return SQLITE_OK;
}

int db_prepare(lua_State* L) {
    checkDb(L, 1);
    const char* sql = luaL_checkstring(L, 2);
    const char* tail = nullptr;
    int rc = prepareStmt(L, 1, sql, &tail);
    if (rc != SQLITE_OK) {
        LuaDb* db = toDb(L, 1);
        lua_pushnil(L);
        lua_pushinteger(L, rc);
        lua_pushstring(L, rc == SQLITE_MISUSE && sqlite3_errcode(db->db) == SQLITE_OK
                              ? "no SQL statement"
                              : sqlite3_errmsg(db->db));
        return 3;
    }
    // As LuaSQLite3: the statement and the SQL after its first statement.
    lua_pushstring(L, tail != nullptr ? tail : "");
    return 2;
}

int finalizeStmt(LuaStmt* stmt) {
    int rc = sqlite3_finalize(stmt->stmt);
    stmt->stmt = nullptr;
    return rc;
}

int stmt_finalize(lua_State* L) {
    lua_pushinteger(L, finalizeStmt(checkStmt(L, 1)));
    return 1;
}

int stmt_gc(lua_State* L) {
    LuaStmt* stmt = toStmt(L, 1);
    if (stmt->stmt != nullptr) {
        finalizeStmt(stmt);
    }
    return 0;
}

int stmt_tostring(lua_State* L) {
    LuaStmt* stmt = toStmt(L, 1);
    if (stmt->stmt == nullptr) {
        lua_pushstring(L, "sqlite statement (closed)");
    } else {
        lua_pushfstring(L, "sqlite statement (%p)", static_cast<void*>(stmt));
    }
    return 1;
}

int stmt_isopen(lua_State* L) {
    lua_pushboolean(L, toStmt(L, 1)->stmt != nullptr);
    return 1;
}

int stmt_step(lua_State* L) {
    lua_pushinteger(L, sqlite3_step(checkStmt(L, 1)->stmt));
    return 1;
}

int stmt_reset(lua_State* L) {
    lua_pushinteger(L, sqlite3_reset(checkStmt(L, 1)->stmt));
    return 1;
}

// Binds the value at index to parameter n; raises for values SQLite cannot hold.
int bindValue(lua_State* L, sqlite3_stmt* stmt, int n, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return sqlite3_bind_null(stmt, n);
        case LUA_TBOOLEAN:
            return sqlite3_bind_int(stmt, n, lua_toboolean(L, index) ? 1 : 0);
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
            return sqlite3_bind_text(stmt, n, text, static_cast<int>(length), SQLITE_TRANSIENT);
        }
        default:
            return luaL_argerror(L, index, "cannot bind a value of this type");
    }
}

int stmt_bind(lua_State* L) {
    LuaStmt* stmt = checkStmt(L, 1);
    int n = static_cast<int>(luaL_checkinteger(L, 2));
    if (n < 1 || n > sqlite3_bind_parameter_count(stmt->stmt)) {
        return luaL_argerror(L, 2, "index out of range");
    }
    lua_pushinteger(L, bindValue(L, stmt->stmt, n, 3));
    return 1;
}

int stmt_bind_values(lua_State* L) {
    LuaStmt* stmt = checkStmt(L, 1);
    int given = lua_gettop(L) - 1;
    int wanted = sqlite3_bind_parameter_count(stmt->stmt);
    if (given != wanted) {
        return luaL_error(L, "incorrect number of parameters to bind (%d given, %d to bind)", given,
                          wanted);
    }
    for (int n = 1; n <= wanted; ++n) {
        int rc = bindValue(L, stmt->stmt, n, n + 1);
        if (rc != SQLITE_OK) {
            lua_pushinteger(L, rc);
            return 1;
        }
    }
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

int stmt_bind_names(lua_State* L) {
    LuaStmt* stmt = checkStmt(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    int count = sqlite3_bind_parameter_count(stmt->stmt);
    for (int n = 1; n <= count; ++n) {
        const char* name = sqlite3_bind_parameter_name(stmt->stmt, n);
        if (name != nullptr && (name[0] == ':' || name[0] == '$' || name[0] == '@')) {
            lua_pushstring(L, name + 1);
        } else {
            lua_pushinteger(L, n);
        }
        lua_gettable(L, 2);
        int rc = bindValue(L, stmt->stmt, n, -1);
        lua_pop(L, 1);
        if (rc != SQLITE_OK) {
            lua_pushinteger(L, rc);
            return 1;
        }
    }
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

int stmt_bind_parameter_count(lua_State* L) {
    lua_pushinteger(L, sqlite3_bind_parameter_count(checkStmt(L, 1)->stmt));
    return 1;
}

int stmt_bind_parameter_name(lua_State* L) {
    LuaStmt* stmt = checkStmt(L, 1);
    const char* name =
        sqlite3_bind_parameter_name(stmt->stmt, static_cast<int>(luaL_checkinteger(L, 2)));
    if (name == nullptr) {
        lua_pushnil(L);
    } else {
        lua_pushstring(L, name);
    }
    return 1;
}

void pushColumn(lua_State* L, sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            lua_pushnumber(L, static_cast<lua_Number>(sqlite3_column_int64(stmt, column)));
            break;
        case SQLITE_FLOAT:
            lua_pushnumber(L, sqlite3_column_double(stmt, column));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(stmt, column);
            int length = sqlite3_column_bytes(stmt, column);
            lua_pushlstring(L, data != nullptr ? static_cast<const char*>(data) : "",
                            static_cast<size_t>(length));
            break;
        }
        default:
            lua_pushnil(L);
            break;
    }
}

int stmt_columns(lua_State* L) {
    lua_pushinteger(L, sqlite3_column_count(checkStmt(L, 1)->stmt));
    return 1;
}

int columnIndex(lua_State* L, sqlite3_stmt* stmt, int arg) {
    int column = static_cast<int>(luaL_checkinteger(L, arg));
    if (column < 0 || column >= sqlite3_column_count(stmt)) {
        luaL_argerror(L, arg, "index out of range");
    }
    return column;
}

int stmt_get_value(lua_State* L) {
    LuaStmt* stmt = checkStmt(L, 1);
    pushColumn(L, stmt->stmt, columnIndex(L, stmt->stmt, 2));
    return 1;
}

int stmt_get_name(lua_State* L) {
    LuaStmt* stmt = checkStmt(L, 1);
    lua_pushstring(L, sqlite3_column_name(stmt->stmt, columnIndex(L, stmt->stmt, 2)));
    return 1;
}

void pushValues(lua_State* L, sqlite3_stmt* stmt) {
    int columns = sqlite3_data_count(stmt);
    lua_createtable(L, columns, 0);
    for (int i = 0; i < columns; ++i) {
        pushColumn(L, stmt, i);
        lua_rawseti(L, -2, i + 1);
    }
}

void pushNamedValues(lua_State* L, sqlite3_stmt* stmt) {
    int columns = sqlite3_data_count(stmt);
    lua_createtable(L, 0, columns);
    for (int i = 0; i < columns; ++i) {
        lua_pushstring(L, sqlite3_column_name(stmt, i));
        pushColumn(L, stmt, i);
        lua_rawset(L, -3);
    }
}

int pushUnpackedValues(lua_State* L, sqlite3_stmt* stmt) {
    int columns = sqlite3_data_count(stmt);
    luaL_checkstack(L, columns, "too many columns");
    for (int i = 0; i < columns; ++i) {
        pushColumn(L, stmt, i);
    }
    return columns;
}

int stmt_get_values(lua_State* L) {
    pushValues(L, checkStmt(L, 1)->stmt);
    return 1;
}

int stmt_get_named_values(lua_State* L) {
    pushNamedValues(L, checkStmt(L, 1)->stmt);
    return 1;
}

int stmt_get_uvalues(lua_State* L) {
    return pushUnpackedValues(L, checkStmt(L, 1)->stmt);
}

int stmt_get_names(lua_State* L) {
    LuaStmt* stmt = checkStmt(L, 1);
    int columns = sqlite3_column_count(stmt->stmt);
    lua_createtable(L, columns, 0);
    for (int i = 0; i < columns; ++i) {
        lua_pushstring(L, sqlite3_column_name(stmt->stmt, i));
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int stmt_get_unames(lua_State* L) {
    LuaStmt* stmt = checkStmt(L, 1);
    int columns = sqlite3_column_count(stmt->stmt);
    luaL_checkstack(L, columns, "too many columns");
    for (int i = 0; i < columns; ++i) {
        lua_pushstring(L, sqlite3_column_name(stmt->stmt, i));
    }
    return columns;
}

// --- Row iterators -----------------------------------------------------------------------------
// Upvalue 1: the statement; upvalue 2: true when the iterator owns it (db:rows and friends), in
// which case it is finalized at the end of the rows or at the first error.

enum RowForm { kNamed, kNumbered, kUnpacked };

int iterate(lua_State* L, RowForm form) {
    LuaStmt* stmt = static_cast<LuaStmt*>(lua_touserdata(L, lua_upvalueindex(1)));
    const bool owned = lua_toboolean(L, lua_upvalueindex(2)) != 0;
    if (stmt == nullptr || stmt->stmt == nullptr) {
        if (owned) {
            return 0;
        }
        return luaL_error(L, "attempt to use closed sqlite statement");
    }
    int rc = sqlite3_step(stmt->stmt);
    if (rc == SQLITE_ROW) {
        switch (form) {
            case kNamed:
                pushNamedValues(L, stmt->stmt);
                return 1;
            case kNumbered:
                pushValues(L, stmt->stmt);
                return 1;
            case kUnpacked:
                return pushUnpackedValues(L, stmt->stmt);
        }
    }
    if (rc == SQLITE_DONE) {
        if (owned) {
            finalizeStmt(stmt);
        }
        return 0;
    }
    lua_pushstring(L, sqlite3_errmsg(stmt->db));
    if (owned) {
        finalizeStmt(stmt);
    } else {
        sqlite3_reset(stmt->stmt);
    }
    return lua_error(L);
}

int iterateNamed(lua_State* L) {
    return iterate(L, kNamed);
}
int iterateNumbered(lua_State* L) {
    return iterate(L, kNumbered);
}
int iterateUnpacked(lua_State* L) {
    return iterate(L, kUnpacked);
}

lua_CFunction iteratorFor(RowForm form) {
    switch (form) {
        case kNamed:
            return iterateNamed;
        case kNumbered:
            return iterateNumbered;
        case kUnpacked:
            break;
    }
    return iterateUnpacked;
}

// The statement (or a new one for the SQL) at the top becomes the iterator's upvalue.
int pushIterator(lua_State* L, RowForm form, bool owned) {
    lua_pushboolean(L, owned);
    lua_pushcclosure(L, iteratorFor(form), 2);
    return 1;
}

int dbRows(lua_State* L, RowForm form) {
    checkDb(L, 1);
    const char* sql = luaL_checkstring(L, 2);
    int rc = prepareStmt(L, 1, sql);
    if (rc != SQLITE_OK) {
        return luaL_error(L, "%s", sqlite3_errmsg(toDb(L, 1)->db));
    }
    return pushIterator(L, form, true);
}

int db_nrows(lua_State* L) {
    return dbRows(L, kNamed);
}
int db_rows(lua_State* L) {
    return dbRows(L, kNumbered);
}
int db_urows(lua_State* L) {
    return dbRows(L, kUnpacked);
}

int stmtRows(lua_State* L, RowForm form) {
    checkStmt(L, 1);
    lua_settop(L, 1);
    return pushIterator(L, form, false);
}

int stmt_nrows(lua_State* L) {
    return stmtRows(L, kNamed);
}
int stmt_rows(lua_State* L) {
    return stmtRows(L, kNumbered);
}
int stmt_urows(lua_State* L) {
    return stmtRows(L, kUnpacked);
}

// --- Registration ------------------------------------------------------------------------------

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
    {"close", db_close},
    {"isopen", db_isopen},
    {"__gc", db_gc},
    {"__tostring", db_tostring},
    {nullptr, nullptr},
};

const luaL_Reg kStmtMethods[] = {
    {"bind", stmt_bind},
    {"bind_values", stmt_bind_values},
    {"bind_names", stmt_bind_names},
    {"bind_parameter_count", stmt_bind_parameter_count},
    {"bind_parameter_name", stmt_bind_parameter_name},
    {"step", stmt_step},
    {"reset", stmt_reset},
    {"finalize", stmt_finalize},
    {"columns", stmt_columns},
    {"get_value", stmt_get_value},
    {"get_name", stmt_get_name},
    {"get_values", stmt_get_values},
    {"get_named_values", stmt_get_named_values},
    {"get_names", stmt_get_names},
    {"get_uvalues", stmt_get_uvalues},
    {"get_unames", stmt_get_unames},
    {"nrows", stmt_nrows},
    {"rows", stmt_rows},
    {"urows", stmt_urows},
    {"isopen", stmt_isopen},
    {"__gc", stmt_gc},
    {"__tostring", stmt_tostring},
    {nullptr, nullptr},
};

const luaL_Reg kModuleFunctions[] = {
    {"open", module_open},       {"open_memory", module_open_memory},
    {"version", module_version}, {"complete", module_complete},
    {nullptr, nullptr},
};

struct Constant {
    const char* name;
    int value;
};

const Constant kConstants[] = {
    {"OK", SQLITE_OK},
    {"ERROR", SQLITE_ERROR},
    {"INTERNAL", SQLITE_INTERNAL},
    {"PERM", SQLITE_PERM},
    {"ABORT", SQLITE_ABORT},
    {"BUSY", SQLITE_BUSY},
    {"LOCKED", SQLITE_LOCKED},
    {"NOMEM", SQLITE_NOMEM},
    {"READONLY", SQLITE_READONLY},
    {"INTERRUPT", SQLITE_INTERRUPT},
    {"IOERR", SQLITE_IOERR},
    {"CORRUPT", SQLITE_CORRUPT},
    {"NOTFOUND", SQLITE_NOTFOUND},
    {"FULL", SQLITE_FULL},
    {"CANTOPEN", SQLITE_CANTOPEN},
    {"PROTOCOL", SQLITE_PROTOCOL},
    {"EMPTY", SQLITE_EMPTY},
    {"SCHEMA", SQLITE_SCHEMA},
    {"TOOBIG", SQLITE_TOOBIG},
    {"CONSTRAINT", SQLITE_CONSTRAINT},
    {"MISMATCH", SQLITE_MISMATCH},
    {"MISUSE", SQLITE_MISUSE},
    {"NOLFS", SQLITE_NOLFS},
    {"AUTH", SQLITE_AUTH},
    {"FORMAT", SQLITE_FORMAT},
    {"RANGE", SQLITE_RANGE},
    {"NOTADB", SQLITE_NOTADB},
    {"ROW", SQLITE_ROW},
    {"DONE", SQLITE_DONE},
    {"OPEN_READONLY", SQLITE_OPEN_READONLY},
    {"OPEN_READWRITE", SQLITE_OPEN_READWRITE},
    {"OPEN_CREATE", SQLITE_OPEN_CREATE},
    {"OPEN_URI", SQLITE_OPEN_URI},
    {"OPEN_MEMORY", SQLITE_OPEN_MEMORY},
    {"OPEN_NOMUTEX", SQLITE_OPEN_NOMUTEX},
    {"OPEN_FULLMUTEX", SQLITE_OPEN_FULLMUTEX},
    {"OPEN_SHAREDCACHE", SQLITE_OPEN_SHAREDCACHE},
    {"OPEN_PRIVATECACHE", SQLITE_OPEN_PRIVATECACHE},
};

void newClass(lua_State* L, const char* type, const luaL_Reg* methods) {
    luaL_newmetatable(L, type);
    luaL_register(L, nullptr, methods);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

}  // namespace

int luaopen_zr_sqlite3(lua_State* L) {
    newClass(L, kDbType, kDbMethods);
    newClass(L, kStmtType, kStmtMethods);
    lua_newtable(L);
    luaL_register(L, nullptr, kModuleFunctions);
    for (const Constant& constant : kConstants) {
        lua_pushinteger(L, constant.value);
        lua_setfield(L, -2, constant.name);
    }
    return 1;
}
