-- Text nodes from scripts (run by text_script_test.cpp, with a GL context).

local sans = "DejaVu Sans"

test("a text node keeps its text and alignment; nil changes nothing", function()
    local node = ZrTextNode:node("hello", sans, 16)
    expectEq(tolua.type(node), "ZrTextNode")
    expectEq(node:getString(), "hello")
    expectEq(node:getTextAlignment(), ZrAlignCenter)
    node:setString(nil)
    expectEq(node:getString(), "hello")
    node:setString("")
    expectEq(node:getTexture(), nil)
    local boxed = ZrTextNode:node("x", EngineSize(100, 20), ZrAlignBottomLeft, sans, 16)
    expectEq(boxed:getTextAlignment(), 21)
    expectEq(ZrTextNode:node("x", sans, 0), nil, "no label, no node")

    local event = ZrTouchEvent(1)
    event.pTargert = boxed
    expectTrue(event:getTextTarget() == boxed)
end)

test("numbers show their decimals and roll on the scheduler", function()
    local node = ZrNumberTextNode:node(0, "Arial", 20)
    expectEq(tolua.type(node), "ZrNumberTextNode")
    zrtest.show(node)
    node:setTheNum(2.5)
    expectEq(zrtest.screen(), "2.50")
    node:setTheNum(2.7, 0)
    expectEq(node:getString(), "3")
    node:setTheInt(7, false)
    expectEq(zrtest.screen(), "7")
    node:setMaxRollDuration(0.5)
    expectEq(node:getMaxRollDuration(), 0.5)
    node:setTheNum(107, true)
    expectEq(node:getFinalNum(), 107)
    zrtest.step(0.25)
    expectEq(zrtest.screen(), "57")
    zrtest.step(0.25)
    expectEq(zrtest.screen(), "107")
    expectEq(node:getTheNum(), 107)

    local plain = ZrBaseNumberTextNode:node(1.25, EngineSize(80, 20), ZrAlignLeft, "Arial", 20)
    expectEq(plain:getString(), "1.25")
    plain:setTheNum(-4)
    expectEq(plain:getTheNum(), -4)
end)

test("a script formats the number; its handles go once, on every route", function()
    local node = ZrNumberTextNode:node(0, "Arial", 20)
    zrtest.show(node)
    local owner = { suffix = "k" }
    node:registerNumToStrFunc(owner, function(self, n) return string.format("%d%s", n / 1000, self.suffix) end)
    node:setTheNum(12000)
    expectEq(zrtest.screen(), "12k")

    -- Another formatter replaces it; the first pair is released.
    node:registerNumToStrFunc(owner, function(self, n) return n * 2 end)
    expectEq(#registryCalls("unRegisterZrLuaFunction"), 1)
    expectEq(#registryCalls("unRegisterZrLuaFunctionTarget"), 1)
    node:setTheNum(21)
    expectEq(node:getString(), "42", "a number result is text too")

    node:registerNumToStrFunc(owner, function() return {} end)
    node:setTheNum(5)
    expectEq(node:getString(), "", "neither string nor number")

    node:unregisterNumToStrFunc()
    expectEq(#registryCalls("unRegisterZrLuaFunction"), 3)
    node:unregisterNumToStrFunc()
    expectEq(#registryCalls("unRegisterZrLuaFunction"), 3, "nothing left to release")
    node:setTheNum(5)
    expectEq(zrtest.screen(), "5")

    -- The node going releases what it holds.
    local held = ZrBaseNumberTextNode:node(0, "Arial", 20)
    held:registerNumToStrFunc(owner, function(self, n) return "1" end)
    registryLog = {}
    held = nil
    zrtest.drainPool()
    collectgarbage()
    expectEq(#registryCalls("unRegisterZrLuaFunction"), 1)
    expectEq(#registryCalls("unRegisterZrLuaFunctionTarget"), 1)
end)

test("a failing or dead formatter leaves an empty text and the game running", function()
    local node = ZrNumberTextNode:node(0, "Arial", 20)
    node:registerNumToStrFunc(nil, function() error("formatter broke") end)
    node:setTheNum(3)
    expectEq(node:getString(), "")
    expectEq(#reportedErrors, 1)
    expectContains(reportedErrors[1].message, "formatter broke")

    -- A handle whose function the script registry no longer knows.
    node:registerNumToStrFunc(nil, function() return "1" end)
    local id = registryCalls("registerZrLuaFunction")[2].result
    functionRegistry.values[id] = nil
    node:setTheNum(4)
    expectEq(node:getString(), "")
    expectContains(reportedErrors[2].message, "no function for handle " .. id)
    node:setMaxRollDuration(0.5)
    node:setTheNum(8, true)
    zrtest.step(0.25)
    zrtest.step(0.25)
    expectEq(node:getString(), "")
    node:unregisterNumToStrFunc()
    node:setTheNum(8)
    expectEq(node:getString(), "8")
end)

test("an input field types, shows and opens the input method when touched down", function()
    local field = ZrInputTextNode:node("Name", sans, 16)
    expectEq(tolua.type(field), "ZrInputTextNode")
    expectEq(field:getString(), "")
    expectEq(field:getStringFromLabel(), "Name")
    expectTrue(field:getIsInputEnable())
    expectEq(field:getTextAlignment(), ZrAlignCenter)

    local down = InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_DOWN")
    local dispatcher = ZrObjectEventDispathcerCenter:instance():getEventDispatcherByNode(field)
    dispatcher:dispatchEvent(ZrTouchEvent(down, nil, nil, field))
    expectTrue(field:detachWithIME(), "it was attached")

    field:setString("h\195\169")
    expectEq(field:getString(), "h\195\169")
    expectEq(field:getCharCount(), 2)
    field:setStringToLabel("shown")
    expectEq(field:getStringFromLabel(), "shown")
    expectEq(field:getString(), "h\195\169")
    field:setString(nil)
    expectEq(field:getStringFromLabel(), "Name")
    field:setPlaceHolder(nil)
    expectEq(field:getPlaceHolder(), "")

    field:setIsInputEnable(false)
    expectEq(field:getIsInputEnable(), false)
    dispatcher:dispatchEvent(ZrTouchEvent(down, nil, nil, field))
    expectEq(field:detachWithIME(), false, "deaf to touches")

    local boxed = ZrInputTextNode:node(nil, EngineSize(100, 20), ZrAlignRight, sans, 16)
    expectEq(boxed:getStringFromLabel(), "")
    expectEq(boxed:getTextAlignment(), ZrAlignRight)
end)
