// The online backup of the scripts' sqlite3 module: sqlite3.backup_init and the backup object.
#include "script/LuaSqlite3_private.h"

namespace zrsqlite {

namespace {

LuaBackup* toBackup(lua_State* L) {
    return static_cast<LuaBackup*>(luaL_checkudata(L, 1, kBackupType));
}

// Used by the methods that need a live handle. luaL_argerror does not return, so callers can use
// backup->backup without testing it. __gc and __tostring go through toBackup instead, because a
// finished object is normal for them.
LuaBackup* checkBackup(lua_State* L) {
    LuaBackup* backup = toBackup(L);
    if (backup->backup == nullptr) {
        luaL_argerror(L, 1, "attempt to use a finished sqlite backup");
    }
    return backup;
}

// Clearing the handle is what marks the object finished. SQLite frees the handle here, so a second
// finish, or collection after an explicit finish, must not reach it again.
int finishBackup(LuaBackup* backup) {
    int rc = sqlite3_backup_finish(backup->backup);
    backup->backup = nullptr;
    return rc;
}

// A closed database leaves its backup nothing to copy; only finish still works.
int backup_step(lua_State* L) {
    LuaBackup* backup = checkBackup(L);
    // Without a count, -1 tells SQLite to copy all the remaining pages in one step.
    int pages = static_cast<int>(luaL_optinteger(L, 2, -1));
    if (backup->target->db == nullptr || backup->source->db == nullptr) {
        lua_pushinteger(L, SQLITE_MISUSE);
        return 1;
    }
    // Stepping can run callbacks of either database, so both must point at the Lua thread that is
    // calling now.
    backup->target->L = L;
    backup->source->L = L;
    int rc = sqlite3_backup_step(backup->backup, pages);
    // Errors are raised only after sqlite3_backup_step has returned, since a Lua error must not
    // jump across SQLite's own frames.
    raisePending(L, backup->source);
    raisePending(L, backup->target);
    lua_pushinteger(L, rc);
    return 1;
}

int backup_remaining(lua_State* L) {
    // SQLite updates this number and the page count only during a step, so neither is meaningful
    // before the first one.
    lua_pushinteger(L, sqlite3_backup_remaining(checkBackup(L)->backup));
    return 1;
}

int backup_pagecount(lua_State* L) {
    lua_pushinteger(L, sqlite3_backup_pagecount(checkBackup(L)->backup));
    return 1;
}

int backup_finish(lua_State* L) {
    lua_pushinteger(L, finishBackup(checkBackup(L)));
    return 1;
}

int backup_gc(lua_State* L) {
    LuaBackup* backup = toBackup(L);
    if (backup->backup != nullptr) {
        finishBackup(backup);
    }
    return 0;
}

int backup_tostring(lua_State* L) {
    LuaBackup* backup = toBackup(L);
    if (backup->backup == nullptr) {
        lua_pushstring(L, "sqlite backup (finished)");
    } else {
        lua_pushfstring(L, "sqlite backup (%p)", static_cast<void*>(backup));
    }
    return 1;
}

}  // namespace

// sqlite3.backup_init(target, target_name, source, source_name): the backup, or nil, the error
// code and the message of the target database.
int module_backup_init(lua_State* L) {
    LuaDb* target = checkDb(L, 1);
    const char* targetName = luaL_checkstring(L, 2);
    LuaDb* source = checkDb(L, 3);
    const char* sourceName = luaL_checkstring(L, 4);
    sqlite3_backup* handle = sqlite3_backup_init(target->db, targetName, source->db, sourceName);
    if (handle == nullptr) {
        lua_pushnil(L);
        // sqlite3_backup_init records its failure in the target connection, even when the source
        // is at fault.
        lua_pushinteger(L, sqlite3_errcode(target->db));
        lua_pushstring(L, sqlite3_errmsg(target->db));
        return 3;
    }
    auto* backup = static_cast<LuaBackup*>(lua_newuserdata(L, sizeof(LuaBackup)));
    backup->backup = handle;
    // The backup keeps the LuaDb objects, not the bare connections, so backup_step can notice that
    // a script has closed either one.
    backup->target = target;
    backup->source = source;
    luaL_getmetatable(L, kBackupType);
    lua_setmetatable(L, -2);
    // Both databases stay alive while the backup is.
    lua_createtable(L, 2, 0);
    lua_pushvalue(L, 1);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, 3);
    lua_rawseti(L, -2, 2);
    lua_setfenv(L, -2);
    return 1;
}

const luaL_Reg kBackupMethods[] = {
    {"step", backup_step},
    {"remaining", backup_remaining},
    {"pagecount", backup_pagecount},
    {"finish", backup_finish},
    {"__gc", backup_gc},
    {"__tostring", backup_tostring},
    {nullptr, nullptr},
};

}  // namespace zrsqlite
