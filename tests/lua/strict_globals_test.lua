-- A game whose globals table raises on unknown names (a strict mode): script errors are still
-- reported, and neither the report nor the handle registries raise into the caller.

local function strictIndex(_, name)
    error("variable '" .. tostring(name) .. "' is not declared", 2)
end

-- Runs body under the strict mode with the given globals taken away, restoring all afterwards.
local function underStrictMode(removed, body)
    local saved = {}
    for _, name in ipairs(removed) do
        saved[name] = rawget(_G, name)
        rawset(_G, name, nil)
    end
    setmetatable(_G, { __index = strictIndex })
    local ok, message = pcall(body)
    setmetatable(_G, nil)
    for _, name in ipairs(removed) do
        rawset(_G, name, saved[name])
    end
    if not ok then
        error(message, 0)
    end
end

local function failing()
    error("script failed")
end

test("a missing ZrLogLuaError under strict mode drops the report and raises nothing", function()
    underStrictMode({ "ZrLogLuaError" }, function()
        expectEq(zrtest.executeString("error('in a chunk')"), 1)
        local handle = registerZrLuaFunction(failing)
        expectEq(zrtest.actionFunc(1000, handle), false, "a failing pair callback")
        expectEq(zrtest.enterBackground(), false, "a missing background hook")
        expectEq(zrtest.executeGlobalFunction("noSuchGlobal"), 0, "a missing global is silent")
    end)
    expectEq(#reportedErrors, 0)
end)

test("a raw ZrLogLuaError still hears every report under strict mode", function()
    underStrictMode({}, function()
        expectEq(zrtest.executeString("error('in a chunk')"), 1)
        expectEq(zrtest.actionFunc(1000, registerZrLuaFunction(failing)), false)
    end)
    expectEq(#reportedErrors, 2)
    expectEq(reportedErrors[1].functionName, "executeString")
    expectContains(reportedErrors[1].message, "in a chunk")
    expectEq(reportedErrors[2].functionName, "executeZrLuaActionFunc")
    expectEq(reportedErrors[2].line, 770)
    expectContains(reportedErrors[2].message, "script failed")
end)

test("a logger supplied by the globals' __index is found", function()
    local heard = {}
    local saved = rawget(_G, "ZrLogLuaError")
    rawset(_G, "ZrLogLuaError", nil)
    setmetatable(_G, { __index = function(_, name)
        if name == "ZrLogLuaError" then
            return function(functionName) heard[#heard + 1] = functionName end
        end
        return nil
    end })
    local ok, message = pcall(zrtest.executeString, "error('lazy')")
    setmetatable(_G, nil)
    rawset(_G, "ZrLogLuaError", saved)
    expectTrue(ok, tostring(message))
    expectEq(#heard, 1)
    expectEq(heard[1], "executeString")
end)

test("a missing registry under strict mode is the registry's own error", function()
    underStrictMode({ "registerZrLuaFunction" }, function()
        expectError(function() ZrCalLuaFunc:actionWithLuaFunc(1, function() end) end,
                    "error running function `registerZrLuaFunction': ")
    end)
end)

test("a release into a missing registry under strict mode is reported, not raised", function()
    underStrictMode({ "unRegisterZrLuaFunction" }, function()
        expectEq(zrtest.release("function", 5), 0)
    end)
    expectEq(#reportedErrors, 1)
    expectEq(reportedErrors[1].functionName, "unRegisterZrFunction")
    expectContains(reportedErrors[1].message, "unRegisterZrLuaFunction")
end)
