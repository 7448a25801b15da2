// Hooks and handlers of the scripts' sqlite3 module: busy, progress, trace, commit, rollback
// and update. Each script function runs protected; its error is raised in the script once
// SQLite returns from the call it interrupted.
#include "script/LuaSqlite3_private.h"

namespace zrsqlite {

namespace {

// A script's answer, as the callbacks read it: nil, false and 0 say no.
bool saysYes(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TNUMBER) {
        return lua_tonumber(L, index) != 0;
    }
    return lua_toboolean(L, index) != 0;
}

// Pushes the callback's function and user value; false when none is set or the stack is full.
bool pushCallback(LuaDb* db, const Callback& callback, int extra) {
    if (callback.function == LUA_NOREF || !lua_checkstack(db->L, 2 + extra + 2)) {
        return false;
    }
    pushRef(db->L, callback.function);
    pushRef(db->L, callback.udata);
    return true;
}

// Calls a pushed callback that answers yes or no; an error answers onError.
int answer(LuaDb* db, int nargs, int onError) {
    if (!callProtected(db, nargs, 1)) {
        return onError;
    }
    int yes = saysYes(db->L, -1) ? 1 : 0;
    lua_pop(db->L, 1);
    return yes;
}

void notify(LuaDb* db, int nargs) {
    callProtected(db, nargs, 0);
}

int onBusy(void* context, int tries) {
    auto* db = static_cast<LuaDb*>(context);
    if (!pushCallback(db, db->busy, 1)) {
        return 0;
    }
    lua_pushinteger(db->L, tries);
    return answer(db, 2, 0);
}

int onProgress(void* context) {
    auto* db = static_cast<LuaDb*>(context);
    if (!pushCallback(db, db->progress, 0)) {
        return 0;
    }
    return answer(db, 1, 1);
}

int onTrace(unsigned type, void* context, void*, void* sql) {
    auto* db = static_cast<LuaDb*>(context);
    if (type == SQLITE_TRACE_STMT && pushCallback(db, db->trace, 1)) {
        pushOptionalString(db->L, static_cast<const char*>(sql));
        notify(db, 2);
    }
    return 0;
}

// A yes turns the commit into a rollback, and so does an error.
int onCommit(void* context) {
    auto* db = static_cast<LuaDb*>(context);
    if (!pushCallback(db, db->commit, 0)) {
        return 0;
    }
    return answer(db, 1, 1);
}

void onRollback(void* context) {
    auto* db = static_cast<LuaDb*>(context);
    if (pushCallback(db, db->rollback, 0)) {
        notify(db, 1);
    }
}

void onUpdate(void* context, int op, const char* dbName, const char* table, sqlite3_int64 rowid) {
    auto* db = static_cast<LuaDb*>(context);
    if (!pushCallback(db, db->update, 4)) {
        return;
    }
    lua_pushinteger(db->L, op);
    pushOptionalString(db->L, dbName);
    pushOptionalString(db->L, table);
    lua_pushnumber(db->L, static_cast<lua_Number>(rowid));
    notify(db, 5);
}

// db:X(func[, udata]) with nil removing the callback.
int db_busy_handler(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    setCallback(L, &db->busy, 2);
    sqlite3_busy_handler(db->db, db->busy.function != LUA_NOREF ? onBusy : nullptr, db);
    return 0;
}

int db_progress_handler(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    int every = static_cast<int>(luaL_checkinteger(L, 2));
    setCallback(L, &db->progress, 3);
    bool on = db->progress.function != LUA_NOREF && every > 0;
    sqlite3_progress_handler(db->db, on ? every : 0, on ? onProgress : nullptr, db);
    return 0;
}

int db_trace(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    setCallback(L, &db->trace, 2);
    bool on = db->trace.function != LUA_NOREF;
    sqlite3_trace_v2(db->db, on ? SQLITE_TRACE_STMT : 0, on ? onTrace : nullptr, db);
    return 0;
}

int db_commit_hook(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    setCallback(L, &db->commit, 2);
    sqlite3_commit_hook(db->db, db->commit.function != LUA_NOREF ? onCommit : nullptr, db);
    return 0;
}

int db_rollback_hook(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    setCallback(L, &db->rollback, 2);
    sqlite3_rollback_hook(db->db, db->rollback.function != LUA_NOREF ? onRollback : nullptr, db);
    return 0;
}

int db_update_hook(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    setCallback(L, &db->update, 2);
    sqlite3_update_hook(db->db, db->update.function != LUA_NOREF ? onUpdate : nullptr, db);
    return 0;
}

}  // namespace

void releaseCallbacks(lua_State* L, LuaDb* db) {
    sqlite3_busy_handler(db->db, nullptr, nullptr);
    sqlite3_progress_handler(db->db, 0, nullptr, nullptr);
    sqlite3_trace_v2(db->db, 0, nullptr, nullptr);
    sqlite3_commit_hook(db->db, nullptr, nullptr);
    sqlite3_rollback_hook(db->db, nullptr, nullptr);
    sqlite3_update_hook(db->db, nullptr, nullptr);
    clearCallback(L, &db->busy);
    clearCallback(L, &db->progress);
    clearCallback(L, &db->trace);
    clearCallback(L, &db->commit);
    clearCallback(L, &db->rollback);
    clearCallback(L, &db->update);
    releaseFunctions(L, db);
}

const luaL_Reg kDbHookMethods[] = {
    {"busy_handler", db_busy_handler},
    {"progress_handler", db_progress_handler},
    {"trace", db_trace},
    {"commit_hook", db_commit_hook},
    {"rollback_hook", db_rollback_hook},
    {"update_hook", db_update_hook},
    {nullptr, nullptr},
};

}  // namespace zrsqlite
