#include "script/ScriptReferences_private.h"

#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>

#include <unordered_map>

#include "engine/EngineObject.h"

namespace {

// Keyed by unique id, which is never reused, so a dead object's entry cannot be inherited.
std::unordered_map<unsigned int, unsigned int>& counts() {
    static auto* map = new std::unordered_map<unsigned int, unsigned int>();
    return *map;
}

// Takes one of the script's references; false when it holds none.
bool take(engine::EngineObject* object) {
    auto it = counts().find(object->uniqueId);
    if (it == counts().end()) {
        return false;
    }
    if (--it->second == 0) {
        counts().erase(it);
    }
    return true;
}

// (Lua's message format knows %d, not %u.)
void refuse(lua_State* L, const char* what, engine::EngineObject* object) {
    luaL_error(L,
               "%s: object %d: the script holds no reference of its own (from retain() or new) "
               "to give back",
               what, static_cast<int>(object->uniqueId));
}

}  // namespace

void scriptRetain(engine::EngineObject* object) {
    object->retain();
    ++counts()[object->uniqueId];
}

void scriptRelease(lua_State* L, engine::EngineObject* object) {
    if (!take(object)) {
        refuse(L, "release", object);
        return;
    }
    object->release();
}

engine::EngineObject* scriptAutorelease(lua_State* L, engine::EngineObject* object) {
    if (!take(object)) {
        refuse(L, "autorelease", object);
        return object;
    }
    return object->autorelease();
}

void noteScriptCreated(engine::EngineObject* object) {
    if (object != nullptr) {
        ++counts()[object->uniqueId];
    }
}

unsigned int scriptReferenceCount(unsigned int uniqueId) {
    auto it = counts().find(uniqueId);
    return it == counts().end() ? 0 : it->second;
}

void forgetScriptReferences(unsigned int uniqueId) {
    counts().erase(uniqueId);
}
