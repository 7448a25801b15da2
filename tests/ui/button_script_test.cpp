// Buttons, fades and pixel textures from scripts: button_script.lua runs on the script-side
// registries of tests/lua/support/prelude.lua inside the real script host and binding, in a GL
// context, with the content of button_game/. The table "zrtest" gives it the pool, the
// scheduler, the running scene and a frame.
#include <gtest/gtest.h>
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>

#include <memory>
#include <string>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineScheduler.h"
#include "script/ScriptTestSupport.h"
#include "support/GLTestContext.h"
#include "ui/LoadInfoLib.h"

namespace {

class ButtonScriptTest;
ButtonScriptTest* gTest = nullptr;

class ButtonScriptTest : public zrtest::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        world = std::make_unique<scripttest::ScriptWorld>();
        AppInformation::getInstance()->android_dev_res_path_prefix =
            std::string(ZR_TEST_SOURCE_DIR) + "/ui/button_game/";
        drawFrame();  // the scene runs, so that actions on its nodes do
        gTest = this;
    }
    void TearDown() override {
        gTest = nullptr;
        velk::LoadInfoLib::clearInfoLib();
        world.reset();
        GLTest::TearDown();
    }

  public:
    static int step(lua_State* L) {
        engine::EngineScheduler::sharedScheduler()->tick(
            static_cast<float>(luaL_checknumber(L, 1)));
        return 0;
    }
    static int frame(lua_State*) {
        gTest->drawFrame();
        return 0;
    }
    static int drainPool(lua_State*) {
        engine::EngineAutoreleasePool::instance()->drain();
        return 0;
    }

    std::unique_ptr<scripttest::ScriptWorld> world;
};

TEST_F(ButtonScriptTest, Run) {
    lua_State* L = world->L;
    const luaL_Reg natives[] = {
        {"step", step}, {"frame", frame}, {"drainPool", drainPool}, {nullptr, nullptr}};
    luaL_register(L, "zrtest", natives);
    lua_pop(L, 1);
    for (const std::string& file : {std::string(ZR_TEST_SOURCE_DIR) + "/lua/support/prelude.lua",
                                    std::string(ZR_TEST_SOURCE_DIR) + "/ui/button_script.lua"}) {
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
