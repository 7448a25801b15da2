// Tabs and navigation from scripts: tab_script.lua runs on the script-side registries of
// tests/lua/support/prelude.lua inside the real script host and binding, in a GL context, with
// the buttons of button_game/.
#include <gtest/gtest.h>
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>

#include <memory>
#include <string>

#include "engine/EngineAutoreleasePool.h"
#include "script/ScriptTestSupport.h"
#include "support/GLTestContext.h"
#include "ui/LoadInfoLib.h"

namespace {

class TabScriptTest : public zrtest::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        world = std::make_unique<scripttest::ScriptWorld>();
        AppInformation::getInstance()->android_dev_res_path_prefix =
            std::string(ZR_BUTTON_GAME_DIR) + "/";
        drawFrame();
    }
    void TearDown() override {
        velk::LoadInfoLib::clearInfoLib();
        world.reset();
        GLTest::TearDown();
    }

  public:
    static int drainPool(lua_State*) {
        engine::EngineAutoreleasePool::instance()->drain();
        return 0;
    }

    std::unique_ptr<scripttest::ScriptWorld> world;
};

TEST_F(TabScriptTest, Run) {
    lua_State* L = world->L;
    const luaL_Reg natives[] = {{"drainPool", drainPool}, {nullptr, nullptr}};
    luaL_register(L, "zrtest", natives);
    lua_pop(L, 1);
    scripttest::runCaseFiles(L, {std::string(ZR_TEST_SOURCE_DIR) + "/lua/support/prelude.lua",
                                 std::string(ZR_TEST_SOURCE_DIR) + "/ui/tab_script.lua"});
}

}  // namespace
