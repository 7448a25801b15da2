// The statement object of the scripts' sqlite3 module: binding, stepping, column values, names
// and declared types, and the row iterators.
#include "script/LuaSqlite3_private.h"

namespace zrsqlite {

// Leaves the new statement on top of the stack. The database comes through toDb, which lets a
// closed one pass and does not record L, so the caller checks it first. dbIndex must not be
// relative to the top, as it is used again after values have been pushed. SQLite stores in tail
// where the first statement ended: for "SELECT 1; SELECT 2" it points at " SELECT 2".
int prepareStmt(lua_State* L, int dbIndex, const char* sql, const char** tail, bool temporary) {
    LuaDb* db = toDb(L, dbIndex);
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
    // The fields are filled before the metatable goes on, since that brings __gc, which reads
    // them.
    stmt->stmt = handle;
    stmt->owner = db;
    stmt->temporary = temporary;
    stmt->running = false;
    luaL_getmetatable(L, kStmtType);
    lua_setmetatable(L, -2);
    // The statement keeps its database alive; the database lists it for closing.
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, dbIndex);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, -2);
    // Sets env[statement] = true in the database's environment, the table finalizeStatements
    // walks; the last pop leaves the statement on top.
    lua_getfenv(L, dbIndex);
    lua_pushvalue(L, -2);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return SQLITE_OK;
}

namespace {

// Finalizing may run an aggregate's final function, hence the running mark.
int finalizeStmt(lua_State* L, LuaStmt* stmt) {
    // stmt_gc and finalizeStatements arrive without checkStmt, so the thread for callbacks is
    // recorded here.
    stmt->owner->L = L;
    stmt->running = true;
    int rc = sqlite3_finalize(stmt->stmt);
    stmt->running = false;
    // A null handle marks the statement as closed for checkStmt, iterate and stmt_gc.
    stmt->stmt = nullptr;
    return rc;
}

}  // namespace

// Passes over closed statements and those inside a running step, which SQLite is still using.
// Errors raised by callbacks meanwhile stay in pendingError; this function does not raise them.
void finalizeStatements(lua_State* L, int dbIndex, bool temporaryOnly) {
    lua_getfenv(L, dbIndex);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // Drops the value but keeps the key, which lua_next needs for the next round. Entries stay
        // in the table and only the record's handle is cleared, so the walk remains valid.
        lua_pop(L, 1);
        auto* stmt = static_cast<LuaStmt*>(lua_touserdata(L, -1));
        if (stmt != nullptr && stmt->stmt != nullptr && !stmt->running &&
            (!temporaryOnly || stmt->temporary)) {
            finalizeStmt(L, stmt);
        }
    }
    lua_pop(L, 1);
}

namespace {

// The code returned is that of the last step, so a failed step shows up again here.
int stmt_finalize(lua_State* L) {
    LuaStmt* stmt = checkStmt(L, 1);
    int rc = finalizeStmt(L, stmt);
    raisePending(L, stmt->owner);
    lua_pushinteger(L, rc);
    return 1;
}

// Uses toStmt because a statement closed earlier still reaches the collector; its null handle
// prevents a second finalizing.
int stmt_gc(lua_State* L) {
    LuaStmt* stmt = toStmt(L, 1);
    if (stmt->stmt != nullptr) {
        finalizeStmt(L, stmt);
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

// A callback's error ends the statement's run: it is reset (or finalized when an iterator owns
// it) before the error is raised, so that it does not stay active.
void raiseCallbackError(lua_State* L, LuaStmt* stmt, bool owned) {
    if (stmt->owner->pendingError == LUA_NOREF) {
        return;
    }
    if (owned) {
        finalizeStmt(L, stmt);
    } else {
        sqlite3_reset(stmt->stmt);
    }
    raisePending(L, stmt->owner);
}

// Returns SQLite's code, such as SQLITE_ROW or SQLITE_DONE. The running mark makes checkStmt
// refuse this statement inside callbacks; it is cleared even when one fails, because callProtected
// catches the error before it could jump over sqlite3_step. A pending callback error replaces the
// code.
int stmt_step(lua_State* L) {
    LuaStmt* stmt = checkStmt(L, 1);
    stmt->running = true;
    int rc = sqlite3_step(stmt->stmt);
    stmt->running = false;
    raiseCallbackError(L, stmt, false);
    lua_pushinteger(L, rc);
    return 1;
}

// sqlite3_reset repeats the failure of the last step, if any. Bound values survive it, so the
// statement can be stepped again with the same ones.
int stmt_reset(lua_State* L) {
    LuaStmt* stmt = checkStmt(L, 1);
    stmt->running = true;
    int rc = sqlite3_reset(stmt->stmt);
    stmt->running = false;
    raisePending(L, stmt->owner);
    lua_pushinteger(L, rc);
    return 1;
}

// Parameters count from 1: with 3 of them, 1 to 3 pass while 0 and 4 raise an error. A statement
// without parameters refuses every number.
int parameterIndex(lua_State* L, sqlite3_stmt* stmt, int arg) {
    int n = static_cast<int>(luaL_checkinteger(L, arg));
    int count = sqlite3_bind_parameter_count(stmt);
    if (n < 1 || n > count) {
        luaL_argerror(L, arg, lua_pushfstring(L, "index out of range [1..%d]", count));
    }
    return n;
}

int stmt_bind(lua_State* L) {
    LuaStmt* stmt = checkStmt(L, 1);
    int n = parameterIndex(L, stmt->stmt, 2);
    lua_pushinteger(L, bindValue(L, stmt->stmt, n, 3));
    return 1;
}

// Needed for blobs because bindValue stores Lua strings as text. SQLITE_TRANSIENT makes SQLite
// copy the bytes, since Lua may collect the string before the step.
int stmt_bind_blob(lua_State* L) {
    LuaStmt* stmt = checkStmt(L, 1);
    int n = parameterIndex(L, stmt->stmt, 2);
    size_t length = 0;
    const char* data = luaL_checklstring(L, 3, &length);
    lua_pushinteger(L, sqlite3_bind_blob64(stmt->stmt, n, data, length, SQLITE_TRANSIENT));
    return 1;
}

// Value n sits at stack index n + 1, behind the statement. An explicit nil counts as given:
// bind_values(5, nil) has a top of 3, so 2 values, and the second binds NULL. After a failure the
// earlier parameters stay bound.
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

// Looks each parameter up by its name without the prefix, or else by its number: ":id" reads t.id,
// a plain "?" in second place reads t[2]. A missing key gives nil and binds NULL. lua_gettable
// follows __index, so defaults may come from a metatable.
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
    int n = parameterIndex(L, stmt->stmt, 2);
    pushOptionalString(L, sqlite3_bind_parameter_name(stmt->stmt, n));
    return 1;
}

// The rowid belongs to the connection, so an insert by another statement of the same database
// changes it.
int stmt_last_insert_rowid(lua_State* L) {
    LuaStmt* stmt = checkStmt(L, 1);
    lua_pushnumber(
        L, static_cast<lua_Number>(sqlite3_last_insert_rowid(sqlite3_db_handle(stmt->stmt))));
    return 1;
}

int stmt_columns(lua_State* L) {
    lua_pushinteger(L, sqlite3_column_count(checkStmt(L, 1)->stmt));
    return 1;
}

// Columns count from 0, unlike parameters and the keys of the lists: with 3 columns, 0 to 2 pass
// and 3 raises an error.
int columnIndex(lua_State* L, sqlite3_stmt* stmt, int arg) {
    int column = static_cast<int>(luaL_checkinteger(L, arg));
    if (column < 0 || column >= sqlite3_column_count(stmt)) {
        luaL_argerror(L, arg, "index out of range");
    }
    return column;
}

// What a column list shows: its values (of the current row), names or declared types.
enum ColumnPart { kValue, kName, kType };

void pushColumnPart(lua_State* L, sqlite3_stmt* stmt, int column, ColumnPart part) {
    switch (part) {
        case kValue:
            pushColumn(L, stmt, column);
            break;
        case kName:
            lua_pushstring(L, sqlite3_column_name(stmt, column));
            break;
        case kType:
            pushOptionalString(L, sqlite3_column_decltype(stmt, column));
            break;
    }
}

// Values exist for the columns of the current row only; names and types for every column.
int columnCount(sqlite3_stmt* stmt, ColumnPart part) {
    return part == kValue ? sqlite3_data_count(stmt) : sqlite3_column_count(stmt);
}

// Column i goes to key i + 1. A NULL leaves its key empty, and without a current row the value
// list is an empty table.
void pushColumnList(lua_State* L, sqlite3_stmt* stmt, ColumnPart part) {
    int columns = columnCount(stmt, part);
    lua_createtable(L, columns, 0);
    for (int i = 0; i < columns; ++i) {
        pushColumnPart(L, stmt, i, part);
        lua_rawseti(L, -2, i + 1);
    }
}

// Columns sharing a name share a key and the last one wins: SELECT 1 AS x, 2 AS x leaves x = 2. If
// the last is NULL, writing nil removes the key.
void pushNamedColumns(lua_State* L, sqlite3_stmt* stmt, ColumnPart part) {
    int columns = columnCount(stmt, part);
    lua_createtable(L, 0, columns);
    for (int i = 0; i < columns; ++i) {
        lua_pushstring(L, sqlite3_column_name(stmt, i));
        pushColumnPart(L, stmt, i, part);
        lua_rawset(L, -3);
    }
}

// Returns how many values it pushed, so a NULL keeps its position as nil. The stack is grown first
// because Lua promises a C function only 20 free slots.
int pushUnpackedColumns(lua_State* L, sqlite3_stmt* stmt, ColumnPart part) {
    int columns = columnCount(stmt, part);
    luaL_checkstack(L, columns, "too many columns");
    for (int i = 0; i < columns; ++i) {
        pushColumnPart(L, stmt, i, part);
    }
    return columns;
}

int stmtColumn(lua_State* L, ColumnPart part) {
    LuaStmt* stmt = checkStmt(L, 1);
    pushColumnPart(L, stmt->stmt, columnIndex(L, stmt->stmt, 2), part);
    return 1;
}

int stmt_get_value(lua_State* L) {
    return stmtColumn(L, kValue);
}
int stmt_get_name(lua_State* L) {
    return stmtColumn(L, kName);
}
int stmt_get_type(lua_State* L) {
    return stmtColumn(L, kType);
}
int stmt_get_values(lua_State* L) {
    pushColumnList(L, checkStmt(L, 1)->stmt, kValue);
    return 1;
}
int stmt_get_names(lua_State* L) {
    pushColumnList(L, checkStmt(L, 1)->stmt, kName);
    return 1;
}
int stmt_get_types(lua_State* L) {
    pushColumnList(L, checkStmt(L, 1)->stmt, kType);
    return 1;
}
int stmt_get_named_values(lua_State* L) {
    pushNamedColumns(L, checkStmt(L, 1)->stmt, kValue);
    return 1;
}
int stmt_get_named_types(lua_State* L) {
    pushNamedColumns(L, checkStmt(L, 1)->stmt, kType);
    return 1;
}
int stmt_get_uvalues(lua_State* L) {
    return pushUnpackedColumns(L, checkStmt(L, 1)->stmt, kValue);
}
int stmt_get_unames(lua_State* L) {
    return pushUnpackedColumns(L, checkStmt(L, 1)->stmt, kName);
}
int stmt_get_utypes(lua_State* L) {
    return pushUnpackedColumns(L, checkStmt(L, 1)->stmt, kType);
}

// --- Row iterators: upvalue 1 is the statement, upvalue 2 true when the iterator owns it
// (db:rows and friends), in which case it is finalized at the end of the rows or at the first
// error.

enum RowForm { kNamed, kNumbered, kUnpacked };

// Steps once per call and returns the row in the given form; returning nothing ends a for loop.
// The statement is an upvalue, not an argument, so checkStmt's tests and its recording of L are
// repeated here. At the end a borrowed statement is reset, and one more call would start again
// from its first row.
int iterate(lua_State* L, RowForm form) {
    auto* stmt = static_cast<LuaStmt*>(lua_touserdata(L, lua_upvalueindex(1)));
    const bool owned = lua_toboolean(L, lua_upvalueindex(2)) != 0;
    if (stmt == nullptr || stmt->stmt == nullptr) {
        // An owned statement is already finalized after its last row, so a further call just
        // reports the end again.
        if (owned) {
            return 0;
        }
        return luaL_error(L, "attempt to use closed sqlite statement");
    }
    if (stmt->running) {
        return luaL_error(L, "statement is running (used from its own callback)");
    }
    stmt->owner->L = L;
    stmt->running = true;
    int rc = sqlite3_step(stmt->stmt);
    stmt->running = false;
    if (rc == SQLITE_ROW) {
        raiseCallbackError(L, stmt, owned);
        switch (form) {
            case kNamed:
                pushNamedColumns(L, stmt->stmt, kValue);
                return 1;
            case kNumbered:
                pushColumnList(L, stmt->stmt, kValue);
                return 1;
            case kUnpacked:
                return pushUnpackedColumns(L, stmt->stmt, kValue);
        }
    }
    if (rc != SQLITE_DONE) {
        // The message is copied into Lua now, because finalizing clears the handle that leads to
        // the connection.
        lua_pushstring(L, sqlite3_errmsg(sqlite3_db_handle(stmt->stmt)));
    }
    if (owned) {
        finalizeStmt(L, stmt);
    } else {
        sqlite3_reset(stmt->stmt);
    }
    // If a callback failed, its error is raised here and SQLite's message below is not used.
    raisePending(L, stmt->owner);
    if (rc != SQLITE_DONE) {
        return lua_error(L);
    }
    return 0;
}

// settop leaves the statement as upvalue 1, and false, for not owned, becomes upvalue 2. The
// closure keeps the statement alive. Nothing is reset here, so rows continue from where the
// statement stands.
int stmtRows(lua_State* L, lua_CFunction iterator) {
    checkStmt(L, 1);
    lua_settop(L, 1);
    lua_pushboolean(L, 0);
    lua_pushcclosure(L, iterator, 2);
    return 1;
}

int stmt_nrows(lua_State* L) {
    return stmtRows(L, iterateNamed);
}
int stmt_rows(lua_State* L) {
    return stmtRows(L, iterateNumbered);
}
int stmt_urows(lua_State* L) {
    return stmtRows(L, iterateUnpacked);
}

}  // namespace

int iterateNamed(lua_State* L) {
    return iterate(L, kNamed);
}
int iterateNumbered(lua_State* L) {
    return iterate(L, kNumbered);
}
int iterateUnpacked(lua_State* L) {
    return iterate(L, kUnpacked);
}

const luaL_Reg kStmtMethods[] = {
    {"bind", stmt_bind},
    {"bind_blob", stmt_bind_blob},
    {"bind_values", stmt_bind_values},
    {"bind_names", stmt_bind_names},
    {"bind_parameter_count", stmt_bind_parameter_count},
    {"bind_parameter_name", stmt_bind_parameter_name},
    {"step", stmt_step},
    {"reset", stmt_reset},
    {"finalize", stmt_finalize},
    {"last_insert_rowid", stmt_last_insert_rowid},
    {"columns", stmt_columns},
    {"get_value", stmt_get_value},
    {"get_name", stmt_get_name},
    {"get_type", stmt_get_type},
    {"get_values", stmt_get_values},
    {"get_names", stmt_get_names},
    {"get_types", stmt_get_types},
    {"get_named_values", stmt_get_named_values},
    {"get_named_types", stmt_get_named_types},
    {"get_uvalues", stmt_get_uvalues},
    {"get_unames", stmt_get_unames},
    {"get_utypes", stmt_get_utypes},
    // The older names of the same lists.
    {"idata", stmt_get_values},
    {"inames", stmt_get_names},
    {"itypes", stmt_get_types},
    {"data", stmt_get_named_values},
    {"type", stmt_get_named_types},
    {"nrows", stmt_nrows},
    {"rows", stmt_rows},
    {"urows", stmt_urows},
    {"isopen", stmt_isopen},
    {"__gc", stmt_gc},
    {"__tostring", stmt_tostring},
    {nullptr, nullptr},
};

}  // namespace zrsqlite
