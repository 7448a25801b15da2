// One handle-pair callback through the script host (a movie-clip frame callback:
// commonFuncCallForTolua looks the function up and calls it with the clip) against the least a
// binding does for the same call: the script function, the clip pushed by a plain
// tolua_pushusertype, and lua_pcall; both timed in the same iterations. "dispatcher_us" times
// the same plain push and call through the script's commonFuncCallForTolua, which the
// callback must go through: the part of the ratio that the native side does not decide.
#include <benchmark/benchmark.h>
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
#include <tolua++.h>

#include <chrono>
#include <cstdio>

#include "BenchReport.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineNode.h"
#include "engine/EngineScriptEngineManager.h"
#include "script/ScriptHost.h"
#include "script/ZrLuaHandles.h"

namespace {

// What a game defines: the registries and the dispatcher, plus the frame callback itself.
const char* const kScript = R"(
local functions, targets = {}, {}
function registerZrLuaFunction(f) functions[#functions + 1] = f return #functions end
function registerZrLuaFunctionTarget(t) targets[#targets + 1] = t return #targets end
function unRegisterZrLuaFunction(id) return 0 end
function unRegisterZrLuaFunctionTarget(id) return 0 end
function commonFuncCallForTolua(target, func, ...)
    local f = functions[func]
    if target == 1000 then f(...) else f(targets[target], ...) end
    return 1
end
frames = 0
function onFrame(clip) frames = frames + 1 return 1 end
registerZrLuaFunction(onFrame)
)";

void BM_HandlePairCallbackVersusBarePcall(benchmark::State& state) {
    ScriptHost* host = ScriptHost::create();
    if (host == nullptr) {
        state.SkipWithError("no script host");
        return;
    }
    engine::EngineScriptEngineManager::sharedManager()->setScriptEngine(host);
    host->executeString(kScript);
    lua_State* L = host->getLuaState();
    engine::EngineNode* clip = engine::EngineNode::node();
    clip->retain();
    const int function = 1;
    // The type the host pushes a clip under: its own when the binding has it, else the base
    // object's.
    luaL_getmetatable(L, "ZrMovieClip");
    const char* const type = lua_istable(L, -1) ? "ZrMovieClip" : "EngineObject";
    lua_pop(L, 1);
    constexpr int kBatch = 1000;

    using Clock = std::chrono::steady_clock;
    Clock::duration hostTime{}, bareTime{}, dispatcherTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(host->executeZrMovieclipCallback(1000, function, clip));
        }
        auto middle = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            int top = lua_gettop(L);
            lua_getfield(L, LUA_GLOBALSINDEX, "onFrame");
            tolua_pushusertype(L, clip, type);
            benchmark::DoNotOptimize(lua_pcall(L, 1, 1, 0));
            lua_settop(L, top);
        }
        auto end = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            int top = lua_gettop(L);
            lua_getfield(L, LUA_GLOBALSINDEX, "commonFuncCallForTolua");
            lua_pushinteger(L, 1000);
            lua_pushinteger(L, function);
            tolua_pushusertype(L, clip, type);
            benchmark::DoNotOptimize(lua_pcall(L, 3, 1, 0));
            lua_settop(L, top);
        }
        dispatcherTime += Clock::now() - end;
        hostTime += middle - start;
        bareTime += end - middle;
    }
    state.counters["dispatcher_us"] =
        std::chrono::duration<double, std::micro>(dispatcherTime).count() /
        (static_cast<double>(state.iterations()) * kBatch);
    zrbench::setComparison(state, std::chrono::duration<double>(hostTime).count(),
                           std::chrono::duration<double>(bareTime).count(), kBatch, 1.3);

    clip->release();
    engine::EngineScriptEngineManager::sharedManager()->removeScriptEngine();
    engine::EngineAutoreleasePool::instance()->drain();
}
BENCHMARK(BM_HandlePairCallbackVersusBarePcall);

}  // namespace

int main(int argc, char** argv) {
    if (!zrbench::initialize(argc, argv)) {
        return 1;
    }
    zrbench::runAndSummarize();
    return 0;
}
