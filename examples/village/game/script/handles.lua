-- The handle registries the native side calls (script-driven actions, event listeners): each
-- value gets a number, counted per registration, and is let go when its last holder releases it.

local function newRegistry(first)
    local registry = { values = {}, counts = {}, ids = {}, nextId = first }
    function registry.register(value)
        local key = value
        if key == nil then
            key = registry
        end
        local id = registry.ids[key]
        if id == nil then
            id = registry.nextId
            registry.nextId = registry.nextId + 1
            registry.ids[key] = id
            registry.values[id] = value
            registry.counts[id] = 0
        end
        registry.counts[id] = registry.counts[id] + 1
        return id
    end
    function registry.unregister(id)
        local count = registry.counts[id]
        if count == nil then
            return 0
        end
        count = count - 1
        if count <= 0 then
            local value = registry.values[id]
            registry.ids[value == nil and registry or value] = nil
            registry.values[id] = nil
            registry.counts[id] = nil
            return 0
        end
        registry.counts[id] = count
        return count
    end
    function registry.size()
        local n = 0
        for _ in pairs(registry.counts) do
            n = n + 1
        end
        return n
    end
    return registry
end

-- Numbers from 1001 up: 1000 stands for "no target" and 0 for "no function".
local functions = newRegistry(1001)
local targets = newRegistry(1001)
local events = newRegistry(1001)

function registerZrLuaFunction(f) return functions.register(f) end
function unRegisterZrLuaFunction(id) return functions.unregister(id) end
function registerZrLuaFunctionTarget(t) return targets.register(t) end
function unRegisterZrLuaFunctionTarget(id) return targets.unregister(id) end
function registerZrLuaEvent(e) return events.register(e) end
function unRegisterZrLuaEvent(id) return events.unregister(id) end

-- The function gets its target as self, or nothing when the target was a number.
local function call(target, func, ...)
    local f = functions.values[func]
    if f == nil then
        return nil
    end
    if target == 1000 then
        return f(...)
    end
    return f(targets.values[target], ...)
end

function commonFuncCallForTolua(target, func, ...)
    call(target, func, ...)
    return 1
end

-- A listener that returns nothing answers 0 (the parentheses keep tonumber from seeing no value).
function dispatchZrLuaFunctionZrEvent(target, func, event)
    return tonumber((call(target, func, event))) or 0
end

function dispatchZrLuaFunctionLuaEvent(target, func, eventHandle)
    return tonumber((call(target, func, events.values[eventHandle]))) or 0
end

return {
    -- Live registrations, to show that finished actions let go of their functions.
    live = function()
        return functions.size(), targets.size()
    end,
}
