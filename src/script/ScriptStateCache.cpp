/*
 * Ties one cache to one Lua state by handing it to lua_newstate as the allocator's data. newState
 * and closeState create and destroy the two together, and of() gets the cache back from the state.
 * pushName then serves repeated strings through registry references held in that cache.
 */
#include "script/ScriptStateCache_private.h"

#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>

#include <cstdlib>
#include <cstring>

namespace zrscript {

namespace {

// The allocator of luaL_newstate; its data is the cache.
void* allocate(void* ud, void* block, size_t oldSize, size_t newSize) {
    (void)ud, (void)oldSize;
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, newSize);
}

}  // namespace

ScriptStateCache::ScriptStateCache()
    : objectAddressTable(LUA_NOREF),
      objectTypeTable(LUA_NOREF),
      uboxKey(LUA_NOREF),
      superKey(LUA_NOREF) {
    static_assert(LUA_NOREF == -2, "PushType's default reference is LUA_NOREF");
}

lua_State* ScriptStateCache::newState() {
    auto* cache = new ScriptStateCache();
    lua_State* L = lua_newstate(allocate, cache);
    if (L == nullptr) {
        delete cache;
    }
    return L;
}

void ScriptStateCache::closeState(lua_State* L) {
    // Read the cache pointer first: lua_close frees L, after which it can no longer be asked.
    ScriptStateCache* cache = of(L);
    lua_close(L);
    delete cache;
}

ScriptStateCache* ScriptStateCache::of(lua_State* L) {
    void* ud = nullptr;
    // The allocator's address acts as the type tag; ud may be cast only when it matches.
    return L != nullptr && lua_getallocf(L, &ud) == allocate ? static_cast<ScriptStateCache*>(ud)
                                                             : nullptr;
}

void ScriptStateCache::pushName(lua_State* L, const char* name) {
    const size_t length = std::strlen(name);
    for (const Name& n : names_) {
        if (n.text.size() == length && std::memcmp(n.text.data(), name, length) == 0) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, n.ref);
            return;
        }
    }
    lua_pushstring(L, name);
    // With 16 names kept, a further name is still pushed, just not remembered. luaL_ref pops the
    // duplicate, so one string remains.
    if (names_.size() < kMaxNames) {
        lua_pushvalue(L, -1);
        names_.push_back(Name{name, luaL_ref(L, LUA_REGISTRYINDEX)});
    }
}

}  // namespace zrscript
