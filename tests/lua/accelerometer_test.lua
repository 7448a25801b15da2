-- The accelerometer from a script: subscriptions, the threshold, the records and the binding's
-- call forms. Readings come in through the engine's accelerometer, as the host delivers them.

local accel = ZrAccelerometer

-- Every case starts closed, with no subscription, distance 0 and nothing unconsumed.
local subscribed = {}
local function subscribe(...)
    local id = accel:open(...)
    subscribed[#subscribed + 1] = id
    return id
end

local function reset()
    for _, id in ipairs(subscribed) do
        accel:close(id)
    end
    subscribed = {}
    accel:close()
    accel:setDistance(0)
    accel:setIsNew()
end

local function case(name, body)
    test(name, function()
        reset()
        body()
        reset()
    end)
end

local function values(a)
    return { a.x, a.y, a.z, a.timestamp }
end

local function expectValues(a, expected, what)
    local got = values(a)
    for i = 1, 4 do
        expectEq(got[i], expected[i], (what or "record") .. " field " .. i)
    end
end

local function readAll(path)
    local f = io.open(path, "r")
    if not f then
        return ""
    end
    local text = f:read("*a")
    f:close()
    return text
end

case("the binding carries the accelerometer's names", function()
    for _, name in ipairs({ "open", "close", "setDistance", "getDistance", "getIsOpened",
        "getZrAcceleration", "getCurrentZrAcceleration", "getAllZrAcceleration", "setIsNew",
        "getIsNew" }) do
        expectEq(type(accel[name]), "function", "ZrAccelerometer." .. name)
    end
    for _, name in ipairs({ "init", "new", "new_local" }) do
        expectEq(type(ZrAcceleration[name]), "function", "ZrAcceleration." .. name)
    end
    expectEq(rawget(ZrAcceleration, "delete"), nil, "records are not deleted from scripts")
    expectEq(type(ZrAcceleration(0, 0, 0, 0).retain), "function", "a record is an engine object")
end)

case("a script subscription gets each passing reading, typed ZrAcceleration, in id order", function()
    expectEq(accel:getIsOpened(), false, "closed at start")
    local calls = {}
    local target = { name = "ball" }
    local function onTilt(self, a)
        calls[#calls + 1] = { who = self.name, type = tolua.type(a), same = a == accel:getCurrentZrAcceleration(), x = a.x }
    end
    local first = subscribe(target, onTilt)
    expectEq(first, 1, "the first id of the process")
    expectTrue(accel:getIsOpened(), "a subscription opens the sensor")
    expectEq(accel.isOpened, true, "isOpened as a variable")
    local second = subscribe(0, function(a) calls[#calls + 1] = { who = "no target", x = a.x } end)
    expectEq(second, 2)

    zrtest.accelerate(0.25, 0, -1, 10)
    expectEq(#calls, 2)
    expectEq(calls[1].who, "ball")
    expectEq(calls[1].type, "ZrAcceleration")
    expectTrue(calls[1].same, "subscribers get the current record itself")
    expectEq(calls[1].x, 0.25)
    expectEq(calls[2].who, "no target", "a number target calls the function alone")

    accel:close(first)
    expectTrue(accel:getIsOpened(), "one subscription is left")
    zrtest.accelerate(0.5, 0, -1, 11)
    expectEq(#calls, 3)
    expectEq(calls[3].who, "no target")
    accel:close(second)
    expectEq(accel:getIsOpened(), false, "the last subscription closes the sensor")
    zrtest.accelerate(1, 1, 1, 12)
    expectEq(#calls, 3, "nothing arrives while closed")
    expectEq(subscribe(0, onTilt), 3, "ids are never reused")
    zrtest.drainPool()
    expectEq(#registryCalls("unRegisterZrLuaFunction"), 2, "each closed subscription released its function")
end)

case("with distance 0.5 one axis must reach it, in absolute value; every reading is summed", function()
    accel:setDistance(0.5)
    expectEq(accel:getDistance(), 0.5)
    local seen = 0
    subscribe(0, function() seen = seen + 1 end)
    local readings = {
        { reading = { 0.5, 0.1, 0.1, 1 }, passes = true },
        { reading = { 0.4, -0.49, 0.2, 2 }, passes = false },
        { reading = { 0, -0.7, 0, 3 }, passes = true },
        { reading = { 0.1, 0.2, -0.5, 4 }, passes = true },
        { reading = { -0.3, 0.3, 0.3, 5 }, passes = false },
    }
    local sums = { 0, 0, 0, 0 }
    local current = { 0, 0, 0, 0 }
    local passed = 0
    for _, r in ipairs(readings) do
        zrtest.accelerate(unpack(r.reading))
        for i = 1, 4 do
            sums[i] = sums[i] + r.reading[i]
        end
        if r.passes then
            passed = passed + 1
            current = r.reading
        end
        local what = table.concat(r.reading, ",")
        expectEq(seen, passed, what .. " calls")
        expectValues(accel:getCurrentZrAcceleration(), current, what .. " current")
        expectValues(accel:getAllZrAcceleration(), sums, what .. " sums")
    end
end)

case("the open and close forms and what they return", function()
    expectEq(accel:open(), 1, "the plain form gives a number")
    expectEq(accel:open(), 0, "already open")
    -- A nil target is no handle pair, and no other form takes (nil, function): an error, and
    -- nothing is registered.
    accel:close()
    expectError(function() accel:open(nil, function() end) end,
                "no form of 'ZrAccelerometer:open' takes (nil, function)")
    expectEq(accel:getIsOpened(), false)
    expectEq(#registryCalls("registerZrLuaFunction"), 0)
    expectEq(#registryCalls("registerZrLuaFunctionTarget"), 0)

    -- close() keeps the subscriptions: they are called again after the next opening.
    local seen = 0
    local id = subscribe(0, function() seen = seen + 1 end)
    accel:close()
    expectEq(accel:getIsOpened(), false)
    zrtest.accelerate(1, 0, 0, 1)
    expectEq(seen, 0)
    zrtest.accelerate(1, 0, 0, 1)
    expectEq(accel:open(), 1)
    zrtest.accelerate(1, 0, 0, 2)
    expectEq(seen, 1)
    expectValues(accel:getAllZrAcceleration(), { 1, 0, 0, 2 }, "each opening restarts the sums")

    -- close with something that is not a number is an error that changes nothing.
    expectError(function() accel:close("x") end, "no form of 'ZrAccelerometer:close' takes (string)")
    expectEq(accel:getIsOpened(), true)
    accel:close()
    accel:open()
    accel:close(id)
    expectEq(accel:getIsOpened(), false, "the last subscription closes a sensor opened plainly too")
end)

case("polling takes each fresh reading once; the copy is the script's own", function()
    local path = zrtest.root() .. "/writable/accel-debug.log"
    local logger = AppInformation:getInstance():getFileLogger("debug")
    logger:setFileName(path)
    logger:setFastFlush(true)
    accel:open()
    expectEq(accel:getIsNew(), false)
    zrtest.accelerate(0.1, 0.2, 0.3, 1)
    zrtest.accelerate(0.4, 0.5, 0.6, 2)
    expectEq(accel:getIsNew(), true)
    local _, notNew = string.gsub(readAll(path), "didAccelerate is not new!!", "")
    expectEq(notNew, 1, "the second unconsumed reading is logged")

    local peek = accel:getZrAcceleration(false)
    expectEq(tolua.type(peek), "ZrAcceleration")
    expectValues(peek, { 0.1, 0.2, 0.3, 1 }, "the first reading is kept")
    expectEq(accel:getIsNew(), true, "peeking leaves the flag")
    peek.x = 99
    expectValues(accel:getZrAcceleration(false), { 0.1, 0.2, 0.3, 1 }, "a copy")

    local taken = accel:getZrAcceleration(true)
    expectValues(taken, { 0.1, 0.2, 0.3, 1 })
    expectEq(accel:getIsNew(), false)
    zrtest.accelerate(0.7, 0.8, 0.9, 3)
    expectValues(accel:getZrAcceleration(false), { 0.7, 0.8, 0.9, 3 }, "stored again once consumed")
    accel:setIsNew()
    expectEq(accel:getIsNew(), false, "setIsNew marks it consumed")
    logger:setFileName("")
end)

case("records are made, changed and initialised from scripts", function()
    local a = ZrAcceleration(1, 2, 3, 4)
    expectValues(a, { 1, 2, 3, 4 })
    expectTrue(a:init(5, 6, 7, 8) == a, "init gives the record itself")
    expectValues(a, { 5, 6, 7, 8 })
    a.timestamp = 9
    expectEq(a.timestamp, 9)
    local b = ZrAcceleration:new_local(0, 0, 0, 0)
    expectEq(tolua.type(b), "ZrAcceleration")
end)

case("isOpened is a variable scripts can write", function()
    accel.isOpened = true
    expectEq(accel:getIsOpened(), true)
    expectEq(accel:open(), 0, "open believes the variable")
    accel.isOpened = false
    expectEq(accel:open(), 1)
end)

case("a dead handle or a failing subscriber is reported; the others still get the reading", function()
    local seen = {}
    local dead = function() seen[#seen + 1] = "dead" end
    subscribe(0, dead)
    subscribe(0, function() error("tilt handler broke") end)
    subscribe(0, function(a) seen[#seen + 1] = a.x end)
    -- The script side lets go of the first function while the accelerometer still holds it.
    local handle = functionRegistry.ids[dead]
    while functionRegistry.values[handle] ~= nil do
        functionRegistry.unregister(handle)
    end
    zrtest.accelerate(0.5, 0, 0, 1)
    expectEq(#seen, 1)
    expectEq(seen[1], 0.5)
    expectEq(#reportedErrors, 2)
    expectEq(reportedErrors[1].functionName, "executeZrAccelerationCallback")
    expectContains(reportedErrors[1].message, "no function for handle " .. handle)
    expectContains(reportedErrors[2].message, "tilt handler broke")
    zrtest.accelerate(0.6, 0, 0, 2)
    expectEq(seen[2], 0.6, "the process goes on with the next reading")
end)

case("subscribers may subscribe and unsubscribe while a reading is delivered", function()
    local log = {}
    local later, added
    subscribe(0, function()
        log[#log + 1] = "first"
        accel:close(later)
        if added == nil then
            added = subscribe(0, function() log[#log + 1] = "added" end)
        end
    end)
    later = subscribe(0, function() log[#log + 1] = "later" end)
    zrtest.accelerate(1, 0, 0, 1)
    expectEq(table.concat(log, " "), "first", "a removed subscriber is skipped, a new one waits")
    zrtest.accelerate(1, 0, 0, 2)
    expectEq(table.concat(log, " "), "first first added")
end)
