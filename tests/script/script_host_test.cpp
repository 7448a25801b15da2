// The script host seen from native code: start-up, stack discipline of every operation, the
// push operations, touches, object records and the native callback holders.
#include <gtest/gtest.h>
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
#include <lua5.1/lualib.h>

#include <string>
#include <vector>

#include "app/ZrJavaHost.h"
#include "engine/EngineArray.h"
#include "engine/EngineDirector.h"
#include "engine/EngineNode.h"
#include "engine/EngineScriptValue.h"
#include "engine/EngineTouch.h"
#include "script/FuncCallFuncDelegate.h"
#include "script/LuaBoundary_private.h"
#include "script/ScriptTestSupport.h"
#include "script/ZrCalLuaFunc.h"
#include "script/ZrLuaFunctionDelegate.h"
#include "script/ZrLuaHandles.h"
#include "support/ProgramRun.h"

namespace {

using scripttest::ScriptWorld;

const char* const kRegistries = R"(
released = {}
local n = 0
function registerZrLuaFunction(f) n = n + 1 return n end
function registerZrLuaFunctionTarget(t) n = n + 1 return n end
function registerZrLuaEvent(v) n = n + 1 return n end
function unRegisterZrLuaFunction(id) released[#released + 1] = 'f' .. id return 0 end
function unRegisterZrLuaFunctionTarget(id) released[#released + 1] = 't' .. id return 0 end
function unRegisterZrLuaEvent(id) released[#released + 1] = 'e' .. id return 0 end
reports = {}
function ZrLogLuaError(name, line, message) reports[#reports + 1] = name .. ':' .. line end
)";

TEST(ScriptHostInit, LoadersModulesAndRecordTables) {
    ScriptWorld world;
    ASSERT_NE(world.L, nullptr);
    lua_State* L = world.L;

    // Lua's own second searcher (the file searcher) moved to position 3.
    lua_State* plain = luaL_newstate();
    // A state with nothing but the standard libraries supplies the reference value, whose loaders
    // table still has Lua's own order.
    luaL_openlibs(plain);
    lua_getglobal(plain, "package");
    lua_getfield(plain, -1, "loaders");
    lua_rawgeti(plain, -1, 2);
    // The result is the address of a C function, not memory owned by the state, so it stays
    // comparable after lua_close.
    lua_CFunction fileSearcher = lua_tocfunction(plain, -1);
    lua_close(plain);

    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_rawgeti(L, -1, 2);
    EXPECT_EQ(lua_tocfunction(L, -1), loader_Torvish);
    // With the first loader still on the stack, the loaders table has moved from -1 to -2.
    lua_rawgeti(L, -2, 3);
    EXPECT_EQ(lua_tocfunction(L, -1), fileSearcher);
    // Drops the package table, the loaders table and both functions, so the depth check at the end
    // measures only the eval calls.
    lua_settop(L, 0);

    EXPECT_EQ(world.eval("type(cjson.encode)"), "function");
    EXPECT_EQ(world.eval("type(sqlite3.open_memory)"), "function");
    EXPECT_EQ(world.eval("type(debug.getregistry().refid_ptr_mapping)"), "table");
    EXPECT_EQ(world.eval("type(debug.getregistry().refid_type_mapping)"), "table");
    EXPECT_EQ(world.eval("type(EngineNode)"), "table");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(ScriptHostInit, NullLoaderIsIgnored) {
    ScriptWorld world;
    world.host->addLuaLoader(nullptr);
    // Lua 5.1 starts with four loaders and the host inserts one, which makes five; a null loader
    // must not add a sixth.
    EXPECT_EQ(world.eval("#package.loaders"), "5");
}

// Every operation but the two chunk runners leaves the stack as found, on each outcome.
TEST(ScriptHostStack, EveryOperationKeepsTheStackOnEveryOutcome) {
    ScriptWorld world;
    ScriptHost* host = world.host;
    lua_State* L = world.L;
    ASSERT_EQ(world.run(kRegistries), "");
    // A value below all calls gives a base depth of 1, so an operation that empties the whole
    // stack is noticed as well as one that leaves something behind.
    lua_pushstring(L, "sentinel");
    const int top = lua_gettop(L);
    std::string out;
    engine::EngineNode* node = engine::EngineNode::node();

    // Nothing defined: every script global is missing.
    host->executeGlobalFunction("missing");
    host->executeGlobalFunctionWithString("missing", "x");
    // No function was ever referenced under 12345, so the handler operations find nothing to call.
    // Return values are not checked in this batch, only the depth after it.
    host->executeFunctionByHandler(12345, 0);
    host->executeFunctionWithIntegerData(12345, 1);
    host->executeFunctionWithFloatData(12345, 1);
    host->executeFunctionWithBooleanData(12345, true);
    host->executeFunctionWithObject(12345, node, "EngineNode");
    host->executeSchedule(12345, 0.1f);
    host->executeZrFunctionWithZrEvent(1000, 1, node, "EngineNode");
    host->executeZrFunctionWithLuaEvent(1000, 1, 1);
    host->executeZrNumToStrFunction(1000, 1, 1.0, out);
    host->executeGetRealFullPathByKeyName("k", out);
    host->executeZrLuaActionFunc(1000, 1);
    host->executeZrLuaActionFuncWithString(1000, 1, "s");
    host->executeZrMovieclipCallback(1000, 1, node);
    host->executeZrAccelerationCallback(1000, 1, nullptr);
    host->executeNodeCallback(1000, 1, node, 0.5f);
    host->executeZrScrollerElementCallback(1000, 1, 2, node);
    host->executeLuaFuncsApplicationEnterBackground();
    host->addSearchPath("/tmp/somewhere");
    host->removeLuaHandler(12345);
    host->removeObjectByID(987654);
    EXPECT_EQ(lua_gettop(L), top);

    // Everything defined and failing.
    ASSERT_EQ(world.run(R"(
        local function boom() error('boom') end
        failing = boom
        commonFuncCallForTolua = boom
        dispatchZrLuaFunctionZrEvent = boom
        dispatchZrLuaFunctionLuaEvent = boom
        zrNumToStrConvertFunc = boom
        zrGetRealFullPathByKeyName = boom
        calledWhenApplicationDidEnterBackground = boom
        unRegisterZrLuaFunction = boom
        failingRef = boom
    )"),
              "");
    lua_getglobal(L, "failingRef");
    // refFunctionHandler leaves the function on the stack, hence the pop that follows. The handle
    // keeps working until removeLuaHandler is called with it.
    int handler = refFunctionHandler(L, -1);
    lua_pop(L, 1);
    EXPECT_EQ(host->executeGlobalFunction("failing"), 0);
    EXPECT_EQ(host->executeGlobalFunctionWithString("failing", "x"), 0);
    // The two arguments are pushed before the call and belong to it: executeFunctionByHandler must
    // consume them even when the function fails, or the depth would end at top + 2.
    lua_pushinteger(L, 1);
    lua_pushinteger(L, 2);
    EXPECT_EQ(host->executeFunctionByHandler(handler, 2), 0);
    EXPECT_EQ(host->executeFunctionWithObject(handler, node, "EngineNode"), 0);
    EXPECT_EQ(host->executeZrFunctionWithZrEvent(1000, 1, node, "EngineNode"), 0);
    EXPECT_EQ(host->executeZrFunctionWithLuaEvent(1000, 1, 1), 0);
    EXPECT_FALSE(host->executeZrNumToStrFunction(1000, 1, 1.0, out));
    EXPECT_FALSE(host->executeGetRealFullPathByKeyName("k", out));
    EXPECT_FALSE(host->executeZrLuaActionFunc(1000, 1));
    EXPECT_FALSE(host->executeNodeCallback(1000, 1, node, 1));
    EXPECT_FALSE(host->executeLuaFuncsApplicationEnterBackground());
    // The chunk above replaced the recording unRegisterZrLuaFunction with boom, so this release
    // fails inside the script and comes back as 0.
    EXPECT_EQ(host->unRegisterZrFunction(3), 0);
    EXPECT_EQ(lua_gettop(L), top);
    host->removeLuaHandler(handler);

    // The chunk runners pop their error and drop the chunk's results.
    EXPECT_EQ(host->executeString("return 1, 2, 3"), 0);
    // A runtime error and a syntax error give the same result, 1; 0 means that the chunk was
    // loaded and ran to its end.
    EXPECT_EQ(host->executeString("error('x')"), 1);
    EXPECT_EQ(host->executeString("syntax error here"), 1);
    EXPECT_EQ(host->executeScriptFile("/no/such/file.lua"), 1);
    EXPECT_EQ(lua_gettop(L), top);
    // The last failure above was the missing file, so the newest report must carry that
    // operation's name and the line number the host passes with it, 247.
    EXPECT_EQ(world.eval("reports[#reports]"), "executeScriptFile:247");
}

// The guard is on in the test build (which defines NDEBUG) and names the operation it guards.
const int kUnbalancedGuardLine = __LINE__ + 2;
void leavesOneValueBehind(lua_State* L) {
    zrscript::LuaStackGuard guard(L);
    // The extra nil makes the depth 1 when the guard goes out of scope, where it expects 0. The
    // guard has to stay exactly two lines below kUnbalancedGuardLine, since the expected message
    // is built from that constant; even a comment put between them breaks the test.
    lua_pushnil(L);
}

TEST(ScriptHostStackDeathTest, AnUnbalancedOperationAbortsWithItsFunctionAndLine) {
    // The threadsafe style re-runs the program for the death; where it cannot (an emulator that
    // does not follow an exec), the child forked without exec dies just as well.
    GTEST_FLAG_SET(death_test_style,
                   zrtest::programsCanExecBuiltPrograms() ? "threadsafe" : "fast");
    lua_State* L = luaL_newstate();
    // EXPECT_DEATH matches this text as a regular expression, so the parentheses of the message
    // are escaped.
    std::string expected = "stack guard of leavesOneValueBehind \\(line " +
                           std::to_string(kUnbalancedGuardLine) + "\\): depth 1, expected 0";
    EXPECT_DEATH(leavesOneValueBehind(L), expected);
    {
        // The second argument is the growth the guard allows: one value is pushed, so leaving the
        // block does not abort.
        zrscript::LuaStackGuard balanced(L, 1);
        lua_pushnil(L);
    }
    // The death happened in a child process and left this state untouched, so the only value here
    // is the nil from the block above; the guard checks the depth and does not restore it.
    EXPECT_EQ(lua_gettop(L), 1);
    lua_close(L);
}

// Nothing is removed between the pushes, so the results count up from 1 to 8. A push that added no
// value, or more than one, would shift all later numbers.
TEST(ScriptHostStack, PushOperationsReturnTheNewDepth) {
    ScriptWorld world;
    ScriptHost* host = world.host;
    lua_State* L = world.L;
    EXPECT_EQ(host->pushIntegerToLuaStack(4), 1);
    EXPECT_EQ(host->pushFloatToLuaStack(5), 2);
    EXPECT_EQ(host->pushBooleanToLuaStack(1), 3);
    EXPECT_EQ(host->pushStringToLuaStack("s"), 4);
    // A null object still takes a slot, as nil, so callers can count their arguments without
    // looking at the values.
    EXPECT_EQ(host->pushObjectToLuaStack(nullptr, "EngineNode"), 5);
    EXPECT_TRUE(lua_isnil(L, -1));
    using Value = engine::EngineScriptValue;
    Value::Dict dict{{"a", Value::fromInt(1)}, {"b", Value::fromString("two")}};
    EXPECT_EQ(host->pushTableDictToLuaStack(dict), 6);
    lua_getfield(L, -1, "b");
    EXPECT_STREQ(lua_tostring(L, -1), "two");
    // The looked-up field has to go again, or the array push below would return 8 instead of 7.
    lua_pop(L, 1);
    Value::Array array{Value::fromBool(true), Value::fromFloat(2.5f)};
    EXPECT_EQ(host->pushTableArrayToLuaStack(array), 7);
    EXPECT_EQ(static_cast<int>(lua_objlen(L, -1)), 2);
    EXPECT_EQ(host->pushValueToLuaStack(Value::fromDict(dict)), 8);
    // Clears the whole stack, whoever pushed the values, so it must not be called while other code
    // still has values there.
    host->cleanLuaStack();
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(host->getLuaState(), L);
}

TEST(ScriptHostStack, ExecuteScriptFileRunsAFile) {
    ScriptWorld world;
    // The file goes into the folder set as package root, and is then run by its bare name. Its
    // return value must not stay on the stack.
    scripttest::writeFile(world.root + "/package/boot.lua", "bootValue = 5 return 'ignored'");
    EXPECT_EQ(world.host->executeScriptFile("boot.lua"), 0);
    EXPECT_EQ(world.eval("bootValue"), "5");
    EXPECT_EQ(lua_gettop(world.L), 0);
}

TEST(ScriptHostTouches, HandlersGetTypeAndGlLocations) {
    ScriptWorld world;
    // The handlers return 2 and true to show both conversions: a number comes back as itself and
    // true as 1.
    ASSERT_EQ(world.run("function onTouch(...) got = {...} return 2 end "
                        "function onTouches(kind, list) got = {kind, #list, list[1], list[4]} "
                        "return true end"),
              "");
    lua_getglobal(world.L, "onTouch");
    int one = refFunctionHandler(world.L, -1);
    lua_getglobal(world.L, "onTouches");
    int many = refFunctionHandler(world.L, -1);
    lua_settop(world.L, 0);

    // Made with new, so the test owns a reference to each touch and gives it up at the end.
    auto* first = new engine::EngineTouch();
    first->setTouchInfo(0, 10, 20);
    auto* second = new engine::EngineTouch();
    second->setTouchInfo(1, 30, 40);
    // The expected coordinates come from getLocation rather than from the raw 10 and 20, because
    // scripts receive the converted location.
    engine::EnginePoint gl = first->getLocation();
    EXPECT_EQ(world.host->executeTouchEvent(one, 3, first), 2);
    EXPECT_EQ(world.eval("got[1]"), "3");
    // The cast gives text such as 10, as Lua prints a whole number; std::to_string of a float
    // would give 10.000000.
    EXPECT_EQ(world.eval("got[2]"), std::to_string(static_cast<int>(gl.x)));
    EXPECT_EQ(world.eval("got[3]"), std::to_string(static_cast<int>(gl.y)));

    engine::EngineArray* touches = engine::EngineArray::create();
    touches->addObject(first);
    touches->addObject(second);
    EXPECT_EQ(world.host->executeTouchesEvent(many, 4, touches), 1);
    // The first 4 is the event type passed in, the second the list length: two touches with an x
    // and a y each. The list is flat, so list[4] is the y of the second touch.
    EXPECT_EQ(world.eval("got[1] .. ',' .. got[2]"), "4,4");
    EXPECT_EQ(world.eval("got[4]"), std::to_string(static_cast<int>(second->getLocation().y)));
    first->release();
    second->release();
    world.host->removeLuaHandler(one);
    world.host->removeLuaHandler(many);
    EXPECT_EQ(lua_gettop(world.L), 0);
}

TEST(ObjectRecords, ARecordWithoutTypeEntryIsLoggedAndLeftAlone) {
    ScriptWorld world;
    lua_State* L = world.L;
    engine::EngineNode* node = engine::EngineNode::node();
    pushObjectToScript(L, node, "EngineNode");
    lua_setglobal(L, "held");
    const int id = static_cast<int>(node->scriptRecordId);
    ASSERT_NE(id, 0);
    // Removes only the type half of the record; the pointer half stays for removeObjectRecord to
    // find.
    ASSERT_EQ(world.run("debug.getregistry().refid_type_mapping[" + std::to_string(id) + "] = nil"),
              "");
    removeObjectRecord(L, static_cast<unsigned int>(id));
    EXPECT_EQ(world.eval("debug.getregistry().refid_ptr_mapping[" + std::to_string(id) + "]"),
              "nil");
    // The script value was not touched: it still reaches the object.
    EXPECT_EQ(world.run("held:setTag(9)"), "");
    EXPECT_EQ(node->getTag(), 9);
    ASSERT_EQ(world.run("held = nil"), "");
}

TEST(ObjectRecords, AnObjectDestroyedAfterItsHostReachesNoScript) {
    engine::EngineNode* survivor = nullptr;
    {
        ScriptWorld world;
        survivor = engine::EngineNode::node();
        // The world's destructor drains the autorelease pool, so without this reference the node
        // would be destroyed before its host.
        survivor->retain();
        pushObjectToScript(world.L, survivor, "EngineNode");
        lua_pop(world.L, 1);
    }
    // Destroying an object whose record's host is gone reaches no script state.
    survivor->release();
    // There is no state left to inspect; getting here without a crash is the result.
    SUCCEED();
}

TEST(LuaFunctionDelegate, ReleasesTargetThenFunctionOnlyWithAFunction) {
    ScriptWorld world;
    ASSERT_EQ(world.run(kRegistries), "");
    // Expected releases: (7, 8) gives t7 and f8; (1000, 9) gives only f9, since 1000 is not
    // released as a target; (5, 0) gives nothing, because without a function the target is not
    // released either.
    velk::ZrLuaFunctionDelegate::create(7, 8);
    velk::ZrLuaFunctionDelegate::create(1000, 9);
    velk::ZrLuaFunctionDelegate::create(5, 0);
    // The delegates from create belong to the pool, and their destructors, which do the releasing,
    // run at this drain.
    engine::EngineAutoreleasePool::instance()->drain();
    EXPECT_EQ(world.eval("table.concat(released, ',')"), "t7,f8,f9");

    auto* held = new velk::ZrLuaFunctionDelegate(3, 4);
    // Deleting directly shows that the release comes from the destructor and needs no drain.
    delete held;
    EXPECT_EQ(world.eval("table.concat(released, ',')"), "t7,f8,f9,t3,f4");
}

TEST(LuaFunctionDelegate, WithoutAHostNothingIsCalled) {
    // No ScriptWorld here: any engine still registered is removed, so creating, executing and
    // destroying all run without a host.
    engine::EngineScriptEngineManager::sharedManager()->removeScriptEngine();
    velk::ZrLuaFunctionDelegate::create(7, 8);
    velk::ZrCalLuaFunc* action = velk::ZrCalLuaFunc::actionWithLuaFunc(1000, 1);
    ASSERT_NE(action, nullptr);
    action->execute();
    engine::EngineAutoreleasePool::instance()->drain();
}

TEST(LuaFunctionDelegate, ADrainWhoseReleaseAndLoggerBothFailIsContained) {
    ScriptWorld world;
    ASSERT_EQ(world.run(std::string(kRegistries) +
                        "unRegisterZrLuaFunction = function() error('no') end "
                        "ZrLogLuaError = function() error('logger down too') end"),
              "");
    for (int i = 0; i < 3; ++i) {
        // The function ids run from 1 to 3, because an action with function 0 would have nothing
        // to release and would not reach the failing script.
        velk::ZrCalLuaFunc::actionWithLuaFunc(1000, i + 1);
    }
    engine::EngineAutoreleasePool::instance()->drain();
    EXPECT_EQ(lua_gettop(world.L), 0);
}

class AlertRecorder : public ZrJavaHost {
  public:
    std::string getUUID() override { return "id"; }
    std::string doPlatformAction(const std::string&) override { return "FAIL"; }
    void showProgress(int) override {}
    void alert(const char* title, const char* message) override {
        // Title and message are joined with a bar, so one comparison covers both.
        alerts.push_back(std::string(title) + "|" + message);
    }
    void alertWithOneButton(const char*, const char*, const char*, int) override {}
    void alertWithTwoButton(const char*, const char*, const char*, int, const char*, int) override {
    }
    void showInputBox(const InputBox&) override {}
    std::vector<std::string> alerts;
};

TEST(ErrorAlert, GoesToTheHostsAlertWithTheOperationAsTitle) {
    ScriptWorld world;
    AlertRecorder recorder;
    // The recorder is a local and is registered by address, so the instance must be set back to
    // null before the test ends.
    ZrJavaHost::setInstance(&recorder);
    AppInformation::getInstance()->enable_lua_error_alert = true;
    // Level 0 keeps Lua from putting a source position before the message, so the alert text can
    // be compared exactly.
    world.host->executeString("error('seen by the player', 0)");
    // The flag is read at each error, so switching it off silences the next one without a new
    // host.
    AppInformation::getInstance()->enable_lua_error_alert = false;
    world.host->executeString("error('not shown', 0)");
    ZrJavaHost::setInstance(nullptr);
    // An ASSERT, so that the element access below is not reached with an empty list.
    ASSERT_EQ(recorder.alerts.size(), 1u);
    EXPECT_EQ(recorder.alerts[0], "executeString|seen by the player");
}

class Counter : public engine::EngineObject {
  public:
    void bump() { ++calls; }
    void bumpNode(engine::EngineNode* node) { lastNode = node, ++calls; }
    void bumpObject(engine::EngineObject* object) { lastObject = object, ++calls; }
    int calls = 0;
    engine::EngineNode* lastNode = nullptr;
    engine::EngineObject* lastObject = nullptr;
};

TEST(CallbackHolders, CallTheirMemberAndHoldTheObject) {
    auto* counter = new Counter();
    {
        auto* plain = new FuncCallFuncDelegate(
            counter, static_cast<engine::EngineSelectorCallFunc>(&Counter::bump));
        auto* withNode = new FuncCallFuncNDelegate(
            counter, static_cast<engine::EngineSelectorCallFuncN>(&Counter::bumpNode));
        auto* withObject = new FuncCallFuncODelegate(
            counter, static_cast<engine::EngineSelectorCallFuncO>(&Counter::bumpObject));
        // One reference from new and one from each of the three holders.
        EXPECT_EQ(counter->retainCount(), 4u);
        engine::EngineNode* node = engine::EngineNode::node();
        plain->doCallback();
        // Called through its base type, the holder must still reach bumpNode.
        CallFuncNDelegateOb* asBase = withNode;
        asBase->doCallback(node);
        withObject->doCallback(node);
        EXPECT_EQ(counter->calls, 3);
        EXPECT_EQ(counter->lastNode, node);
        EXPECT_EQ(counter->lastObject, node);
        plain->release();
        withNode->release();
        withObject->release();
    }
    // Each holder gave its reference back when it was destroyed, so 4 has gone down to the test's
    // own 1.
    EXPECT_EQ(counter->retainCount(), 1u);
    counter->release();

    // A holder without an object calls nothing.
    FuncCallFuncDelegate::create(nullptr, nullptr)->doCallback();
    FuncCallFuncNDelegate::create(nullptr, nullptr)->doCallback(nullptr);
    FuncCallFuncODelegate::create(nullptr, nullptr)->doCallback(nullptr);
}

}  // namespace
