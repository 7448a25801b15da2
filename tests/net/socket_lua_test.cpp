// Runs tests/lua/socket_channel.lua inside the real script host and binding, against the local
// socket.io server, on top of the script-side support every Lua test uses.
#include <gtest/gtest.h>
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>

#include <chrono>
#include <string>
#include <thread>

#include "SocketTestSupport.h"
#include "engine/EngineAutoreleasePool.h"
#include "script/ScriptTestSupport.h"

namespace {

// Drains the pool without the pause endFrame adds. The 0 returned tells Lua there are no results.
int drainPool(lua_State*) {
    engine::EngineAutoreleasePool::instance()->drain();
    return 0;
}

// The end of a frame: the pool drains, and a millisecond passes.
int endFrame(lua_State*) {
    engine::EngineAutoreleasePool::instance()->drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

// luaL_register walks this array until it meets a null name, so the null pair must stay last.
const luaL_Reg kNatives[] = {
    {"drainPool", drainPool},
    {"endFrame", endFrame},
    {nullptr, nullptr},
};

TEST(SocketLua, Channel) {
    sockettest::SioServer& server = sockettest::SioServer::shared();
    ASSERT_NE(server.port(), 0);
    sockettest::SocketDriver(sockettest::Mode::Unthreaded).reset();
    scripttest::ScriptWorld world;
    ASSERT_NE(world.host, nullptr);
    lua_State* L = world.L;
    luaL_register(L, "zrtest", kNatives);
    // luaL_register leaves its table on the stack; popping it keeps the stack level.
    lua_pop(L, 1);
    // Builds the global socketServer table. Each lua_setfield pops the value it stores, which
    // leaves the table on top for lua_setglobal to take.
    lua_newtable(L);
    lua_pushstring(L, server.url("").c_str());
    lua_setfield(L, -2, "url");
    lua_pushinteger(L, server.port());
    lua_setfield(L, -2, "port");
    lua_setglobal(L, "socketServer");

    const std::string dir = ZR_TEST_SOURCE_DIR "/lua/";
    for (const std::string& file : {dir + "support/prelude.lua", dir + "socket_channel.lua"}) {
        // A load that fails skips the call, and either failure leaves its message on top of the
        // stack.
        if (luaL_loadfile(L, file.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            FAIL() << file << ": " << lua_tostring(L, -1);
        }
    }
    lua_getglobal(L, "runTests");
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    lua_getglobal(L, "testResults");
    int count = static_cast<int>(lua_objlen(L, -1));
    // Without this check, a script that recorded no results would pass, since the loop below would
    // not run.
    EXPECT_GT(count, 0);
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, -1, i);
        lua_getfield(L, -1, "name");
        std::string name = lua_tostring(L, -1);
        lua_getfield(L, -2, "ok");
        bool ok = lua_toboolean(L, -1) != 0;
        lua_getfield(L, -3, "message");
        std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        // Pops message, ok, name and the row, so testResults is back at -1 for the next index. The
        // strings were copied first, because Lua may collect them once popped.
        lua_pop(L, 4);
        EXPECT_TRUE(ok) << name << "\n" << message;
    }
    lua_pop(L, 1);
    sockettest::SocketDriver(sockettest::Mode::Unthreaded).reset();
}

}  // namespace
