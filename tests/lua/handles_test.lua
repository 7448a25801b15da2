-- Function, target and event handles, object records, and the script-driven actions.

local function count(name)
    return #registryCalls(name)
end

local function run(action)
    local node = EngineNode:node()
    node:runAction(action)
    zrtest.resumeActions(node)
    return node
end

test("a number target registers only the function, and the holder releases it once", function()
    local calls = 0
    local action = ZrCalLuaFunc:actionWithLuaFunc(5, function(...) calls = calls + 1 end)
    expectEq(count("registerZrLuaFunctionTarget"), 0)
    expectEq(count("registerZrLuaFunction"), 1)
    local node = run(action)
    expectEq(calls, 1, "called when started")
    node:stopAllActions()
    zrtest.drainPool()
    expectEq(count("unRegisterZrLuaFunction"), 1)
    expectEq(count("unRegisterZrLuaFunctionTarget"), 0)
end)

test("a nil target is registered as nil and released with the function", function()
    local seen = "unset"
    ZrCalLuaFunc:actionWithLuaFunc(nil, function(self) seen = self end)
    local reg = registryCalls("registerZrLuaFunctionTarget")
    expectEq(#reg, 1)
    expectEq(reg[1].value, nil)
    zrtest.drainPool()
    expectEq(count("unRegisterZrLuaFunctionTarget"), 1)
    expectEq(count("unRegisterZrLuaFunction"), 1)
    expectEq(registryCalls("unRegisterZrLuaFunctionTarget")[1].value, reg[1].result)
end)

test("a missing target is registered as nil, as an explicit nil is", function()
    ZrCalLuaFunc:actionWithLuaFunc()
    local reg = registryCalls("registerZrLuaFunctionTarget")
    expectEq(#reg, 1)
    expectEq(reg[1].value, nil)
    expectTrue(reg[1].result ~= 0 and reg[1].result ~= 1000, "a real handle")
    expectEq(count("registerZrLuaFunction"), 0)
    registryLog = {}
    ZrLuaIntervalAction:actionWithDuration(1)
    expectEq(count("registerZrLuaFunctionTarget"), 1, "the interval action's target too")
end)

test("the target is registered before the function and the script sees it as self", function()
    local target = { name = "owner" }
    local seen
    local action = ZrCalLuaFunc:actionWithLuaFunc(target, function(self) seen = self end)
    expectEq(registryLog[1].name, "registerZrLuaFunctionTarget")
    expectEq(registryLog[2].name, "registerZrLuaFunction")
    run(action)
    expectTrue(seen == target)
end)

test("a string where a function is expected gives handle 0 and no registry call", function()
    local action = ZrCalLuaFunc:actionWithLuaFunc({}, "notAFunction")
    expectTrue(action ~= nil)
    expectEq(count("registerZrLuaFunction"), 0)
    run(action)
    zrtest.drainPool()
    expectEq(count("unRegisterZrLuaFunction"), 0, "handle 0 is never released")
    expectEq(count("unRegisterZrLuaFunctionTarget"), 0, "the target goes only with a function")
end)

test("the two registry errors reach the calling script", function()
    local saved = registerZrLuaFunction
    registerZrLuaFunction = function() return "seven" end
    expectError(function() ZrCalLuaFunc:actionWithLuaFunc(1, function() end) end,
                "function `registerZrLuaFunction' must return a number")
    registerZrLuaFunction = function() error("registry down") end
    local message = expectError(function() ZrCalLuaFunc:actionWithLuaFunc(1, function() end) end,
                                "error running function `registerZrLuaFunction': ")
    expectContains(message, "registry down")
    registerZrLuaFunction = saved
end)

test("releases return what the registry returned; 1000 is never sent", function()
    local f = registerZrLuaFunction(print)
    registerZrLuaFunction(print)
    expectEq(zrtest.release("function", f), 1, "one holder left")
    expectEq(zrtest.release("function", f), 0)
    registryLog = {}
    expectEq(zrtest.release("function", 1000), 0)
    expectEq(zrtest.release("target", 1000), 0)
    expectEq(#registryLog, 0)
    local e = registerZrLuaEvent("v")
    expectEq(zrtest.release("event", e), 0)
    expectEq(count("unRegisterZrLuaEvent"), 1)
end)

test("a registry that fails while a handle is released is reported, not raised", function()
    local saved = unRegisterZrLuaFunction
    unRegisterZrLuaFunction = function() error("release refused") end
    expectEq(zrtest.release("function", 3), 0)
    expectEq(reportedErrors[#reportedErrors].functionName, "unRegisterZrFunction")
    expectContains(reportedErrors[#reportedErrors].message, "release refused")
    unRegisterZrLuaFunction = saved
end)

test("a script error while the pool drains a holder is contained", function()
    local saved = unRegisterZrLuaFunction
    unRegisterZrLuaFunction = function() error("drain release failed") end
    ZrCalLuaFunc:actionWithLuaFunc(1000, function() end)
    ZrLuaIntervalAction:actionWithDuration(1, {}, function() end)
    zrtest.drainPool()
    unRegisterZrLuaFunction = saved
    local found = 0
    for _, e in ipairs(reportedErrors) do
        if string.find(e.message, "drain release failed", 1, true) then
            found = found + 1
        end
    end
    expectEq(found, 2)
    expectEq(count("unRegisterZrLuaFunctionTarget"), 1, "the interval action's target still went")
end)

test("an object pushed twice keeps the first type name", function()
    local layer = EngineLayer:node()
    local id = layer.uniqueId
    local reg = debug.getregistry()
    expectEq(reg.refid_type_mapping[id], "EngineLayer")
    expectTrue(reg.refid_ptr_mapping[id] ~= nil)
    local again = zrtest.pushAs(layer, "EngineNode")
    expectTrue(again == layer, "one script value per address")
    expectEq(reg.refid_type_mapping[id], "EngineLayer")
end)

test("a destroyed object leaves a dead value whose method calls fail", function()
    local node = EngineNode:node()
    node:setTag(4)
    local id = node.uniqueId
    local address = zrtest.addressOf(node)
    zrtest.drainPool()
    local reg = debug.getregistry()
    expectEq(reg.refid_ptr_mapping[id], nil)
    expectEq(reg.refid_type_mapping[id], nil)
    expectEq(zrtest.hasCacheEntryFor(address), false, "gone from the value cache")
    expectError(function() node:getTag() end, "invalid 'self'")
    expectError(function() node:addChild(EngineNode:node()) end, "invalid 'self'")
    -- A new object may reuse the address; it gets its own value.
    local fresh = EngineNode:node()
    expectTrue(fresh ~= node)
    expectEq(fresh:getTag(), -1)
end)

test("removing a record that is not there changes nothing", function()
    local node = EngineNode:node()
    zrtest.removeRecord(0)
    zrtest.removeRecord(123456789)
    expectEq(node:getChildrenCount(), 0)
end)

test("ZrLuaIntervalAction calls 0 at start, then the progress each frame, ending with 1", function()
    local progress = {}
    local target = {}
    local action = ZrLuaIntervalAction:actionWithDuration(1, target, function(self, node, t)
        expectTrue(self == target)
        expectEq(tolua.type(node), "EngineNode")
        progress[#progress + 1] = t
    end)
    expectEq(tolua.type(action), "ZrLuaIntervalAction")
    run(action)
    -- The engine's first frame of an interval action starts its clock (progress 0).
    for _ = 1, 6 do
        zrtest.stepActions(0.25)
    end
    expectEq(table.concat(progress, " "), "0 0 0.25 0.5 0.75 1", "start, then one call per frame")
    zrtest.drainPool()
    expectEq(count("unRegisterZrLuaFunction"), 1)
    expectEq(count("unRegisterZrLuaFunctionTarget"), 1)
end)

test("a ZrCalLuaFunc and its copy share one delegate; handles go with the last of them", function()
    local calls = 0
    local action = ZrCalLuaFunc:actionWithLuaFunc({}, function() calls = calls + 1 end)
    local copy = action:copy()
    expectEq(tolua.type(copy), "EngineAction")
    action:retain()
    copy:retain()
    zrtest.drainPool()
    run(copy)
    expectEq(calls, 1, "the copy calls the same pair")
    action:release()
    zrtest.drainPool()
    expectEq(count("unRegisterZrLuaFunction"), 0, "the copy still holds the delegate")
    copy:release()
    zrtest.drainPool()
    expectEq(count("unRegisterZrLuaFunction"), 1)
    expectEq(count("unRegisterZrLuaFunctionTarget"), 1)
end)

test("a ZrLuaIntervalAction copy keeps the duration and the delegate", function()
    local action = ZrLuaIntervalAction:actionWithDuration(2.5, 1000, function() end)
    local copy = action:copy()
    expectEq(tolua.cast(copy, "EngineFiniteTimeAction"):getDuration(), 2.5)
    zrtest.drainPool()
    expectEq(count("unRegisterZrLuaFunction"), 1, "released once for both")
end)

test("script timers: scheduleScriptFunc gives an entry id, unscheduleScriptEntry drops it", function()
    local scheduler = EngineDirector:getInstance():getScheduler()
    local ticks = 0
    local id = scheduler:scheduleScriptFunc(function(dt) ticks = ticks + 1 end, 0, false)
    expectTrue(id > 0)
    expectEq(scheduler:scheduleScriptFunc("not a function", 0, false), 0)
    scheduler:unscheduleScriptEntry(id)
    scheduler:unscheduleScriptEntry(id)
end)
