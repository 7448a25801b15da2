-- The script-name list (data/script_names.lua) against the live binding: every name present,
-- called with ':' on the class table or on an object as listed, construct and delete rights as
-- listed.

local here = string.match(debug.getinfo(1, "S").source, "^@(.*)/[^/]*$")
local names = dofile(here .. "/data/script_names.lua")

-- No bound parameter takes a table: handing one stops a call at its first argument check, so
-- no function runs while its call form is probed.
local probe = {}
local wrongForm = "must be called with ':'"

local function rows()
    local all = {}
    for _, section in ipairs({ names.classes, names.pending }) do
        for _, row in ipairs(section) do
            if row.skip == nil then
                all[#all + 1] = row
            end
        end
    end
    return all
end

local function refusesDotCall(fn, what)
    local ok, message = pcall(fn, probe)
    expectTrue(not ok, what .. " refuses a call without ':'")
    expectContains(message, wrongForm, what)
end

test("global functions and constants", function()
    for _, name in ipairs(names.globals) do
        expectEq(type(_G[name]), "function", name)
    end
    for name, value in pairs(names.constants) do
        expectEq(_G[name], value, name)
    end
end)

test("every class row: base, functions and their call forms, variables", function()
    local common = debug.getregistry().tolua_commonclass
    for _, row in ipairs(rows()) do
        local name = row[1]
        local class = _G[name]
        expectEq(type(class), "table", name .. " is bound")
        if row.base then
            expectTrue(getmetatable(class) == _G[row.base], name .. " derives from " .. row.base)
        else
            expectTrue(getmetatable(class) == common, name .. " has no script-visible base")
        end
        for _, fn in ipairs(row.static) do
            local what = name .. ":" .. fn
            expectEq(type(class[fn]), "function", what)
            refusesDotCall(class[fn], what)
            local ok, message = pcall(class[fn], class, probe)
            expectTrue(ok or not string.find(message, wrongForm, 1, true),
                       what .. " takes the class table: " .. tostring(message))
        end
        for _, fn in ipairs(row.methods) do
            local what = name .. ":" .. fn
            expectEq(type(class[fn]), "function", what)
            local ok, message = pcall(class[fn], class, probe)
            expectTrue(not ok, what .. " is called on an object, not on the class table")
            expectContains(message, wrongForm, what)
        end
        local getters = rawget(class, ".get") or {}
        for _, variable in ipairs(row.variables) do
            expectTrue(getters[variable] ~= nil, name .. "." .. variable .. " is readable")
        end
    end
end)

test("construct and delete rights are exactly those listed", function()
    for _, row in ipairs(rows()) do
        local name = row[1]
        local class = _G[name]
        for _, fn in ipairs({ "new", "new_local", ".call" }) do
            expectEq(rawget(class, fn) ~= nil, row.new, name .. " " .. fn)
        end
        expectEq(rawget(class, "delete") ~= nil, row.delete, name .. " delete")
    end
end)

test("every engine node carries the node additions", function()
    for _, fn in ipairs(names.nodeAdditions) do
        expectEq(type(EngineNode[fn]), "function", "EngineNode:" .. fn)
        expectEq(type(ZrBaseNode:node()[fn]), "function", "ZrBaseNode:" .. fn .. " through its base")
    end
end)

-- delete of an object the collector owns: the collector must not delete it again, and the
-- value is dead. (The results each function gives are counted in result_counts_test.lua.)
test("delete of a collected object", function()
    local logger = ZrFileLogger()
    logger:delete()
    expectError(function() logger:getFileName() end, "invalid 'self'")
    local point = EnginePoint:new(1, 2)
    point:delete()
    expectError(function() return point.x end, "invalid 'self'")
    expectEq(EnginePoint:new_local(3, 4).x, 3, "a new object at the same address is alive")
    logger = nil
    collectgarbage()
    collectgarbage()
end)

-- Wrong arguments: an error that names the function and the argument as the script counts it.
test("wrong arguments name the function and the argument", function()
    local node = EngineNode:node()
    local cases = {
        { function() node:addChild(nil) end, "no form of 'EngineNode:addChild' takes (nil)" },
        { function() node:setTag("seven") end, "bad argument #1 to 'EngineNode:setTag' (number expected, got string)" },
        { function() node:setTag() end, "bad argument #1 to 'EngineNode:setTag' (number expected, got no value)" },
        { function() node:setRotation(1, 2) end, "bad argument #2 to 'EngineNode:setRotation' (no more arguments expected, got number)" },
        { function() PlatformTool:md5sum(nil) end, "bad argument #1 to 'PlatformTool:md5sum' (string expected, got nil)" },
        { function() PlatformTool:md5sum({}) end, "bad argument #1 to 'PlatformTool:md5sum' (string expected, got table)" },
        { function() PlatformTool.md5sum("abc") end, "'PlatformTool:md5sum' must be called with ':'" },
        { function() node.setTag(5) end, "'EngineNode:setTag' must be called with ':'" },
        { function() AppInformation:getInstance():getAppSetting(nil) end, "bad argument #1 to 'AppInformation:getAppSetting'" },
        { function() ZrBaseEventDispatcher():dispatchEvent(nil) end, "bad argument #1 to 'ZrBaseEventDispatcher:dispatchEvent' (ZrEvent expected, got nil)" },
        { function() ZrBaseEventDispatcher():dispatchEvent(node) end, "(ZrEvent expected, got EngineNode)" },
        { function() EngineMoveTo:create("1", "a", 2) end, "no form of 'EngineMoveTo:create' takes (string, string, number)" },
        { function() EnginePoint("x", 1) end, "no form of 'EnginePoint:new_local' takes (string, number)" },
        { function() decryptFile() end, "bad argument #1 to 'decryptFile' (string expected, got no value)" },
        { function() local p = EnginePoint(); p.x = "far" end, "bad value for 'EnginePoint.x' (number expected, got string)" },
    }
    for _, case in ipairs(cases) do
        expectError(case[1], case[2])
    end
    -- Lua's own coercions stay: a numeric string is a number, a number is a string.
    node:setTag("7")
    expectEq(node:getTag(), 7)
    expectEq(PlatformTool:md5sum(1), PlatformTool:md5sum("1"))
end)
