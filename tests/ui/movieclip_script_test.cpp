// Movie clips from scripts: movieclip_script.lua runs on the script-side registries of
// tests/lua/support/prelude.lua inside the real script host and binding, in a GL context so
// that bitmaps load. The table "zrtest" gives it the scene, the clock, the pool and the folder
// of the built content.
#include <gtest/gtest.h>
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>

#include <memory>
#include <string>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineScene.h"
#include "movieclip_fixture.h"
#include "script/ScriptTestSupport.h"

namespace {

class MovieClipScript;
MovieClipScript* gTest = nullptr;

class MovieClipScript : public zrtest::MovieClipTest {
  protected:
    void SetUp() override {
        MovieClipTest::SetUp();
        world = std::make_unique<scripttest::ScriptWorld>();
        // The world starts its own settings; the content still resolves under the test data.
        AppInformation::getInstance()->android_dev_res_path_prefix = dataDir();
        gTest = this;
    }
    void TearDown() override {
        gTest = nullptr;
        world.reset();
        MovieClipTest::TearDown();
    }

  public:
    // zrtest.show(node): on the running scene.
    static int show(lua_State* L) {
        gTest->add(static_cast<engine::EngineNode*>(
            static_cast<engine::EngineObject*>(*static_cast<void**>(lua_touserdata(L, 1)))));
        return 0;
    }
    // zrtest.step(seconds[, frames]): engine frames through the scheduler.
    static int step(lua_State* L) {
        advance(static_cast<float>(luaL_checknumber(L, 1)),
                static_cast<int>(luaL_optinteger(L, 2, 1)));
        return 0;
    }
    static int draw(lua_State*) {
        gTest->drawFrame();
        return 0;
    }
    static int drainPool(lua_State*) {
        engine::EngineAutoreleasePool::instance()->drain();
        return 0;
    }

    std::unique_ptr<scripttest::ScriptWorld> world;
};

TEST_F(MovieClipScript, Run) {
    lua_State* L = world->L;
    const luaL_Reg natives[] = {{"show", show},
                                {"step", step},
                                {"draw", draw},
                                {"drainPool", drainPool},
                                {nullptr, nullptr}};
    luaL_register(L, "zrtest", natives);
    // zrtest.content: the folder of the content zrclip built, "/" at its end.
    lua_pushstring(L, contentDir().c_str());
    lua_setfield(L, -2, "content");
    lua_pop(L, 1);
    scripttest::runCaseFiles(L, {std::string(ZR_TEST_SOURCE_DIR) + "/lua/support/prelude.lua",
                                 std::string(ZR_TEST_SOURCE_DIR) + "/ui/movieclip_script.lua"});
}

}  // namespace
