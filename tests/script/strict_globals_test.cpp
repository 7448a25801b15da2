// Script errors met by native callers while the game's globals table raises on unknown names
// (a strict mode): no operation raises to its caller or ends the process, and a logger defined
// raw still hears of every error.
#include <gtest/gtest.h>
#include <lua5.1/lua.h>

#include <string>

#include "script/ScriptTestSupport.h"

namespace {

using scripttest::ScriptWorld;

const char* const kStrictMode = R"(
setmetatable(_G, { __index = function(_, name)
    error("variable '" .. tostring(name) .. "' is not declared", 2)
end })
)";

// Every operation that reports a script error, called straight from native code: with no
// script frame above, anything that escaped would end the process.
void runFailingOperations(ScriptWorld& world) {
    ScriptHost* host = world.host;
    lua_State* L = world.L;
    const int top = lua_gettop(L);
    EXPECT_EQ(host->executeString("error('in a chunk')"), 1);
    EXPECT_EQ(host->executeGlobalFunction("noSuchGlobal"), 0);
    EXPECT_EQ(host->executeGlobalFunctionWithString("noSuchGlobal", "x"), 0);
    EXPECT_FALSE(host->executeZrLuaActionFunc(1000, 1));
    EXPECT_FALSE(host->executeLuaFuncsApplicationEnterBackground());
    std::string out = "unchanged";
    EXPECT_FALSE(host->executeZrNumToStrFunction(1000, 1, 2.5, out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(host->executeZrFunctionWithLuaEvent(1000, 1, 1), 0);
    EXPECT_EQ(host->unRegisterZrFunction(5), 0);
    EXPECT_EQ(host->unRegisterZrFunctionTarget(5), 0);
    EXPECT_EQ(host->unRegisterLuaEvent(5), 0);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST(StrictGlobals, AMissingLoggerDropsTheReportAndNothingEscapes) {
    ScriptWorld world;
    ASSERT_EQ(world.run(kStrictMode), "");
    runFailingOperations(world);
    // The state is still usable afterwards.
    ASSERT_EQ(world.run("rawset(_G, 'after', 1 + 1)"), "");
    EXPECT_EQ(world.eval("rawget(_G, 'after')"), "2");
}

TEST(StrictGlobals, ARawLoggerHearsEveryReport) {
    ScriptWorld world;
    ASSERT_EQ(world.run("rawset(_G, 'reports', {})\n"
                        "rawset(_G, 'ZrLogLuaError', function(name, line, message)\n"
                        "    reports[#reports + 1] = name .. ':' .. line\n"
                        "end)"),
              "");
    ASSERT_EQ(world.run(kStrictMode), "");
    runFailingOperations(world);
    EXPECT_EQ(world.eval("table.concat(reports, ',')"),
              "executeString:232,executeZrLuaActionFunc:770,"
              "executeLuaFuncsApplicationEnterBackground:963,executeZrNumToStrFunction:704,"
              "executeZrFunctionWithLuaEvent:653,unRegisterZrFunction:0,"
              "unRegisterZrFunctionTarget:0,unRegisterLuaEvent:0");
}

TEST(StrictGlobals, ALoggerThatRaisesUnderStrictModeIsContained) {
    ScriptWorld world;
    ASSERT_EQ(world.run("rawset(_G, 'ZrLogLuaError', function() return undeclaredName end)"), "");
    ASSERT_EQ(world.run(kStrictMode), "");
    EXPECT_EQ(world.host->executeString("error('first')"), 1);
    EXPECT_EQ(lua_gettop(world.L), 0);
}

}  // namespace
