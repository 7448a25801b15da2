#pragma once

// Shared by the parts of the scripts' sqlite3 module: the userdata records, their checks and
// the value conversions. Written in the C style of the Lua API on purpose: script errors unwind
// with longjmp, so no object with a destructor may be alive where one is raised, and none may
// cross SQLite's own frames (every call from SQLite into Lua is protected).

#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
#include <sqlite3.h>

namespace zrsqlite {

extern const char* const kDbType;
extern const char* const kStmtType;
extern const char* const kBackupType;
extern const char* const kContextType;

/// A script function with its user value, held by registry references (LUA_NOREF when unset).
struct Callback {
    int function;
    int udata;
};

struct FunctionCtx;

struct LuaDb {
    sqlite3* db;
    /// The thread of the call in progress: SQLite's callbacks run on it.
    lua_State* L;
    /// Calls from SQLite into Lua under way; the database cannot be closed meanwhile.
    int inCallback;
    /// The first error raised by a hook, collation or handler during the call in progress;
    /// raised in the script once SQLite has returned.
    int pendingError;
    Callback busy, progress, trace, commit, rollback, update;
    /// Functions, aggregates and collations created on this database.
    FunctionCtx* functions;
};

struct LuaStmt {
    sqlite3_stmt* stmt;
    LuaDb* owner;    // kept alive by the statement's environment
    bool temporary;  // made by db:rows and friends for their own iterator
    bool running;    // inside sqlite3_step: its callbacks may not finalize or step it
};

struct LuaBackup {
    sqlite3_backup* backup;
    LuaDb* target;  // both kept alive by the backup's environment
    LuaDb* source;
};

enum FunctionKind { kScalar, kAggregate, kCollation };

/// What SQLite hands back to a created function, aggregate or collation.
struct FunctionCtx {
    FunctionKind kind;
    LuaDb* db;
    char* name;
    int nargs;
    int function;  // scalar function, aggregate step or collation compare
    int final;     // aggregate final
    int udata;
    int context;  // the reusable context object (scalar and aggregate)
    FunctionCtx* next;
};

// --- Checks (raise script errors) -----------------------------------------------------------

LuaDb* toDb(lua_State* L, int index);
/// An open database; records L as the thread of the call.
LuaDb* checkDb(lua_State* L, int index);
LuaStmt* toStmt(lua_State* L, int index);
/// An open statement that is not stepping; records L on its database.
LuaStmt* checkStmt(lua_State* L, int index);

// --- Values ---------------------------------------------------------------------------------

/// Binds the Lua value at index to parameter n; raises for values SQLite cannot hold.
int bindValue(lua_State* L, sqlite3_stmt* stmt, int n, int index);
void pushColumn(lua_State* L, sqlite3_stmt* stmt, int column);
void pushSqlValue(lua_State* L, sqlite3_value* value);
void pushOptionalString(lua_State* L, const char* text);
/// Pushes the value of a registry reference (nil for LUA_NOREF).
void pushRef(lua_State* L, int ref);
/// Replaces *ref by a reference to the value at index (nil clears it).
void setRef(lua_State* L, int* ref, int index);
void clearRef(lua_State* L, int* ref);

// --- Callbacks from SQLite ------------------------------------------------------------------

/// Calls the function below nargs arguments on db->L, protected. On failure the error is kept
/// as the database's pending error and false returned; on success nresults are left.
bool callProtected(LuaDb* db, int nargs, int nresults);
/// Raises the pending error of a callback, if any, once SQLite has returned.
void raisePending(lua_State* L, LuaDb* db);
void clearCallback(lua_State* L, Callback* callback);
/// Sets a callback from the function at index (nil or none clears it) and the user value after.
void setCallback(lua_State* L, Callback* callback, int index);
/// Drops every hook, handler, function and collation of the database (before it closes).
void releaseCallbacks(lua_State* L, LuaDb* db);
/// Drops the functions, aggregates and collations alone.
void releaseFunctions(lua_State* L, LuaDb* db);

// --- Registration of each part --------------------------------------------------------------

/// Opens a database and pushes it, or pushes nil, the error code and the message (returns 3).
int openDatabase(lua_State* L, const char* filename, int flags);
/// The row iterators (upvalues: the statement, and whether the iterator owns it).
int iterateNamed(lua_State* L);
int iterateNumbered(lua_State* L);
int iterateUnpacked(lua_State* L);
/// The statement of the database at dbIndex, pushed; the SQLite code (nothing pushed) on failure.
int prepareStmt(lua_State* L, int dbIndex, const char* sql, const char** tail, bool temporary);
/// Finalizes every statement of the database, or only the temporary ones.
void finalizeStatements(lua_State* L, int dbIndex, bool temporaryOnly);

extern const luaL_Reg kDbMethods[];
extern const luaL_Reg kDbHookMethods[];
extern const luaL_Reg kDbFunctionMethods[];
extern const luaL_Reg kStmtMethods[];
extern const luaL_Reg kBackupMethods[];
extern const luaL_Reg kContextMethods[];

int module_backup_init(lua_State* L);

}  // namespace zrsqlite
