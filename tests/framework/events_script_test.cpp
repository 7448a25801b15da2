// Events from scripts, through the real script host and binding: script listeners in priority
// order, events typed by their exact class on delivery, the overloaded event factory, removal
// during a dispatch with each handle released once, duplicates, script event values, failing
// listeners and dead targets.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineAutoreleasePool.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrEvent.h"
#include "movieclip/InitStaticInt.h"
#include "script/ScriptTestSupport.h"

namespace {

class ScriptEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(world.host, nullptr);
        std::string prelude = std::string(ZR_TEST_SOURCE_DIR) + "/lua/support/prelude.lua";
        ASSERT_EQ(world.host->executeScriptFile(prelude.c_str()), 0);
        // Failures raise with the message, which the host reports on stderr.
        lua(R"(
            function check(condition, what)
                if not condition then error("check failed: " .. what, 2) end
            end
            function handleCount(registry, id) return registry.counts[id] or 0 end
        )");
    }

    // A chunk that must run without error (check() raises on a failed expectation).
    void lua(const std::string& code) { EXPECT_EQ(world.host->executeString(code.c_str()), 0); }
    int luaInt(const std::string& global) {
        return world.host->executeGlobalFunction(global.c_str());
    }
    void drain() { engine::EngineAutoreleasePool::instance()->drain(); }

    scripttest::ScriptWorld world;
};

}  // namespace

TEST_F(ScriptEvents, ScriptListenersAreCalledByPriorityWithTheirTargets) {
    lua(R"(
        calls = {}
        local d = ZrBaseEventDispatcher:getNewOne()
        local owner = { name = "owner" }
        local function record(tag)
            return function(self, event)
                calls[#calls + 1] = tag .. ":" .. tostring(self and self.name)
                return 0
            end
        end
        d:addEventListenerScript(7, owner, record("five"), 5)
        d:addEventListenerScript(7, 0, record("one"), 1)   -- a number: no target
        d:addEventListenerScript(7, owner, record("fiveAgain"), 5)
        d:addEventListenerScript(7, owner, record("three"), 3)
        check(d:hasEventListener(7), "has listener")
        check(not d:hasEventListener(8), "no listener of another type")
        check(d:dispatchEvent(ZrEvent:gerZrEvent(7)) == true, "dispatch result")
        check(d:dispatchEvent(ZrEvent:gerZrEvent(8)) == false, "nothing to dispatch")
        -- Without a target the listener gets the event as its first argument.
        check(table.concat(calls, ",") == "one:nil,three:owner,five:owner,fiveAgain:owner",
              table.concat(calls, ","))
    )");
}

TEST_F(ScriptEvents, TheFactoryTypesEveryResultAsZrEventAndListenersSeeTheExactClass) {
    lua(R"(
        seen = {}
        local d = ZrBaseEventDispatcher:getNewOne()
        d:addEventListenerScript(3, 0, function(event)
            local t = tolua.type(event)
            local payload = ""
            if t == "ZrEventInt" then payload = tostring(event.intData)
            elseif t == "ZrEventString" then payload = event.stringData
            elseif t == "ZrEventZrCObject" then payload = tostring(event.pObject == d)
            end
            seen[#seen + 1] = t .. "=" .. payload
            check(event.pTargert ~= nil, "target set")
            return 0
        end, 0)
        local events = {
            ZrEvent:gerZrEvent(3),
            ZrEvent:gerZrEvent(3, 7),
            ZrEvent:gerZrEvent(3, "x"),
            ZrEvent:gerZrEvent(3, "7"),
            ZrEvent:gerZrEvent(3, d),
        }
        for i, e in ipairs(events) do
            check(tolua.type(e) == "ZrEvent", "factory result " .. i .. " is " .. tolua.type(e))
            check(e.eventType == 3, "type")
            d:dispatchEvent(e)
        end
        check(table.concat(seen, ",") ==
              "ZrEvent=,ZrEventInt=7,ZrEventString=x,ZrEventString=7,ZrEventZrCObject=true",
              table.concat(seen, ","))
    )");
}

TEST_F(ScriptEvents, StopImmediatePropagationFromAScriptEndsTheDispatch) {
    lua(R"(
        calls = {}
        local d = ZrBaseEventDispatcher:getNewOne()
        d:addEventListenerScript(1, 0, function(e) calls[#calls + 1] = "a"; return 0 end, 1)
        d:addEventListenerScript(1, 0, function(e)
            calls[#calls + 1] = "b"
            e:stopImmediatePropagation()
            return 0
        end, 2)
        d:addEventListenerScript(1, 0, function(e) calls[#calls + 1] = "c"; return 0 end, 3)
        local e = ZrEvent:gerZrEvent(1)
        check(d:dispatchEvent(e) == true, "still dispatched")
        check(table.concat(calls, ",") == "a,b", table.concat(calls, ","))
        check(e.isStopImmediatePropagation and e.isStopstopPropagation, "flags")
        check(not e.isStopAnotherEvent, "other flag")
    )");
}

TEST_F(ScriptEvents, RemovalDuringADispatchCallsTheListenerOnceMoreAndReleasesEachHandleOnce) {
    lua(R"(
        calls = {}
        d = ZrBaseEventDispatcher:getNewOne()
        owner = {}
        function later(self, e) calls[#calls + 1] = "later"; return 0 end
        function remover(self, e)
            calls[#calls + 1] = "remover"
            d:removeEventListenerScript(4, owner, later)
            return 0
        end
        d:addEventListenerScript(4, owner, remover, 1)
        d:addEventListenerScript(4, owner, later, 2)
        laterId = functionRegistry.ids[later]
        ownerId = targetRegistry.ids[owner]
        check(handleCount(functionRegistry, laterId) == 1, "later registered once")
        check(handleCount(targetRegistry, ownerId) == 2, "owner held by both listeners")
        registryLog = {}
        d:dispatchEvent(ZrEvent:gerZrEvent(4))
        check(table.concat(calls, ",") == "remover,later", table.concat(calls, ","))
        -- The removal registered both values once more for its call and released them; the
        -- removed listener released its own pair after its last call.
        local released = 0
        for _, c in ipairs(registryCalls("unRegisterZrLuaFunction")) do
            if c.value == laterId then released = released + 1 end
        end
        check(released == 2, "later released " .. released .. " times")
        check(functionRegistry.ids[later] == nil, "later no longer registered")
        check(handleCount(targetRegistry, ownerId) == 1, "owner still held by remover")
        calls = {}
        d:dispatchEvent(ZrEvent:gerZrEvent(4))
        check(table.concat(calls, ",") == "remover", table.concat(calls, ","))
    )");
    drain();  // the dispatcher goes and releases the remaining listener's handles
    lua(R"(
        check(functionRegistry.ids[remover] == nil, "remover released")
        check(targetRegistry.ids[owner] == nil, "owner released")
    )");
}

TEST_F(ScriptEvents, AListenerAddedDuringADispatchWaitsForTheNextOne) {
    lua(R"(
        calls = {}
        d = ZrBaseEventDispatcher:getNewOne()
        local added = false
        d:addEventListenerScript(2, 0, function(e)
            calls[#calls + 1] = "first"
            if not added then
                added = true
                d:addEventListenerScript(2, 0, function(e) calls[#calls + 1] = "new"; return 0 end, 0)
            end
            return 0
        end, 1)
        d:dispatchEvent(ZrEvent:gerZrEvent(2))
        check(table.concat(calls, ",") == "first", table.concat(calls, ","))
        calls = {}
        d:dispatchEvent(ZrEvent:gerZrEvent(2))
        check(table.concat(calls, ",") == "new,first", table.concat(calls, ","))
    )");
}

TEST_F(ScriptEvents, ADuplicateListenerIsIgnoredAndItsHandlesReleased) {
    lua(R"(
        calls = 0
        local d = ZrBaseEventDispatcher:getNewOne()
        local owner = {}
        local function f(self, e) calls = calls + 1; return 0 end
        d:addEventListenerScript(6, owner, f, 1)
        d:addEventListenerScript(6, owner, f, 9)
        check(handleCount(functionRegistry, functionRegistry.ids[f]) == 1, "one function handle")
        check(handleCount(targetRegistry, targetRegistry.ids[owner]) == 1, "one target handle")
        d:dispatchEvent(ZrEvent:gerZrEvent(6))
        check(calls == 1, "called once, got " .. calls)
    )");
}

TEST_F(ScriptEvents, ScriptEventValuesReachListenersAndAreReleasedWithTheEvent) {
    lua(R"(
        got = nil
        payload = { answer = 42 }
        local d = ZrBaseEventDispatcher:getNewOne()
        d:addEventListenerScript(9, 0, function(value) got = value; return 0 end, 0)
        local e = ZrEvent:gerZrEventLuaEvent(9, payload)
        check(tolua.type(e) == "ZrEvent", "typed ZrEvent")
        check(e.luaEventIndex > 0, "has a handle")
        d:dispatchEvent(e)
        check(got == payload, "listener got the script's own value")
        check(eventRegistry.ids[payload] ~= nil, "held while the event lives")
    )");
    drain();
    lua(R"(check(eventRegistry.ids[payload] == nil, "released with the event"))");
}

TEST_F(ScriptEvents, AFailingListenerIsReportedAndTheDispatchGoesOn) {
    testing::internal::CaptureStderr();
    lua(R"(
        calls = {}
        local d = ZrBaseEventDispatcher:getNewOne()
        d:addEventListenerScript(5, 0, function(e) error("listener broke") end, 1)
        d:addEventListenerScript(5, 0, function(e) calls[#calls + 1] = "next"; return 0 end, 2)
        check(d:dispatchEvent(ZrEvent:gerZrEvent(5)) == true, "dispatched")
        check(table.concat(calls, ",") == "next", table.concat(calls, ","))
        check(#reportedErrors == 1, "one report, got " .. #reportedErrors)
    )");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("listener broke"), std::string::npos) << err;
}

TEST_F(ScriptEvents, ObjectDispatchersFromScriptsStopWithTheirObject) {
    lua(R"(
        center = ZrObjectEventDispathcerCenter:instance()
        node = EngineNode:node()  -- held by the autorelease pool only
        check(not center:haveEventDispatcherByNode(node), "none yet")
        check(center:getEventDispatcherByNode(node) == nil, "none to get")
        nd = center:createOrGetEventDispatcherByNode(node)
        check(tolua.type(nd) == "ZrBaseEventDispatcher", tolua.type(nd))
        check(center:createOrGetEventDispatcherByNode(node) == nd, "the same one again")
        check(center:haveEventDispatcherByNode(node), "has one now")
        nd:retain()
        calls = 0
        nd:addEventListenerScript(1, 0, function(e) calls = calls + 1; return 0 end, 0)
        check(nd:dispatchEvent(ZrEvent:gerZrEvent(1)), "dispatched while the node lives")
        check(not nd:isDelegateTargetDead(), "alive")
    )");
    drain();  // the node goes, and its map entry with it
    lua(R"(
        check(nd:isDelegateTargetDead(), "dead after the node")
        check(nd:dispatchEvent(ZrEvent:gerZrEvent(1)) == false, "nothing dispatched")
        check(calls == 1, "calls " .. calls)
        nd:release()
    )");
}

TEST_F(ScriptEvents, ConstructedEventsAndTheContextDispatcher) {
    lua(R"(
        local e = ZrEventInt(3, 11)
        check(e.intData == 11 and e.eventType == 3, "int event")
        e.intData = 12
        check(e.intData == 12, "settable")
        local s = ZrEventString:new_local(4, "text")
        check(s.stringData == "text", "string event")
        check(s.delete == nil, "not deletable from scripts")
        local c = ZrBaseEventDispatcher:eventContextDispatcher()
        check(c == ZrBaseEventDispatcher:eventContextDispatcher(), "one context dispatcher")
        check(not c:isDelegateTargetDead(), "never dead")
        local own = ZrBaseEventDispatcher()
        check(not own:isDelegateTargetDead(), "speaks for itself")
    )");
}

TEST_F(ScriptEvents, EventTypeNamesAreSharedWithNativeCode) {
    int native = velk::InitStaticInt::getEventTypeFromStr("h6.scriptEvents.shared");
    lua(R"(
        sharedType = InitStaticInt:getEventTypeFromStr("h6.scriptEvents.shared")
        function sharedTypeValue() return sharedType end
        check(InitStaticInt:getEventTypeFromStr("h6.scriptEvents.other") == sharedType + 1, "next")
    )");
    EXPECT_EQ(luaInt("sharedTypeValue"), native);
}
