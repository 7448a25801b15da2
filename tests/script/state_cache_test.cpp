// What the host remembers beside its state must never change what scripts see: the dispatch
// global is the one defined at the moment of each call, records land in the registry's named
// tables, and a type name is resolved by its text, wherever that text is kept.
#include <gtest/gtest.h>
#include <lua5.1/lua.h>

#include <cstring>
#include <string>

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

}  // namespace
