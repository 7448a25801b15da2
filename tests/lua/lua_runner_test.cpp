// Runs every tests/lua/*_test.lua inside the real script host and binding. Each file defines
// cases with test(name, body) on top of support/prelude.lua (the script-side registries a game
// defines); the native table "zrtest" below reaches the host operations and the engine's clock.
#include <gtest/gtest.h>
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/AESCrypt.h"
#include "app/AppInformation.h"
#include "engine/EngineAccelerometer.h"
#include "engine/EngineActionManager.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineNode.h"
#include "engine/EngineObject.h"
#include "engine/EngineTouchDispatcher.h"
#include "script/LuaErrorReport.h"
#include "script/ScriptHost.h"
#include "script/ScriptTestSupport.h"
#include "script/ZrLuaHandles.h"

namespace {

// The natives are plain C functions without upvalues, so they reach the current world through
// these globals. Run sets both before a script executes and clears gHost at the end.
ScriptHost* gHost = nullptr;
std::string gRoot;

struct Alert {
    std::string title, text;
};
struct Post {
    std::string url;
    std::vector<std::pair<std::string, std::string>> fields;
};
// Filled by the callbacks that captureReports installs and read back by alerts() and posts(). They
// outlive a single test, which is why captureReports empties them first.
std::vector<Alert> gAlerts;
std::vector<Post> gPosts;

// The native object behind a binding value (tolua++ keeps the pointer first in the userdata);
// null for nil and dead values.
template <typename T>
T* objectAt(lua_State* L, int index) {
    // lua_isuserdata also accepts light userdata, which has no block with a pointer in it to read,
    // so that kind is turned away before the dereference. Strings, tables and numbers fail the
    // first test.
    if (!lua_isuserdata(L, index) || lua_islightuserdata(L, index)) {
        return nullptr;
    }
    // The stored address is taken as an EngineObject and then cast down to T. Nothing checks the
    // cast at run time, so the script must pass an object that really is a T.
    void* pointer = *static_cast<void**>(lua_touserdata(L, index));
    return static_cast<T*>(static_cast<engine::EngineObject*>(pointer));
}

// Host operations must leave the stack as they found it; a test fails loudly when one does not.
struct Balance {
    lua_State* L;
    int top;
    explicit Balance(lua_State* state) : L(state), top(lua_gettop(state)) {}
    // Call this before pushing a native's results, since they would count as a change. With two
    // arguments at the start and three values now, it raises "changed the stack depth from 2 to
    // 3". luaL_error does not return, so the native ends there.
    void check(const char* what) const {
        if (lua_gettop(L) != top) {
            luaL_error(L, "%s changed the stack depth from %d to %d", what, top, lua_gettop(L));
        }
    }
};

// Lets a case decide when autoreleased objects lose the pool's reference, so it can look at what
// remains after they are gone.
int drainPool(lua_State*) {
    engine::EngineAutoreleasePool::instance()->drain();
    return 0;
}

int root(lua_State* L) {
    lua_pushstring(L, gRoot.c_str());
    return 1;
}

int addSearchPath(lua_State* L) {
    Balance b(L);
    gHost->addSearchPath(luaL_checkstring(L, 1));
    b.check("addSearchPath");
    return 0;
}

// lua_tocfunction gives null for Lua functions and for values that are not functions, so these
// come out as false rather than raising an error.
int isCustomLoader(lua_State* L) {
    lua_pushboolean(L, lua_tocfunction(L, 1) == loader_Torvish);
    return 1;
}

int executeString(lua_State* L) {
    Balance b(L);
    int result = gHost->executeString(luaL_checkstring(L, 1));
    b.check("executeString");
    // Pushed only after check(), which compares against the depth at entry. The other natives that
    // return a result keep the same order.
    lua_pushinteger(L, result);
    return 1;
}

int executeGlobalFunction(lua_State* L) {
    Balance b(L);
    int result = gHost->executeGlobalFunction(luaL_checkstring(L, 1));
    b.check("executeGlobalFunction");
    lua_pushinteger(L, result);
    return 1;
}

int executeGlobalFunctionWithString(lua_State* L) {
    Balance b(L);
    int result =
        gHost->executeGlobalFunctionWithString(luaL_checkstring(L, 1), luaL_checkstring(L, 2));
    b.check("executeGlobalFunctionWithString");
    lua_pushinteger(L, result);
    return 1;
}

int refHandler(lua_State* L) {
    lua_pushinteger(L, refFunctionHandler(L, 1));
    return 1;
}

// Takes a value of any type, so a case can hold a handler number that does not lead to a function.
// luaL_ref pops what it stores, hence the copy; nil yields LUA_REFNIL instead of a new slot.
int refAny(lua_State* L) {
    lua_pushvalue(L, 1);
    lua_pushinteger(L, luaL_ref(L, LUA_REGISTRYINDEX));
    return 1;
}

int removeLuaHandler(lua_State* L) {
    Balance b(L);
    gHost->removeLuaHandler(static_cast<int>(luaL_checkinteger(L, 1)));
    b.check("removeLuaHandler");
    return 0;
}

// callHandler(handler, ...): the caller's values go on the stack, then the handler runs.
int callHandler(lua_State* L) {
    int handler = static_cast<int>(luaL_checkinteger(L, 1));
    // The number of values after the handler: callHandler(h, a, b) has a depth of 3, so n is 2 and
    // the loop copies indices 2 and 3.
    int n = lua_gettop(L) - 1;
    // Taken before the copies are pushed, so the check holds only if executeFunctionByHandler
    // removes its n arguments from the stack.
    Balance b(L);
    for (int i = 2; i <= n + 1; ++i) {
        lua_pushvalue(L, i);
    }
    int result = gHost->executeFunctionByHandler(handler, n);
    b.check("executeFunctionByHandler");
    lua_pushinteger(L, result);
    return 1;
}

// Picks the host entry point by the name in the second argument; the payload is the third. The
// number and boolean kinds convert leniently, so a missing payload arrives as 0 or false. The
// "object" kind also needs a type name as the fourth argument.
int callHandlerWith(lua_State* L) {
    int handler = static_cast<int>(luaL_checkinteger(L, 1));
    const char* kind = luaL_checkstring(L, 2);
    Balance b(L);
    int result = 0;
    if (std::strcmp(kind, "integer") == 0) {
        result =
            gHost->executeFunctionWithIntegerData(handler, static_cast<int>(lua_tointeger(L, 3)));
    } else if (std::strcmp(kind, "float") == 0) {
        result =
            gHost->executeFunctionWithFloatData(handler, static_cast<float>(lua_tonumber(L, 3)));
    } else if (std::strcmp(kind, "boolean") == 0) {
        result = gHost->executeFunctionWithBooleanData(handler, lua_toboolean(L, 3) != 0);
    } else if (std::strcmp(kind, "object") == 0) {
        result = gHost->executeFunctionWithObject(handler, objectAt<engine::EngineObject>(L, 3),
                                                  luaL_checkstring(L, 4));
    } else if (std::strcmp(kind, "schedule") == 0) {
        result = gHost->executeSchedule(handler, static_cast<float>(lua_tonumber(L, 3)));
    } else {
        // luaL_error never returns; the return only makes the end of this branch plain to the
        // compiler.
        return luaL_error(L, "unknown kind %s", kind);
    }
    b.check(kind);
    lua_pushinteger(L, result);
    return 1;
}

// The script chooses the type name, so one object can be pushed under different types. A nil or
// dead value reaches pushObjectToScript as a null pointer.
int pushAs(lua_State* L) {
    auto* object = objectAt<engine::EngineObject>(L, 1);
    const char* type = luaL_checkstring(L, 2);
    pushObjectToScript(L, object, type);
    return 1;
}

int hasCacheEntryFor(lua_State* L) {
    // Whether tolua++'s global value cache still maps the address (a light pointer).
    void* address = lua_touserdata(L, 1);
    lua_pushstring(L, "tolua_ubox");
    // Replaces the name on the stack with the cache table, so after the address is pushed the
    // table sits at -2 for the second lookup.
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, address);
    lua_rawget(L, -2);
    lua_pushboolean(L, !lua_isnil(L, -1));
    // The table and the looked-up value are still below the boolean. Lua takes only the top value
    // as the result and drops the rest, so they need no pop.
    return 1;
}

int removeRecord(lua_State* L) {
    Balance b(L);
    gHost->removeObjectByID(static_cast<unsigned int>(luaL_checkinteger(L, 1)));
    b.check("removeObjectByID");
    return 0;
}

// A light pointer holds no reference, so a case can take the address, let the object die and then
// ask hasCacheEntryFor about it. Nil gives a null light pointer.
int addressOf(lua_State* L) {
    lua_pushlightuserdata(L, objectAt<engine::EngineObject>(L, 1));
    return 1;
}

// The common frame of the natives that call a host function with a target and a function id and
// get a yes or no. The ids are arguments 1 and 2; whatever else a call needs is read by the caller
// beforehand and captured. The lambda runs before this returns, so capturing locals by reference
// is fine.
template <typename Call>
int pairCall(lua_State* L, const char* what, Call call) {
    int target = static_cast<int>(luaL_checkinteger(L, 1));
    int function = static_cast<int>(luaL_checkinteger(L, 2));
    Balance b(L);
    bool ok = call(target, function);
    b.check(what);
    lua_pushboolean(L, ok);
    return 1;
}

int actionFunc(lua_State* L) {
    return pairCall(L, "executeZrLuaActionFunc",
                    [](int t, int f) { return gHost->executeZrLuaActionFunc(t, f); });
}

int actionFuncWithString(lua_State* L) {
    std::string text = luaL_checkstring(L, 3);
    return pairCall(L, "executeZrLuaActionFuncWithString", [&](int t, int f) {
        return gHost->executeZrLuaActionFuncWithString(t, f, text.c_str());
    });
}

// The object is the third argument, after the two ids. Nil is allowed and reaches the host as a
// null pointer.
int movieclipCallback(lua_State* L) {
    auto* object = objectAt<engine::EngineObject>(L, 3);
    return pairCall(L, "executeZrMovieclipCallback",
                    [&](int t, int f) { return gHost->executeZrMovieclipCallback(t, f, object); });
}

int accelerationCallback(lua_State* L) {
    auto* object = objectAt<engine::EngineObject>(L, 3);
    return pairCall(L, "executeZrAccelerationCallback", [&](int t, int f) {
        return gHost->executeZrAccelerationCallback(t, f, object);
    });
}

// A reading as the host delivers it, through the engine's accelerometer.
int accelerate(lua_State* L) {
    Balance b(L);
    engine::EngineAccelerometer::sharedAccelerometer()->onAcceleration(
        luaL_checknumber(L, 1), luaL_checknumber(L, 2), luaL_checknumber(L, 3),
        luaL_checknumber(L, 4));
    b.check("onAcceleration");
    return 0;
}

// The value is optional and counts as 0 when left out, for callbacks that have only a node to
// report.
int nodeCallback(lua_State* L) {
    auto* node = objectAt<engine::EngineNode>(L, 3);
    float value = static_cast<float>(luaL_optnumber(L, 4, 0));
    return pairCall(L, "executeNodeCallback",
                    [&](int t, int f) { return gHost->executeNodeCallback(t, f, node, value); });
}

// The element index comes third and the object fourth, after the two ids that pairCall reads.
int scrollerCallback(lua_State* L) {
    int index = static_cast<int>(luaL_checkinteger(L, 3));
    auto* object = objectAt<engine::EngineObject>(L, 4);
    return pairCall(L, "executeZrScrollerElementCallback", [&](int t, int f) {
        return gHost->executeZrScrollerElementCallback(t, f, index, object);
    });
}

// Returns two values, the host's success flag and the text. It does not go through pairCall, which
// returns the flag alone.
int numToStr(lua_State* L) {
    int target = static_cast<int>(luaL_checkinteger(L, 1));
    int function = static_cast<int>(luaL_checkinteger(L, 2));
    double value = luaL_checknumber(L, 3);
    // A marker that the case can look for: if it comes back, the host function did not write to
    // its output.
    std::string out = "<unchanged>";
    Balance b(L);
    bool ok = gHost->executeZrNumToStrFunction(target, function, value, out);
    b.check("executeZrNumToStrFunction");
    lua_pushboolean(L, ok);
    lua_pushstring(L, out.c_str());
    return 2;
}

// Returns the flag and the path, with the same marker as numToStr when the host leaves the output
// alone.
int pathByKey(lua_State* L) {
    std::string out = "<unchanged>";
    Balance b(L);
    bool ok = gHost->executeGetRealFullPathByKeyName(luaL_checkstring(L, 1), out);
    b.check("executeGetRealFullPathByKeyName");
    lua_pushboolean(L, ok);
    lua_pushstring(L, out.c_str());
    return 2;
}

int enterBackground(lua_State* L) {
    Balance b(L);
    bool ok = gHost->executeLuaFuncsApplicationEnterBackground();
    b.check("executeLuaFuncsApplicationEnterBackground");
    lua_pushboolean(L, ok);
    return 1;
}

// Returns the handler's integer result rather than a yes or no, so it reads its own ids instead of
// using pairCall. The type name in argument 4 goes along with the object.
int zrEvent(lua_State* L) {
    int target = static_cast<int>(luaL_checkinteger(L, 1));
    int function = static_cast<int>(luaL_checkinteger(L, 2));
    auto* object = objectAt<engine::EngineObject>(L, 3);
    const char* type = luaL_checkstring(L, 4);
    Balance b(L);
    int result = gHost->executeZrFunctionWithZrEvent(target, function, object, type);
    b.check("executeZrFunctionWithZrEvent");
    lua_pushinteger(L, result);
    return 1;
}

int luaEvent(lua_State* L) {
    int target = static_cast<int>(luaL_checkinteger(L, 1));
    int function = static_cast<int>(luaL_checkinteger(L, 2));
    int event = static_cast<int>(luaL_checkinteger(L, 3));
    Balance b(L);
    int result = gHost->executeZrFunctionWithLuaEvent(target, function, event);
    b.check("executeZrFunctionWithLuaEvent");
    lua_pushinteger(L, result);
    return 1;
}

// "function" and "target" select their own tables; any other kind is taken as a Lua event id.
// Unlike callHandlerWith, an unknown kind raises no error here.
int release(lua_State* L) {
    const char* kind = luaL_checkstring(L, 1);
    int id = static_cast<int>(luaL_checkinteger(L, 2));
    Balance b(L);
    int result = 0;
    if (std::strcmp(kind, "function") == 0) {
        result = gHost->unRegisterZrFunction(id);
    } else if (std::strcmp(kind, "target") == 0) {
        result = gHost->unRegisterZrFunctionTarget(id);
    } else {
        result = gHost->unRegisterLuaEvent(id);
    }
    b.check("release");
    lua_pushinteger(L, result);
    return 1;
}

int resumeActions(lua_State* L) {
    engine::EngineActionManager::sharedManager()->resumeTarget(objectAt<engine::EngineNode>(L, 1));
    return 0;
}

// Advances the shared action manager by the given time without running a frame, so a case controls
// exactly how far actions get. resumeActions is its partner for a single node's actions.
int stepActions(lua_State* L) {
    engine::EngineActionManager::sharedManager()->update(
        static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

// The bytes of an encrypted script file for the text, under the run-time script key.
int encryptScript(lua_State* L) {
    // The length is taken from Lua rather than from strlen, so text with zero bytes in it is
    // encrypted whole.
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    // The size must match the key length of 32 passed to AESEncrypt below.
    unsigned char key[32];
    AppInformation::getInstance()->generate_key(key);
    unsigned char* out = nullptr;
    int outLength = 0;
    if (!AESEncrypt(reinterpret_cast<const unsigned char*>(text), static_cast<int>(length), key, 32,
                    &out, &outLength)) {
        return luaL_error(L, "cannot encrypt");
    }
    // Pushed with its length because encrypted bytes can include zeros. Lua makes its own copy, so
    // the buffer can be freed straight after.
    lua_pushlstring(L, reinterpret_cast<const char*>(out), static_cast<size_t>(outLength));
    std::free(out);
    return 1;
}

// Empties both lists and sends later error reports into them instead of to an alert or the
// network. Calling it again within a case starts the record afresh. The callbacks stay installed
// until Run removes them.
int captureReports(lua_State*) {
    gAlerts.clear();
    gPosts.clear();
    LuaErrorReport::setAlertPresenter([](const std::string& title, const std::string& text) {
        gAlerts.push_back({title, text});
    });
    LuaErrorReport::setPoster(
        [](const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) {
            gPosts.push_back({url, fields});
        });
    return 0;
}

// Returns an array of {title, text} tables in the order the alerts came. Lua arrays start at 1, so
// gAlerts[0] becomes element 1; with no alerts the table is empty.
int alerts(lua_State* L) {
    lua_newtable(L);
    for (size_t i = 0; i < gAlerts.size(); ++i) {
        lua_newtable(L);
        lua_pushstring(L, gAlerts[i].title.c_str());
        // lua_setfield pops the value it stores, so the entry's table is on top again for the next
        // field.
        lua_setfield(L, -2, "title");
        lua_pushstring(L, gAlerts[i].text.c_str());
        lua_setfield(L, -2, "text");
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// posts() -> { {url = ..., fields = { {name, value}, ... }}, ... }
int posts(lua_State* L) {
    lua_newtable(L);
    for (size_t i = 0; i < gPosts.size(); ++i) {
        lua_newtable(L);
        lua_pushstring(L, gPosts[i].url.c_str());
        lua_setfield(L, -2, "url");
        lua_newtable(L);
        // Fields become a list of {name, value} pairs rather than a table keyed by name, which
        // keeps their order and any repeated names.
        for (size_t j = 0; j < gPosts[i].fields.size(); ++j) {
            lua_newtable(L);
            lua_pushstring(L, gPosts[i].fields[j].first.c_str());
            lua_rawseti(L, -2, 1);
            lua_pushstring(L, gPosts[i].fields[j].second.c_str());
            lua_rawseti(L, -2, 2);
            // Here the finished pair is on top and the field list below it. The store pops the
            // pair, leaving the list on top for the next pass and for the "fields" store after the
            // loop.
            lua_rawseti(L, -2, static_cast<int>(j + 1));
        }
        lua_setfield(L, -2, "fields");
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Inside a native, lua_gettop counts only that call's own arguments: stackDepth() gives 0 and
// stackDepth(a, b) gives 2.
int stackDepth(lua_State* L) {
    lua_pushinteger(L, lua_gettop(L));
    return 1;
}

// touch(phase, x, y[, id]): one report of a finger through the engine's touch dispatcher,
// phase "began", "moved", "ended" or "cancelled". Without a GL view locations are GL points.
int touch(lua_State* L) {
    const char* phase = luaL_checkstring(L, 1);
    float x = static_cast<float>(luaL_checknumber(L, 2));
    float y = static_cast<float>(luaL_checknumber(L, 3));
    // Cases with a single finger can leave the id out and get 1; to act with several fingers at
    // once, pass a different id for each.
    int id = static_cast<int>(luaL_optinteger(L, 4, 1));
    auto* touches = engine::EngineTouchDispatcher::sharedDispatcher();
    if (std::strcmp(phase, "began") == 0) {
        // The dispatcher takes arrays, so one finger is a count of 1 with the addresses of the
        // three locals.
        touches->handleTouchesBegin(1, &id, &x, &y);
    } else if (std::strcmp(phase, "moved") == 0) {
        touches->handleTouchesMove(1, &id, &x, &y);
    } else if (std::strcmp(phase, "ended") == 0) {
        touches->handleTouchesEnd(1, &id, &x, &y);
    } else if (std::strcmp(phase, "cancelled") == 0) {
        touches->handleTouchesCancel(1, &id, &x, &y);
    } else {
        return luaL_error(L, "unknown touch phase %s", phase);
    }
    return 0;
}

// frame(): one frame of the director without drawing: updates run and a new scene starts.
int frame(lua_State*) {
    engine::EngineDirector::sharedDirector()->drawScene(0);
    return 0;
}

// The names on the left are what scripts call as zrtest.name. A new native must be added before
// the null pair, where luaL_register stops reading.
const luaL_Reg kNatives[] = {
    {"drainPool", drainPool},
    {"root", root},
    {"addSearchPath", addSearchPath},
    {"isCustomLoader", isCustomLoader},
    {"executeString", executeString},
    {"executeGlobalFunction", executeGlobalFunction},
    {"executeGlobalFunctionWithString", executeGlobalFunctionWithString},
    {"refHandler", refHandler},
    {"refAny", refAny},
    {"removeLuaHandler", removeLuaHandler},
    {"callHandler", callHandler},
    {"callHandlerWith", callHandlerWith},
    {"pushAs", pushAs},
    {"hasCacheEntryFor", hasCacheEntryFor},
    {"removeRecord", removeRecord},
    {"addressOf", addressOf},
    {"actionFunc", actionFunc},
    {"actionFuncWithString", actionFuncWithString},
    {"movieclipCallback", movieclipCallback},
    {"accelerationCallback", accelerationCallback},
    {"accelerate", accelerate},
    {"nodeCallback", nodeCallback},
    {"scrollerCallback", scrollerCallback},
    {"numToStr", numToStr},
    {"pathByKey", pathByKey},
    {"enterBackground", enterBackground},
    {"zrEvent", zrEvent},
    {"luaEvent", luaEvent},
    {"release", release},
    {"resumeActions", resumeActions},
    {"stepActions", stepActions},
    {"encryptScript", encryptScript},
    {"captureReports", captureReports},
    {"alerts", alerts},
    {"posts", posts},
    {"stackDepth", stackDepth},
    {"touch", touch},
    {"frame", frame},
    {nullptr, nullptr},
};

// The case files as the build found them (tests/lua/CMakeLists.txt).
std::vector<std::string> luaTestFiles() {
    // The included text lands inside the initialiser, so it must consist of string literals
    // separated by commas.
    std::vector<std::string> files = {
#include "lua_cases.inc"
    };
    // Sorting keeps the order of the tests independent of the order in which the build listed the
    // files.
    std::sort(files.begin(), files.end());
    return files;
}

// The parameter is a case file's name without folder or ".lua"; Run adds both.
class LuaScripts : public ::testing::TestWithParam<std::string> {};

TEST_P(LuaScripts, Run) {
    // A new world is built for each case file and destroyed when the test body ends, so L and the
    // host must not be used beyond it.
    scripttest::ScriptWorld world;
    ASSERT_NE(world.host, nullptr);
    gHost = world.host;
    gRoot = world.root;
    lua_State* L = world.L;
    luaL_register(L, "zrtest", kNatives);
    // luaL_register leaves the library table on the stack. It is popped so that the depth check at
    // the end can expect 0.
    lua_pop(L, 1);

    const std::string dir = ZR_TEST_SOURCE_DIR "/lua/";
    // The prelude must run first, because the case file calls the test() it defines. Loading the
    // case file only registers its cases; runTests executes them afterwards.
    for (const std::string& file : {dir + "support/prelude.lua", dir + GetParam() + ".lua"}) {
        // A syntax error and a run-time error both leave their message on top of the stack, where
        // it is picked up for the failure text. FAIL then leaves the test, so a broken file runs
        // no cases.
        if (luaL_loadfile(L, file.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            FAIL() << file << ": " << lua_tostring(L, -1);
        }
    }
    lua_getglobal(L, "runTests");
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);

    lua_getglobal(L, "testResults");
    int count = static_cast<int>(lua_objlen(L, -1));
    // Without this, a file that registered nothing would pass unnoticed.
    EXPECT_GT(count, 0) << "no cases in " << GetParam();
    for (int i = 1; i <= count; ++i) {
        // The results table is at -1 here. Once the record is pushed, each field read puts one
        // more value above it, so the record is at -1, then -2, then -3 in the three reads.
        lua_rawgeti(L, -1, i);
        lua_getfield(L, -1, "name");
        std::string name = lua_tostring(L, -1);
        lua_getfield(L, -2, "ok");
        bool ok = lua_toboolean(L, -1) != 0;
        lua_getfield(L, -3, "message");
        // The message may be absent, as for a case that passed; it then becomes empty, since a
        // std::string cannot be built from a null pointer.
        std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        // Removes the message, the ok flag, the name and the record, which brings the results
        // table back to -1 for the next pass. The strings were copied beforehand, so they outlast
        // the pop.
        lua_pop(L, 4);
        // EXPECT rather than ASSERT, so one failed case does not hide the results of those after
        // it.
        EXPECT_TRUE(ok) << GetParam() << ": " << name << "\n" << message;
    }
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);

    // Removes the recording callbacks in case a script installed them, so that they do not carry
    // over into the next file's test.
    LuaErrorReport::setAlertPresenter(nullptr);
    LuaErrorReport::setPoster(nullptr);
    gHost = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Files, LuaScripts, ::testing::ValuesIn(luaTestFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // The file name becomes the test name. GoogleTest accepts only
                             // letters, digits and underscores there and wants the names unique,
                             // so case files must be named accordingly.
                             return info.param;
                         });

}  // namespace
