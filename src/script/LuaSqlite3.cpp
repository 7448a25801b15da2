// The scripts' sqlite3 module: the module table, its functions and constants, and the classes
// of the database, statement, backup and function-context objects.
#include "script/LuaSqlite3.h"

#include "script/LuaSqlite3_private.h"

using namespace zrsqlite;

namespace {

// The interface version of the module scripts are written against.
const char* const kModuleVersion = "0.9.5";

// A missing or non-string filename raises a Lua error before anything is opened. Without flags the
// database is opened for reading and writing and created when absent.
int module_open(lua_State* L) {
    const char* filename = luaL_checkstring(L, 1);
    int flags = static_cast<int>(luaL_optinteger(L, 2, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
    return openDatabase(L, filename, flags);
}

// SQLite treats this name as a private database in memory, which is gone once its connection
// closes.
int module_open_memory(lua_State* L) {
    return openDatabase(L, ":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

// The version of the SQLite library in use, as opposed to that of the module, which
// module_lversion gives.
int module_version(lua_State* L) {
    lua_pushstring(L, sqlite3_libversion());
    return 1;
}

int module_lversion(lua_State* L) {
    lua_pushstring(L, kModuleVersion);
    return 1;
}

// SQLite looks only at whether the text ends in a finished statement, not at whether it is valid:
// "select 1;" gives true, "select 1" false.
int module_complete(lua_State* L) {
    lua_pushboolean(L, sqlite3_complete(luaL_checkstring(L, 1)));
    return 1;
}

// sqlite3.temp_directory([dir]): the folder SQLite puts temporary files in; with an argument
// (a folder, or nil for the default) it is changed and the previous one returned.
int module_temp_directory(lua_State* L) {
    // The argument count tells a plain query from an explicit nil: temp_directory() only reads,
    // temp_directory(nil) resets to the default.
    bool change = lua_gettop(L) > 0;
    const char* folder = change && !lua_isnil(L, 1) ? luaL_checkstring(L, 1) : nullptr;
    // Taken before the old string is freed below, since it is the function's result.
    pushOptionalString(L, sqlite3_temp_directory);
    if (change) {
        // SQLite expects this variable to hold memory from its own allocator, hence
        // sqlite3_mprintf. The copy is made first, so that running out of memory leaves the old
        // folder in force.
        char* copy = folder != nullptr ? sqlite3_mprintf("%s", folder) : nullptr;
        if (folder != nullptr && copy == nullptr) {
            return luaL_error(L, "not enough memory");
        }
        // The variable belongs to the whole process, so the change is not limited to one
        // connection. Freeing null does nothing.
        sqlite3_free(sqlite3_temp_directory);
        sqlite3_temp_directory = copy;
    }
    return 1;
}

// The null pair at the end is what stops luaL_register.
const luaL_Reg kModuleFunctions[] = {
    {"open", module_open},
    {"open_memory", module_open_memory},
    {"version", module_version},
    {"lversion", module_lversion},
    {"complete", module_complete},
    {"temp_directory", module_temp_directory},
    {"backup_init", module_backup_init},
    {nullptr, nullptr},
};

// One entry of the module table: the SQLite name without its SQLITE_ prefix, and its value.
struct Constant {
    const char* name;
    int value;
};

// Needs no end marker, as the loop that reads it knows the array's size. The OPEN_ values are
// separate bits, so scripts can add them up for open: OPEN_READWRITE (2) + OPEN_CREATE (4) is 6.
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
    // Action codes, as update_hook reports them.
    {"CREATE_INDEX", SQLITE_CREATE_INDEX},
    {"CREATE_TABLE", SQLITE_CREATE_TABLE},
    {"CREATE_TEMP_INDEX", SQLITE_CREATE_TEMP_INDEX},
    {"CREATE_TEMP_TABLE", SQLITE_CREATE_TEMP_TABLE},
    {"CREATE_TEMP_TRIGGER", SQLITE_CREATE_TEMP_TRIGGER},
    {"CREATE_TEMP_VIEW", SQLITE_CREATE_TEMP_VIEW},
    {"CREATE_TRIGGER", SQLITE_CREATE_TRIGGER},
    {"CREATE_VIEW", SQLITE_CREATE_VIEW},
    {"DELETE", SQLITE_DELETE},
    {"DROP_INDEX", SQLITE_DROP_INDEX},
    {"DROP_TABLE", SQLITE_DROP_TABLE},
    {"DROP_TEMP_INDEX", SQLITE_DROP_TEMP_INDEX},
    {"DROP_TEMP_TABLE", SQLITE_DROP_TEMP_TABLE},
    {"DROP_TEMP_TRIGGER", SQLITE_DROP_TEMP_TRIGGER},
    {"DROP_TEMP_VIEW", SQLITE_DROP_TEMP_VIEW},
    {"DROP_TRIGGER", SQLITE_DROP_TRIGGER},
    {"DROP_VIEW", SQLITE_DROP_VIEW},
    {"INSERT", SQLITE_INSERT},
    {"PRAGMA", SQLITE_PRAGMA},
    {"READ", SQLITE_READ},
    {"SELECT", SQLITE_SELECT},
    {"TRANSACTION", SQLITE_TRANSACTION},
    {"UPDATE", SQLITE_UPDATE},
    {"ATTACH", SQLITE_ATTACH},
    {"DETACH", SQLITE_DETACH},
    {"ALTER_TABLE", SQLITE_ALTER_TABLE},
    {"REINDEX", SQLITE_REINDEX},
    {"ANALYZE", SQLITE_ANALYZE},
    {"CREATE_VTABLE", SQLITE_CREATE_VTABLE},
    {"DROP_VTABLE", SQLITE_DROP_VTABLE},
    {"FUNCTION", SQLITE_FUNCTION},
    {"SAVEPOINT", SQLITE_SAVEPOINT},
};

// Builds the metatable for one kind of object and files it in the registry under type. methodLists
// must end in a null pointer. The lists are merged in order, so a name repeated in a later list
// replaces the earlier function.
void newClass(lua_State* L, const char* type, const luaL_Reg* const* methodLists) {
    luaL_newmetatable(L, type);
    for (const luaL_Reg* const* list = methodLists; *list != nullptr; ++list) {
        // With a null library name the functions go into the table on top of the stack, here the
        // metatable.
        luaL_register(L, nullptr, *list);
    }
    // The metatable becomes its own __index, so that a method call on an object finds the
    // functions registered above. The copy is needed because lua_setfield pops the value it
    // stores.
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    // The registry still holds the metatable; the pop leaves the stack as it was on entry.
    lua_pop(L, 1);
}

}  // namespace

// Sets up the four classes before the module table, so their metatables exist by the time a script
// can call open. The new table is the single result, and no global is set here.
int luaopen_zr_sqlite3(lua_State* L) {
    // Three method lists make up the one database class.
    const luaL_Reg* const db[] = {kDbMethods, kDbHookMethods, kDbFunctionMethods, nullptr};
    const luaL_Reg* const stmt[] = {kStmtMethods, nullptr};
    const luaL_Reg* const backup[] = {kBackupMethods, nullptr};
    const luaL_Reg* const context[] = {kContextMethods, nullptr};
    newClass(L, kDbType, db);
    newClass(L, kStmtType, stmt);
    newClass(L, kBackupType, backup);
    newClass(L, kContextType, context);
    lua_newtable(L);
    luaL_register(L, nullptr, kModuleFunctions);
    for (const Constant& constant : kConstants) {
        lua_pushinteger(L, constant.value);
        lua_setfield(L, -2, constant.name);
    }
    return 1;
}
