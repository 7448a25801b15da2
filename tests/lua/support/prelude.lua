-- What a game's scripts define for the native side: the handle registries, the dispatchers
-- and the script logger. The registries also keep a log of every call, for the tests.

registryLog = {}

local function logCall(name, value, result)
    registryLog[#registryLog + 1] = { name = name, value = value, result = result }
end

-- One registry per handle kind: the same value gets the same handle, counted per holder.
-- Handles start at 1 and never take 1000, which stands for "no target".
local function newRegistry()
    local registry = { values = {}, ids = {}, counts = {}, nextId = 1 }
    function registry.register(value)
        local key = value
        if key == nil then
            key = registry
        end
        local id = registry.ids[key]
        if id == nil then
            id = registry.nextId
            registry.nextId = registry.nextId + 1
            if id == 1000 then
                id = registry.nextId
                registry.nextId = registry.nextId + 1
            end
            registry.ids[key] = id
            registry.values[id] = value
        end
        registry.counts[id] = (registry.counts[id] or 0) + 1
        return id
    end
    function registry.unregister(id)
        local count = (registry.counts[id] or 0) - 1
        if count <= 0 then
            local value = registry.values[id]
            if value == nil then
                value = registry
            end
            registry.ids[value] = nil
            registry.values[id] = nil
            registry.counts[id] = nil
            return 0
        end
        registry.counts[id] = count
        return count
    end
    return registry
end

functionRegistry = newRegistry()
targetRegistry = newRegistry()
eventRegistry = newRegistry()

function registerZrLuaFunction(f)
    local id = functionRegistry.register(f)
    logCall("registerZrLuaFunction", f, id)
    return id
end

function unRegisterZrLuaFunction(id)
    local result = functionRegistry.unregister(id)
    logCall("unRegisterZrLuaFunction", id, result)
    return result
end

function registerZrLuaFunctionTarget(t)
    local id = targetRegistry.register(t)
    logCall("registerZrLuaFunctionTarget", t, id)
    return id
end

function unRegisterZrLuaFunctionTarget(id)
    local result = targetRegistry.unregister(id)
    logCall("unRegisterZrLuaFunctionTarget", id, result)
    return result
end

function registerZrLuaEvent(v)
    local id = eventRegistry.register(v)
    logCall("registerZrLuaEvent", v, id)
    return id
end

function unRegisterZrLuaEvent(id)
    local result = eventRegistry.unregister(id)
    logCall("unRegisterZrLuaEvent", id, result)
    return result
end

-- Calls f(target, ...) for a registered target, f(...) for target 1000.
local function call(target, func, ...)
    local f = functionRegistry.values[func]
    if f == nil then
        error("no function for handle " .. tostring(func))
    end
    if target == 1000 then
        return f(...)
    end
    return f(targetRegistry.values[target], ...)
end

function commonFuncCallForTolua(target, func, ...)
    call(target, func, ...)
    return 1
end

function dispatchZrLuaFunctionZrEvent(target, func, event)
    local result = call(target, func, event)
    return tonumber(result) or 0
end

function dispatchZrLuaFunctionLuaEvent(target, func, eventHandle)
    local result = call(target, func, eventRegistry.values[eventHandle])
    return tonumber(result) or 0
end

function zrNumToStrConvertFunc(target, func, value)
    return call(target, func, value)
end

pathsByKey = {}
function zrGetRealFullPathByKeyName(key)
    return pathsByKey[key]
end

reportedErrors = {}
function ZrLogLuaError(functionName, line, message)
    reportedErrors[#reportedErrors + 1] = { functionName = functionName, line = line, message = message }
end

-- Registry calls of one name since the log was last cleared.
function registryCalls(name)
    local calls = {}
    for _, entry in ipairs(registryLog) do
        if entry.name == name then
            calls[#calls + 1] = entry
        end
    end
    return calls
end

-- --- A small test framework: cases run in order; the runner reads testResults. ---------------

testResults = {}
local cases = {}

function test(name, body)
    cases[#cases + 1] = { name = name, body = body }
end

local function describe(value)
    if type(value) == "string" then
        return string.format("%q", value)
    end
    return tostring(value)
end

function expectEq(actual, expected, what)
    if actual ~= expected then
        error((what or "value") .. ": expected " .. describe(expected) .. ", got " .. describe(actual), 2)
    end
end

function expectTrue(value, what)
    if not value then
        error((what or "condition") .. " is false", 2)
    end
end

function expectContains(text, part, what)
    if type(text) ~= "string" or not string.find(text, part, 1, true) then
        error((what or "text") .. ": " .. describe(text) .. " does not contain " .. describe(part), 2)
    end
end

function expectError(body, part)
    local ok, message = pcall(body)
    if ok then
        error("expected an error containing " .. describe(part), 2)
    end
    if part ~= nil and not string.find(tostring(message), part, 1, true) then
        error("error " .. describe(message) .. " does not contain " .. describe(part), 2)
    end
    return message
end

function runTests()
    for _, case in ipairs(cases) do
        registryLog = {}
        reportedErrors = {}
        local ok, message = xpcall(case.body, debug.traceback)
        zrtest.drainPool()
        testResults[#testResults + 1] = { name = case.name, ok = ok, message = message }
    end
end
