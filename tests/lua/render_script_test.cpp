// Render textures and images from a script, in a GL context: what a game does to take a
// snapshot of a node and read its pixels back.
#include <gtest/gtest.h>

#include <lua5.1/lauxlib.h>

#include <memory>
#include <string>

#include "engine/EngineAutoreleasePool.h"
#include "script/ScriptTestSupport.h"
#include "support/GLTestContext.h"

namespace {

// Runs Lua scripts against the engine inside a GL test fixture and reports what they find through
// gtest. Each test gets its own script world, made once the base fixture is set up and dropped
// before that fixture is torn down. The first test keeps its checks in a Lua chunk and expects an
// empty error text back; the second registers helpers under a global table and hands the Lua state
// to case files on disk.
class RenderScriptTest : public zrtest::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        world = std::make_unique<scripttest::ScriptWorld>();
    }
    void TearDown() override {
        world.reset();
        GLTest::TearDown();
    }
    std::unique_ptr<scripttest::ScriptWorld> world;
};

TEST_F(RenderScriptTest, ANodeDrawnIntoARenderTextureIsReadBackPixelByPixel) {
    // The 4 by 4 square covers columns 0 to 3 and, with rows counted from the top of the 8-row
    // image, rows 4 to 7. So (3, 4) is its top right corner and (4, 7) is the first blue pixel
    // beside it.
    const std::string error = world->run(R"(
        local canvas = assert(EngineRenderTexture:create(16, 8))
        canvas:beginWithClear(0, 0, 1, 1)
        assert(canvas:isDrawing())
        local square = EngineLayerColor:create(EngineColor4B:create(255, 0, 0, 255), 4, 4)
        square:visit()
        canvas:endDrawing()
        assert(not canvas:isDrawing())
        local image = assert(canvas:newImage())
        assert(tolua.type(image) == "EngineImage")
        assert(image:getWidth() == 16 and image:getHeight() == 8)
        local function rgba(x, y)
            local p = image:getPixel(x, y)
            return string.format("%d,%d,%d,%d", p.r, p.g, p.b, p.a)
        end
        -- Rows run top-down: the square is drawn at the lower left.
        assert(rgba(0, 7) == "255,0,0,255", rgba(0, 7))
        assert(rgba(3, 4) == "255,0,0,255", rgba(3, 4))
        assert(rgba(4, 7) == "0,0,255,255", rgba(4, 7))
        assert(rgba(0, 0) == "0,0,255,255", rgba(0, 0))
        assert(rgba(16, 0) == "0,0,0,0", "outside the image")
        assert(rgba(-1, 0) == "0,0,0,0", "outside the image")
        assert(canvas:saveToFile("snapshot.png"))
        local again = assert(EngineImage:createWithImageFile(
            EngineFileUtils:getInstance():getWritablePath() .. "snapshot.png"))
        assert(again:getWidth() == 16)
        assert(EngineImage:createWithImageFile("no/such.png") == nil)
        assert(tolua.type(canvas:getSprite()) == "EngineSprite")
    )");
    EXPECT_EQ(error, "");
}

// Returns 0 because a Lua C function reports how many results it left on the stack.
int drainPool(lua_State*) {
    engine::EngineAutoreleasePool::instance()->drain();
    return 0;
}

// Labels render into textures and clips load their bitmaps: the result counts of the text nodes
// and the movie clips run here, over the movie-clip test content.
TEST_F(RenderScriptTest, TextAndMovieClipFunctionsGiveTheResultsOfTheirSignatures) {
    AppInformation::getInstance()->android_dev_res_path_prefix =
        std::string(ZR_TEST_SOURCE_DIR) + "/ui/data/movieclip/";
    const luaL_Reg natives[] = {{"drainPool", drainPool}, {nullptr, nullptr}};
    luaL_register(world->L, "zrtest", natives);
    lua_pushstring(world->L, ZR_CLIP_CONTENT_DIR "/");
    // luaL_register left the zrtest table on the stack and the string lies above it, so the table
    // is at -2. The call takes the string off, and the pop below removes the table.
    lua_setfield(world->L, -2, "content");
    lua_pop(world->L, 1);
    scripttest::runCaseFiles(world->L,
                             {std::string(ZR_TEST_SOURCE_DIR) + "/lua/support/prelude.lua",
                              std::string(ZR_TEST_SOURCE_DIR) + "/lua/gl/result_counts.lua"});
}

}  // namespace
