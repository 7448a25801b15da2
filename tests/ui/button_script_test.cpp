// Buttons, fades and pixel textures from scripts: button_script.lua runs on the script-side
// registries of tests/lua/support/prelude.lua inside the real script host and binding, in a GL
// context, with the content of button_game/. The table "zrtest" gives it the pool and the
// scheduler.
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

class ButtonScriptTest : public zrtest::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        world = std::make_unique<scripttest::ScriptWorld>();
        AppInformation::getInstance()->android_dev_res_path_prefix =
            std::string(ZR_BUTTON_GAME_DIR) + "/";
        drawFrame();  // the scene runs, so that actions on its nodes do
    }
    void TearDown() override {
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
    static int drainPool(lua_State*) {
        engine::EngineAutoreleasePool::instance()->drain();
        return 0;
    }

    std::unique_ptr<scripttest::ScriptWorld> world;
};

TEST_F(ButtonScriptTest, Run) {
    lua_State* L = world->L;
    const luaL_Reg natives[] = {{"step", step}, {"drainPool", drainPool}, {nullptr, nullptr}};
    luaL_register(L, "zrtest", natives);
    lua_pop(L, 1);
    scripttest::runCaseFiles(L, {std::string(ZR_TEST_SOURCE_DIR) + "/lua/support/prelude.lua",
                                 std::string(ZR_TEST_SOURCE_DIR) + "/ui/button_script.lua"});
}

}  // namespace
