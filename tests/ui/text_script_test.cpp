// The text nodes from scripts: text_script.lua runs on the script-side registries of
// tests/lua/support/prelude.lua inside the real script host and binding, in a GL context so
// that labels render. The table "zrtest" gives it the pool, the scheduler and the screen.
#include <gtest/gtest.h>
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>

#include <memory>
#include <string>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineNode.h"
#include "engine/EngineScene.h"
#include "engine/EngineScheduler.h"
#include "script/ScriptTestSupport.h"
#include "text_fixture.h"

namespace {

class TextScriptTest;
TextScriptTest* gTest = nullptr;

class TextScriptTest : public zrtest::TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        world = std::make_unique<scripttest::ScriptWorld>();
        // The world starts its own settings; fonts still resolve under tests/ui/data/.
        AppInformation::getInstance()->android_dev_res_path_prefix =
            std::string(ZR_TEST_SOURCE_DIR) + "/ui/data/";
        gTest = this;
    }
    void TearDown() override {
        gTest = nullptr;
        world.reset();
        TextTest::TearDown();
    }

  public:
    // zrtest.show(node): alone in the running scene, anchored at its lower left at (8, 8).
    static int show(lua_State* L) {
        auto* node = static_cast<engine::EngineNode*>(
            static_cast<engine::EngineObject*>(*static_cast<void**>(lua_touserdata(L, 1))));
        node->setAnchorPoint(engine::EnginePoint(0, 0));
        node->setPosition(8, 8);
        gTest->scene()->removeAllChildrenWithCleanup(true);
        gTest->add(node);
        gTest->drawFrame();
        return 0;
    }
    // zrtest.screen(): the bar-font text of a fresh frame.
    static int screen(lua_State* L) {
        gTest->drawFrame();
        lua_pushstring(L, readBars(0, 0, kWidth, 60).c_str());
        return 1;
    }
    static int step(lua_State* L) {
        engine::EngineScheduler::sharedScheduler()->tick(
            static_cast<float>(luaL_checknumber(L, 1)));
        return 0;
    }
    static int drainPool(lua_State*) {
        engine::EngineAutoreleasePool::instance()->drain();
        return 0;
    }

    std::unique_ptr<scripttest::ScriptWorld> world;
};

TEST_F(TextScriptTest, Run) {
    lua_State* L = world->L;
    const luaL_Reg natives[] = {{"show", show},
                                {"screen", screen},
                                {"step", step},
                                {"drainPool", drainPool},
                                {nullptr, nullptr}};
    luaL_register(L, "zrtest", natives);
    lua_pop(L, 1);
    for (const std::string& file : {std::string(ZR_TEST_SOURCE_DIR) + "/lua/support/prelude.lua",
                                    std::string(ZR_TEST_SOURCE_DIR) + "/ui/text_script.lua"}) {
        ASSERT_EQ(luaL_loadfile(L, file.c_str()) || lua_pcall(L, 0, 0, 0), 0)
            << file << ": " << lua_tostring(L, -1);
    }
    lua_getglobal(L, "runTests");
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    lua_getglobal(L, "testResults");
    const int count = static_cast<int>(lua_objlen(L, -1));
    EXPECT_GT(count, 0);
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, -1, i);
        lua_getfield(L, -1, "name");
        lua_getfield(L, -2, "ok");
        lua_getfield(L, -3, "message");
        EXPECT_TRUE(lua_toboolean(L, -2)) << lua_tostring(L, -3) << "\n"
                                          << (lua_isstring(L, -1) ? lua_tostring(L, -1) : "");
        lua_pop(L, 4);
    }
    lua_pop(L, 1);
}

}  // namespace
