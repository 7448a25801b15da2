// One handle-pair callback through the script host (a movie-clip frame callback:
// commonFuncCallForTolua looks the function up and calls it with the clip) against a bare
// lua_pcall of the same script function with the same argument, timed in the same run. The
// "ratio" counter is host time over bare time.
#include <benchmark/benchmark.h>
#include <lua5.1/lua.h>

#include <chrono>
#include <cstdio>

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
    constexpr int kBatch = 1000;

    using Clock = std::chrono::steady_clock;
    Clock::duration hostTime{}, bareTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(host->executeZrMovieclipCallback(1000, function, clip));
        }
        auto middle = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            int top = lua_gettop(L);
            lua_getfield(L, LUA_GLOBALSINDEX, "onFrame");
            pushObjectToScript(L, clip, "ZrMovieClip");
            benchmark::DoNotOptimize(lua_pcall(L, 1, 1, 0));
            lua_settop(L, top);
        }
        auto end = Clock::now();
        hostTime += middle - start;
        bareTime += end - middle;
    }
    const double calls = static_cast<double>(state.iterations()) * kBatch;
    const double hostNs = std::chrono::duration<double, std::nano>(hostTime).count() / calls;
    const double bareNs = std::chrono::duration<double, std::nano>(bareTime).count() / calls;
    state.counters["host_ns"] = hostNs;
    state.counters["bare_ns"] = bareNs;
    state.counters["ratio"] = bareNs > 0 ? hostNs / bareNs : 0;

    clip->release();
    engine::EngineScriptEngineManager::sharedManager()->removeScriptEngine();
    engine::EngineAutoreleasePool::instance()->drain();
}
BENCHMARK(BM_HandlePairCallbackVersusBarePcall);

}  // namespace

BENCHMARK_MAIN();
