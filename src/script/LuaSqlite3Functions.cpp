// Script functions, aggregates and collations of the scripts' sqlite3 module, and the context
// object their callbacks receive. A script error inside a function or aggregate becomes the SQL
// error of the statement; inside a collation it is raised once SQLite returns.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "script/LuaSqlite3_private.h"

namespace zrsqlite {

namespace {

// Per run of an aggregate, kept by SQLite (zeroed when it is made).
struct AggState {
    // Zero can mean "none" because SQLite hands over zeroed memory and luaL_ref gives positive
    // references for values other than nil.
    int data;   // registry reference of the aggregate data, 0 when none
    int count;  // calls of the step function so far
};

// The userdata a script function receives as its first argument. A script may keep it after the
// call, or even after the function is replaced, so the pointers are cleared when they stop being
// valid and checkContext tests them.
struct LuaContext {
    sqlite3_context* context;  // null outside a call
    FunctionCtx* function;
    AggState* agg;  // null for a scalar function
};

// Returns null when either allocation fails, with the other one freed. The name is copied because
// the Lua string it comes from may be collected; "sum" needs 4 bytes with its terminator.
FunctionCtx* newFunction(LuaDb* db, FunctionKind kind, const char* name, int nargs) {
    auto* fn = static_cast<FunctionCtx*>(std::calloc(1, sizeof(FunctionCtx)));
    char* copy = static_cast<char*>(std::malloc(std::strlen(name) + 1));
    if (fn == nullptr || copy == nullptr) {
        std::free(fn);
        std::free(copy);
        return nullptr;
    }
    std::strcpy(copy, name);
    fn->kind = kind;
    fn->db = db;
    fn->name = copy;
    fn->nargs = nargs;
    // calloc leaves zeros, which are not the empty mark, so each reference is set before
    // freeFunction can see it.
    fn->function = LUA_NOREF;
    fn->final = LUA_NOREF;
    fn->udata = LUA_NOREF;
    fn->context = LUA_NOREF;
    return fn;
}

// Releases the registry references, then the memory. SQLite must no longer be able to call fn,
// since it holds the same pointer as user data.
void freeFunction(lua_State* L, FunctionCtx* fn) {
    clearRef(L, &fn->function);
    clearRef(L, &fn->final);
    clearRef(L, &fn->udata);
    if (fn->context != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, fn->context);
        // The script may still hold the context object. Clearing its link makes checkContext
        // refuse it instead of following freed memory.
        static_cast<LuaContext*>(lua_touserdata(L, -1))->function = nullptr;
        lua_pop(L, 1);
        clearRef(L, &fn->context);
    }
    std::free(fn->name);
    std::free(fn);
}

// Tells whether b takes the place of a in SQLite. Names ignore ASCII case, so "area" with 1
// argument matches "AREA" with 1 but not "area" with 2. Scalars and aggregates share one
// namespace; collations have their own, where the argument count plays no part.
bool sameRegistration(const FunctionCtx* a, const FunctionCtx* b) {
    bool collations = a->kind == kCollation;
    return collations == (b->kind == kCollation) && sqlite3_stricmp(a->name, b->name) == 0 &&
           (collations || a->nargs == b->nargs);
}

// A registration that SQLite took replaces the older one of the same name.
void keepFunction(lua_State* L, LuaDb* db, FunctionCtx* fn) {
    // Walking by the address of each link lets the first entry be unlinked in the same way as a
    // later one. One match is enough, because each addition removes its older twin.
    for (FunctionCtx** at = &db->functions; *at != nullptr; at = &(*at)->next) {
        if (sameRegistration(*at, fn)) {
            FunctionCtx* old = *at;
            *at = old->next;
            // Freed only now that SQLite has accepted the new registration; until then it could
            // still call the old one.
            freeFunction(L, old);
            break;
        }
    }
    fn->next = db->functions;
    db->functions = fn;
}

// The function's context object, reused by every call, pushed and pointed at this call.
LuaContext* pushContext(lua_State* L, FunctionCtx* fn) {
    // Made at the first call. The registry reference keeps the object alive until freeFunction, so
    // the pointer returned stays valid after the stack slot is popped.
    if (fn->context == LUA_NOREF) {
        auto* made = static_cast<LuaContext*>(lua_newuserdata(L, sizeof(LuaContext)));
        made->context = nullptr;
        made->function = fn;
        made->agg = nullptr;
        luaL_getmetatable(L, kContextType);
        lua_setmetatable(L, -2);
        fn->context = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn->context);
    return static_cast<LuaContext*>(lua_touserdata(L, -1));
}

// Calls the function ref with the context and the SQL arguments; an error becomes the SQL
// error of the call.
void callFunction(sqlite3_context* context, int ref, AggState* agg, int argc,
                  sqlite3_value** argv) {
    auto* fn = static_cast<FunctionCtx*>(sqlite3_user_data(context));
    LuaDb* db = fn->db;
    lua_State* L = db->L;
    // Room for the function, the context object and argc values, with two slots to spare: 6 for a
    // call with 2 arguments.
    if (!lua_checkstack(L, argc + 4)) {
        sqlite3_result_error(context, "too many arguments for a script function", -1);
        return;
    }
    pushRef(L, ref);
    LuaContext* lc = pushContext(L, fn);
    // A function may run a statement that calls it again: restore the outer call afterwards.
    sqlite3_context* outerContext = lc->context;
    AggState* outerAgg = lc->agg;
    // For a nested call of the same function, the outer call's pointers wait in the two locals
    // above. In an outermost call those locals are null, so restoring them makes a context kept by
    // the script unusable.
    lc->context = context;
    lc->agg = agg;
    for (int i = 0; i < argc; ++i) {
        pushSqlValue(L, argv[i]);
    }
    // While this is above zero, close and close_vm refuse to run on the database.
    ++db->inCallback;
    // No return values are kept: the script sets its result through the context object. If it sets
    // none, SQL receives NULL.
    int rc = lua_pcall(L, argc + 1, 0, 0);
    --db->inCallback;
    lc->context = outerContext;
    lc->agg = outerAgg;
    if (rc != 0) {
        size_t length = 0;
        const char* message = lua_tolstring(L, -1, &length);
        // An error value that is neither a string nor a number, such as a table, has no text, so a
        // general message stands in.
        if (message != nullptr) {
            // SQLite copies the message, so it may be popped from the Lua stack afterwards.
            sqlite3_result_error(context, message, static_cast<int>(length));
        } else {
            sqlite3_result_error(context, "error in a script function", -1);
        }
        lua_pop(L, 1);
    }
}

void onScalar(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto* fn = static_cast<FunctionCtx*>(sqlite3_user_data(context));
    // The null aggregate state makes checkAggregate reject the aggregate methods inside a scalar
    // function.
    callFunction(context, fn->function, nullptr, argc, argv);
}

void onStep(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto* fn = static_cast<FunctionCtx*>(sqlite3_user_data(context));
    // SQLite returns the same block for all rows of one group and a fresh zeroed one for the next,
    // so groups do not share data.
    auto* agg = static_cast<AggState*>(sqlite3_aggregate_context(context, sizeof(AggState)));
    if (agg == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    // Counted before the call, so the script sees 1 during the first step.
    ++agg->count;
    callFunction(context, fn->function, agg, argc, argv);
}

void onFinal(sqlite3_context* context) {
    auto* fn = static_cast<FunctionCtx*>(sqlite3_user_data(context));
    // When no row was stepped, this call creates the block, so the final function runs with a
    // count of 0 and no data.
    auto* agg = static_cast<AggState*>(sqlite3_aggregate_context(context, sizeof(AggState)));
    if (agg == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    callFunction(context, fn->final, agg, 0, nullptr);
    // Released after the final function, which may still read the data. callFunction catches
    // script errors, so this is reached after a failure too, and the registry entry does not
    // outlive the group.
    if (agg->data != 0) {
        luaL_unref(fn->db->L, LUA_REGISTRYINDEX, agg->data);
        agg->data = 0;
    }
}

// Runs the script's comparison for two strings. SQLite offers no way to report an error from a
// collation, so a failure counts as equal and callProtected keeps the error for later.
int onCompare(void* context, int length1, const void* text1, int length2, const void* text2) {
    auto* fn = static_cast<FunctionCtx*>(context);
    LuaDb* db = fn->db;
    lua_State* L = db->L;
    if (!lua_checkstack(L, 4)) {
        return 0;
    }
    pushRef(L, fn->function);
    // The texts come with byte lengths and need not end in a zero, so they are pushed by length.
    lua_pushlstring(L, static_cast<const char*>(text1), static_cast<size_t>(length1));
    lua_pushlstring(L, static_cast<const char*>(text2), static_cast<size_t>(length2));
    if (!callProtected(db, 2, 1)) {
        return 0;
    }
    lua_Number order = lua_tonumber(L, -1);
    lua_pop(L, 1);
    // Only the sign counts: 0.5 gives 1, where a cast to int would give 0. A result that is not a
    // number reads as 0, meaning equal.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Registers fn with SQLite; pushes true when it was taken, else false and the message.
int registerFunction(lua_State* L, LuaDb* db, FunctionCtx* fn) {
    int rc;
    // SQLite gets no destructor in any of the three cases. The FunctionCtx belongs to this code:
    // to the database's list on success, and freed below on failure.
    if (fn->kind == kCollation) {
        rc = sqlite3_create_collation_v2(db->db, fn->name, SQLITE_UTF8, fn, onCompare, nullptr);
    } else if (fn->kind == kAggregate) {
        rc = sqlite3_create_function_v2(db->db, fn->name, fn->nargs, SQLITE_UTF8, fn, nullptr,
                                        onStep, onFinal, nullptr);
    } else {
        rc = sqlite3_create_function_v2(db->db, fn->name, fn->nargs, SQLITE_UTF8, fn, onScalar,
                                        nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        // fn is not in the list yet, so nothing else would free it or its references.
        freeFunction(L, fn);
        lua_pushboolean(L, 0);
        lua_pushstring(L, sqlite3_errmsg(db->db));
        return 2;
    }
    keepFunction(L, db, fn);
    lua_pushboolean(L, 1);
    return 1;
}

// Never returns null: luaL_error leaves the calling method when the allocation fails.
FunctionCtx* checkedNewFunction(lua_State* L, LuaDb* db, FunctionKind kind, const char* name,
                                int nargs) {
    FunctionCtx* fn = newFunction(db, kind, name, nargs);
    if (fn == nullptr) {
        luaL_error(L, "not enough memory for a script function");
    }
    return fn;
}

int db_create_function(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    const char* name = luaL_checkstring(L, 2);
    int nargs = static_cast<int>(luaL_checkinteger(L, 3));
    // The arguments are checked before the allocation, because an argument error would jump past
    // any code that could free fn. For SQLite, nargs of -1 accepts any number of arguments.
    luaL_checktype(L, 4, LUA_TFUNCTION);
    FunctionCtx* fn = checkedNewFunction(L, db, kScalar, name, nargs);
    setRef(L, &fn->function, 4);
    setRef(L, &fn->udata, 5);
    return registerFunction(L, db, fn);
}

int db_create_aggregate(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    const char* name = luaL_checkstring(L, 2);
    int nargs = static_cast<int>(luaL_checkinteger(L, 3));
    luaL_checktype(L, 4, LUA_TFUNCTION);
    luaL_checktype(L, 5, LUA_TFUNCTION);
    FunctionCtx* fn = checkedNewFunction(L, db, kAggregate, name, nargs);
    // For an aggregate, the function field holds the step function, called per row; final is
    // called once per group.
    setRef(L, &fn->function, 4);
    setRef(L, &fn->final, 5);
    setRef(L, &fn->udata, 6);
    return registerFunction(L, db, fn);
}

int db_create_collation(lua_State* L) {
    LuaDb* db = checkDb(L, 1);
    const char* name = luaL_checkstring(L, 2);
    // Passing nil instead of a function removes the collation from the connection.
    if (lua_isnoneornil(L, 3)) {
        int rc = sqlite3_create_collation_v2(db->db, name, SQLITE_UTF8, nullptr, nullptr, nullptr);
        lua_pushboolean(L, rc == SQLITE_OK);
        return 1;
    }
    luaL_checktype(L, 3, LUA_TFUNCTION);
    // The argument count means nothing for a collation, so 0 just fills the field.
    FunctionCtx* fn = checkedNewFunction(L, db, kCollation, name, 0);
    setRef(L, &fn->function, 3);
    return registerFunction(L, db, fn);
}

// --- The context object ---------------------------------------------------------------------

LuaContext* checkContext(lua_State* L) {
    auto* lc = static_cast<LuaContext*>(luaL_checkudata(L, 1, kContextType));
    if (lc->context == nullptr || lc->function == nullptr) {
        luaL_argerror(L, 1, "context used outside its function call");
    }
    return lc;
}

AggState* checkAggregate(lua_State* L) {
    LuaContext* lc = checkContext(L);
    if (lc->agg == nullptr) {
        luaL_argerror(L, 1, "not the context of an aggregate");
    }
    return lc->agg;
}

int ctx_user_data(lua_State* L) {
    pushRef(L, checkContext(L)->function->udata);
    return 1;
}

int ctx_aggregate_count(lua_State* L) {
    lua_pushinteger(L, checkAggregate(L)->count);
    return 1;
}

int ctx_get_aggregate_data(lua_State* L) {
    AggState* agg = checkAggregate(L);
    // Translates this struct's own "none", 0, into the mark used for references elsewhere.
    pushRef(L, agg->data != 0 ? agg->data : LUA_NOREF);
    return 1;
}

int ctx_set_aggregate_data(lua_State* L) {
    AggState* agg = checkAggregate(L);
    // The old value's reference is given up first, so repeated calls keep one registry entry.
    // Setting nil leaves none. The new value is still on the stack, so it cannot be collected in
    // between.
    if (agg->data != 0) {
        luaL_unref(L, LUA_REGISTRYINDEX, agg->data);
        agg->data = 0;
    }
    if (!lua_isnoneornil(L, 2)) {
        lua_pushvalue(L, 2);
        agg->data = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    return 0;
}

int ctx_result_null(lua_State* L) {
    sqlite3_result_null(checkContext(L)->context);
    return 0;
}

int ctx_result_number(lua_State* L) {
    LuaContext* lc = checkContext(L);
    sqlite3_result_double(lc->context, luaL_checknumber(L, 2));
    return 0;
}

int ctx_result_int(lua_State* L) {
    LuaContext* lc = checkContext(L);
    lua_Number value = luaL_checknumber(L, 2);
    // The limits lie just inside the 64-bit range of about 9.22e18, beyond which the cast is
    // undefined. Written as a negation, the test also rejects NaN, for which both comparisons are
    // false.
    if (!(value >= -9.2e18 && value <= 9.2e18)) {
        return luaL_argerror(L, 2, "integer out of range");
    }
    // The cast drops a fraction: 2.7 is returned as 2.
    sqlite3_result_int64(lc->context, static_cast<sqlite3_int64>(value));
    return 0;
}

int ctx_result_text(lua_State* L) {
    LuaContext* lc = checkContext(L);
    size_t length = 0;
    const char* text = luaL_checklstring(L, 2, &length);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as the Lua string may be collected once the
    // call ends. The explicit length keeps embedded zeros.
    sqlite3_result_text64(lc->context, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
    return 0;
}

int ctx_result_blob(lua_State* L) {
    LuaContext* lc = checkContext(L);
    size_t length = 0;
    const char* data = luaL_checklstring(L, 2, &length);
    // Lua has one string type, so a script must call this method to return a blob; result turns
    // strings into text.
    sqlite3_result_blob64(lc->context, data, length, SQLITE_TRANSIENT);
    return 0;
}

int ctx_result_error(lua_State* L) {
    LuaContext* lc = checkContext(L);
    size_t length = 0;
    // luaL_optlstring sets the length for the default message too. Unlike a raised error, this
    // lets the script function run on to its end.
    const char* message = luaL_optlstring(L, 2, "error in a script function", &length);
    sqlite3_result_error(lc->context, message, static_cast<int>(length));
    return 0;
}

// The result from its Lua type: whole numbers as integers, as bound parameters are.
int ctx_result(lua_State* L) {
    LuaContext* lc = checkContext(L);
    switch (lua_type(L, 2)) {
        case LUA_TNONE:
        case LUA_TNIL:
            sqlite3_result_null(lc->context);
            return 0;
        case LUA_TBOOLEAN:
            sqlite3_result_int(lc->context, lua_toboolean(L, 2) ? 1 : 0);
            return 0;
        case LUA_TNUMBER: {
            lua_Number value = lua_tonumber(L, 2);
            // So 3 becomes an integer and 3.5 a real. 1e19 and infinity equal their own floor but
            // fail the range test and stay real. NaN fails the first comparison, and SQLite stores
            // it as NULL.
            if (std::floor(value) == value && value >= -9.2e18 && value <= 9.2e18) {
                sqlite3_result_int64(lc->context, static_cast<sqlite3_int64>(value));
            } else {
                sqlite3_result_double(lc->context, value);
            }
            return 0;
        }
        // The switch looks at the actual type, so the string "12" stays text and is not turned
        // into a number.
        case LUA_TSTRING:
            return ctx_result_text(L);
        default:
            // Tables, functions and the like end here; callFunction turns this into the SQL error
            // of the statement.
            return luaL_argerror(L, 2, "cannot return a value of this type to SQL");
    }
}

int ctx_tostring(lua_State* L) {
    // Skips checkContext on purpose, so a context can still be printed after its call has ended.
    lua_pushfstring(L, "sqlite function context (%p)", lua_touserdata(L, 1));
    return 1;
}

}  // namespace

// Frees each registration of the database. The list is detached first, and next is read before its
// node is freed. SQLite must not call these functions afterwards.
void releaseFunctions(lua_State* L, LuaDb* db) {
    FunctionCtx* fn = db->functions;
    db->functions = nullptr;
    while (fn != nullptr) {
        FunctionCtx* next = fn->next;
        freeFunction(L, fn);
        fn = next;
    }
}

const luaL_Reg kDbFunctionMethods[] = {
    {"create_function", db_create_function},
    {"create_aggregate", db_create_aggregate},
    {"create_collation", db_create_collation},
    {nullptr, nullptr},
};

// result_double is another name for result_number, as Lua numbers are passed to SQLite as doubles
// there.
const luaL_Reg kContextMethods[] = {
    {"user_data", ctx_user_data},
    {"aggregate_count", ctx_aggregate_count},
    {"get_aggregate_data", ctx_get_aggregate_data},
    {"set_aggregate_data", ctx_set_aggregate_data},
    {"result", ctx_result},
    {"result_null", ctx_result_null},
    {"result_number", ctx_result_number},
    {"result_double", ctx_result_number},
    {"result_int", ctx_result_int},
    {"result_text", ctx_result_text},
    {"result_blob", ctx_result_blob},
    {"result_error", ctx_result_error},
    {"__tostring", ctx_tostring},
    {nullptr, nullptr},
};

}  // namespace zrsqlite
