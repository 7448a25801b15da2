/*
 * Checks how the engine layer talks to a script engine, using one that runs no scripts and only
 * notes some of the calls it receives. The fixture registers it with the shared manager and gives
 * up its own reference, so the manager alone decides how long it lives. The tests then destroy
 * objects or tick the shared scheduler and look at what was recorded. Each test starts with a
 * fresh engine and empty records.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineNode.h"
#include "engine/EngineScheduler.h"
#include "engine/EngineScriptEngineManager.h"

using namespace engine;

namespace {

// The smallest script engine: it records what the engine layer asks of it.
class RecordingScriptEngine : public EngineScriptEngineProtocol {
  public:
    // Ids passed to removeObjectByID, in the order of the calls.
    std::vector<unsigned int> removedRecords;
    // One pair for each call of executeSchedule: the handler and the time it was given.
    std::vector<std::pair<int, float>> schedules;
    // Points to a flag outside the object, because the object cannot be asked about its own
    // destruction afterwards. Null means nobody wants to know.
    bool* destroyed = nullptr;
    ~RecordingScriptEngine() override {
        if (destroyed != nullptr) {
            *destroyed = true;
        }
    }

    // There is no Lua state behind this engine. The overrides from here on do nothing and return
    // null or 0, apart from the two that record.
    lua_State* getLuaState() override { return nullptr; }
    void removeObjectByID(unsigned int id) override { removedRecords.push_back(id); }
    void removeLuaHandler(int) override {}
    void addSearchPath(const char*) override {}
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    int executeGlobalFunctionWithString(const char*, const char*) override { return 0; }
    int executeFunctionByHandler(int, int) override { return 0; }
    int executeFunctionWithIntegerData(int, int) override { return 0; }
    int executeFunctionWithFloatData(int, float) override { return 0; }
    int executeFunctionWithBooleanData(int, bool) override { return 0; }
    int executeFunctionWithObject(int, EngineObject*, const char*) override { return 0; }
    int pushIntegerToLuaStack(int) override { return 0; }
    int pushFloatToLuaStack(int) override { return 0; }
    int pushBooleanToLuaStack(int) override { return 0; }
    int pushStringToLuaStack(const char*) override { return 0; }
    int pushObjectToLuaStack(EngineObject*, const char*) override { return 0; }
    int pushValueToLuaStack(const EngineScriptValue&) override { return 0; }
    int pushTableDictToLuaStack(const EngineScriptValue::Dict&) override { return 0; }
    int pushTableArrayToLuaStack(const EngineScriptValue::Array&) override { return 0; }
    void cleanLuaStack() override {}
    int executeTouchEvent(int, int, EngineTouch*) override { return 0; }
    int executeTouchesEvent(int, int, EngineArray*) override { return 0; }
    int executeSchedule(int handler, float dt) override {
        schedules.emplace_back(handler, dt);
        return 0;
    }
};

class ScriptEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        script = new RecordingScriptEngine();
        script->destroyed = &destroyed;
        EngineScriptEngineManager::sharedManager()->setScriptEngine(script);
        // The count goes from 1 at new to 2 with the registry and back to 1 here. From now on
        // script is only a borrowed pointer, valid as long as the registry keeps the engine.
        script->release();  // the registry holds the only reference now
    }
    // Also runs after the test that has already removed the engine, so removing from an empty
    // registry has to be harmless. The flag is still alive here when the destructor writes to it.
    void TearDown() override { EngineScriptEngineManager::sharedManager()->removeScriptEngine(); }
    RecordingScriptEngine* script = nullptr;
    bool destroyed = false;
};

}  // namespace

TEST_F(ScriptEngineTest, RegistryRetainsTheEngineUntilReplaced) {
    EXPECT_EQ(script->retainCount(), 1u);
    EXPECT_EQ(EngineScriptEngineManager::sharedManager()->getScriptEngine(), script);
    EngineScriptEngineManager::sharedManager()->removeScriptEngine();
    // Read from the fixture's flag, as script must not be dereferenced after the removal.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(EngineScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
}

TEST_F(ScriptEngineTest, DestroyingAnObjectWithARecordRemovesTheRecord) {
    auto* withRecord = new EngineNode();
    withRecord->scriptRecordId = withRecord->uniqueId;
    auto* without = new EngineNode();
    // Copied before the release, which destroys the node.
    unsigned int id = withRecord->uniqueId;
    withRecord->release();
    without->release();
    // Exactly one id is expected: the node that was never given a record must not be reported.
    EXPECT_EQ(script->removedRecords, std::vector<unsigned int>{id});
}

TEST_F(ScriptEngineTest, ScriptTimersReceiveTheFrameDelta) {
    EngineScheduler* s = EngineScheduler::sharedScheduler();
    // 42 is just a number here; it has to arrive unchanged at executeSchedule. The returned entry
    // is needed to stop the timer later.
    unsigned int entry = s->scheduleScriptFunc(42, 0.25f, false);
    for (int i = 0; i < 6; ++i) {
        s->tick(0.1f);
    }
    s->unscheduleScriptEntry(entry);
    // Four times the interval in a single tick, so an entry that was still alive would add a third
    // call.
    s->tick(1.0f);
    ASSERT_EQ(script->schedules.size(), 2u);  // at 0.3 and at 0.6 (the elapsed time restarts at 0)
    EXPECT_EQ(script->schedules[0].first, 42);
    // The handler receives the 0.3 gathered over three ticks, not the 0.1 of the last one. The
    // tolerance covers the rounding from adding 0.1 as a float.
    EXPECT_NEAR(script->schedules[0].second, 0.3f, 1e-5);
}
