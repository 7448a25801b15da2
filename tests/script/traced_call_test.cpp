// The one form of a call under the traceback handler: the handler goes below the function for
// the call and is gone after it, whatever the outcome, and a failure is reported with its stack.
#include <gtest/gtest.h>
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>

#include <string>
#include <vector>

#include "script/LuaBoundary_private.h"
#include "script/LuaErrorReport.h"
#include "script/ScriptTestSupport.h"

namespace {

using scripttest::ScriptWorld;

// One call of the error observer, kept by value so that a test can inspect it after tracedCall has
// returned.
struct Report {
    std::string functionName;
    int line;
    std::string message;
};

// Records what the observer hears and puts a marker at stack index 1. A test pushes a function and
// its arguments above the marker, makes the call, then checks what lies from index 2 up.
class TracedCall : public ::testing::Test {
  protected:
    void SetUp() override {
        // The lambda holds this fixture's address, so TearDown has to remove it before the fixture
        // goes.
        LuaErrorReport::setObserver(
            [this](const std::string& functionName, int line, const std::string& message) {
                reports.push_back(Report{functionName, line, message});
            });
        // A value the call must leave where it is.
        lua_pushliteral(L, "below");
    }
    void TearDown() override { LuaErrorReport::setObserver(nullptr); }

    // Pushes the function a chunk returns.
    void pushChunkResult(const char* code) {
        // Loading pushes the chunk and the call replaces it with its single result, so the
        // function under test ends up on top of the stack.
        ASSERT_EQ(luaL_loadstring(L, code), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    }

    void expectBelowOnlyUnder(int results) {
        // A handler or error message left behind would raise the top above the marker plus the
        // results.
        ASSERT_EQ(lua_gettop(L), 1 + results);
        EXPECT_STREQ(lua_tostring(L, 1), "below");
    }

    ScriptWorld world;
    lua_State* L = world.L;
    std::vector<Report> reports;
};

TEST_F(TracedCall, SuccessLeavesTheResultsWhereTheFunctionWas) {
    pushChunkResult("return function(a, b) return a + b, a * b end");
    lua_pushinteger(L, 3);
    lua_pushinteger(L, 4);
    // The stack goes from marker, function, 3, 4 to marker, 7, 12: the results begin at the
    // function's old index, 2.
    ASSERT_TRUE(zrscript::tracedCall(L, 2, 2, "sum", 12));
    expectBelowOnlyUnder(2);
    EXPECT_EQ(lua_tointeger(L, 2), 7);
    EXPECT_EQ(lua_tointeger(L, 3), 12);
    EXPECT_TRUE(reports.empty());
}

TEST_F(TracedCall, AnyNumberOfResults) {
    pushChunkResult("return function() return 1, 2, 3 end");
    ASSERT_TRUE(zrscript::tracedCall(L, 0, LUA_MULTRET, "many", 1));
    expectBelowOnlyUnder(3);
    EXPECT_EQ(lua_tointeger(L, 4), 3);
}

TEST_F(TracedCall, AFailureIsReportedWithItsStackAndLeavesNothing) {
    pushChunkResult(
        "return function(x) local function inner() error('broke ' .. x) end inner() end");
    lua_pushliteral(L, "here");
    // One result is asked for, yet a failed call leaves no slot for it, not even a nil.
    EXPECT_FALSE(zrscript::tracedCall(L, 1, 1, "failing", 42));
    expectBelowOnlyUnder(0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].functionName, "failing");
    EXPECT_EQ(reports[0].line, 42);
    const std::string& message = reports[0].message;
    EXPECT_NE(message.find("broke here"), std::string::npos) << message;
    EXPECT_NE(message.find("\n====================\n\n"), std::string::npos) << message;
    // The inner function can be named only because the handler runs before the failed call's stack
    // is unwound.
    EXPECT_NE(message.find("inner@"), std::string::npos) << message;
}

TEST_F(TracedCall, ANonFunctionIsARunError) {
    // Calling nil fails inside the protected call as a runtime error, so the handler still runs
    // and adds its separator.
    lua_pushnil(L);
    lua_pushinteger(L, 1);
    EXPECT_FALSE(zrscript::tracedCall(L, 1, 1, "missing", 7));
    expectBelowOnlyUnder(0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].line, 7);
    EXPECT_NE(reports[0].message.find("===================="), std::string::npos);
}

}  // namespace
