// What the host remembers beside its state must never change what scripts see: the dispatch
// global is the one defined at the moment of each call, records land in the registry's named
// tables, a type name is resolved by its text, wherever that text is kept, and an object is
// pushed as tolua_pushusertype pushes it.
#include <gtest/gtest.h>
#include <lua5.1/lua.h>
#include <tolua++.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineNode.h"
#include "script/ScriptTestSupport.h"
#include "script/ZrLuaHandles.h"

namespace {

using scripttest::ScriptWorld;

TEST(ScriptStateCache, TheDispatchGlobalIsTheOneDefinedAtEachCall) {
    ScriptWorld world;
    engine::EngineNode* clip = engine::EngineNode::node();
    ASSERT_EQ(
        world.run("calls = ''\n"
                  "function commonFuncCallForTolua(t, f, c) calls = calls .. 'a' return 1 end"),
        "");
    EXPECT_TRUE(world.host->executeZrMovieclipCallback(1000, 1, clip));
    ASSERT_EQ(
        world.run("function commonFuncCallForTolua(t, f, c) calls = calls .. 'b' return 1 end"),
        "");
    EXPECT_TRUE(world.host->executeZrMovieclipCallback(1000, 1, clip));
    ASSERT_EQ(world.run("commonFuncCallForTolua = nil"), "");
    EXPECT_FALSE(world.host->executeZrMovieclipCallback(1000, 1, clip));
    EXPECT_EQ(world.eval("calls"), "ab");
}

TEST(ScriptStateCache, RecordsLandInTheRegistrysNamedTables) {
    ScriptWorld world;
    engine::EngineNode* node = engine::EngineNode::node();
    for (int i = 0; i < 2; ++i) {
        pushObjectToScript(world.L, node, "EngineNode");
        lua_pop(world.L, 1);
    }
    const std::string id = std::to_string(node->scriptRecordId);
    EXPECT_EQ(world.eval("type(debug.getregistry().refid_ptr_mapping[" + id + "])"), "userdata");
    EXPECT_EQ(world.eval("debug.getregistry().refid_type_mapping[" + id + "]"), "EngineNode");
}

TEST(ScriptStateCache, ATypeNameIsResolvedByItsTextNotItsAddress) {
    ScriptWorld world;
    char name[32];
    const char* const texts[] = {"EngineNode", "NoSuchBoundType", "EngineNode"};
    const char* const expected[] = {"EngineNode", "EngineObject", "EngineNode"};
    for (int i = 0; i < 3; ++i) {
        std::strcpy(name, texts[i]);
        engine::EngineNode* node = engine::EngineNode::node();
        pushObjectToScript(world.L, node, name);
        lua_pop(world.L, 1);
        EXPECT_EQ(world.eval("debug.getregistry().refid_type_mapping[" +
                             std::to_string(node->scriptRecordId) + "]"),
                  expected[i])
            << texts[i];
    }
}

// The host pushes objects without tolua_pushusertype's string lookups; what scripts get must be
// what it gives: one box per object, a new one with the type's metatable and no peer, and an
// existing one given the type's metatable unless it holds that of a class derived from the type.
TEST(ScriptStateCache, ObjectsArePushedAsToluaPushesThem) {
    ScriptWorld world;
    lua_State* L = world.L;
    const std::vector<std::vector<const char*>> sequences = {
        {"EngineNode"},
        {"EngineNode", "EngineNode"},
        {"EngineLayer", "EngineNode", "EngineObject"},  // stays a layer
        {"EngineObject", "EngineNode", "EngineLayer"},  // becomes more special at each push
        {"EngineSprite", "EngineLayer"},                // a sibling class replaces it
        {"EngineNode", "NoSuchBoundType", "EngineLayer"},
    };
    for (const auto& sequence : sequences) {
        engine::EngineNode* ours = engine::EngineNode::node();
        engine::EngineNode* theirs = engine::EngineNode::node();
        lua_pushnil(L);  // the box of the first push
        for (const char* type : sequence) {
            SCOPED_TRACE(type);
            const int top = lua_gettop(L);
            pushObjectToScript(L, ours, type);
            // tolua is given what the host resolves the name to: a bound type is itself.
            luaL_getmetatable(L, type);
            const char* resolved = lua_istable(L, -1) ? type : "EngineObject";
            lua_pop(L, 1);
            tolua_pushusertype(L, theirs, resolved);
            ASSERT_EQ(lua_gettop(L), top + 2);
            ASSERT_EQ(lua_type(L, -2), LUA_TUSERDATA);
            EXPECT_EQ(*static_cast<void**>(lua_touserdata(L, -2)), ours);
            if (lua_isnil(L, top)) {
                lua_pushvalue(L, -2);
                lua_replace(L, top);
            }
            EXPECT_TRUE(lua_rawequal(L, top, -2)) << "one box per object";
            ASSERT_TRUE(lua_getmetatable(L, -2));
            ASSERT_TRUE(lua_getmetatable(L, -2));
            EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "the metatable tolua gives";
            lua_pop(L, 2);
            lua_getfenv(L, -2);
            lua_getfenv(L, -2);
            EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "the environment tolua gives";
            lua_settop(L, top);
        }
        // tolua finds the host's box in its value cache.
        tolua_pushusertype(L, ours, "EngineObject");
        EXPECT_TRUE(lua_rawequal(L, -1, -2));
        lua_pop(L, 2);
    }
}

}  // namespace
