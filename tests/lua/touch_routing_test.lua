-- The base node and the touch router from a script: the bound surface, and touches fed through
-- the engine's touch dispatcher to script listeners on base nodes' dispatchers. (There is no GL
-- view here, so touch locations are GL points.)

local director = EngineDirector:getInstance()
local router = ZrTouchDelegate:instance()

local names = { "DOWN", "MOVE_ROLL_OUT", "MOVE_ROLL_IN", "MOVE_SENSITIVE", "MOVE_ROLL", "MOVE",
    "UP", "UP_ANYWAY", "CLICK_ACCURATE", "CLICK" }
local T, nameOf = {}, {}
for _, name in ipairs(names) do
    T[name] = InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_" .. name)
    nameOf[T[name]] = name
end

-- A fresh running scene holding the router.
local function newScene()
    local scene = EngineScene:node()
    router:removeFromParentAndCleanup(true)
    scene:addChild(router)
    if director:getRunningScene() == nil then
        director:runWithScene(scene)
    else
        director:replaceScene(scene)
    end
    zrtest.frame()
    return scene
end

-- A base node whose every touch event is logged as "name:TYPE"; react(node, type, event) runs
-- after logging.
local function logged(parent, log, name, x, y, w, h, react)
    local node = ZrBaseNode:node()
    node.strData = name
    node:setPosition(x, y)
    node:setContentSize(w, h)
    for _, type in ipairs(names) do
        node:getEventDispatcher():addEventListenerScript(T[type], 0, function(event)
            log[#log + 1] = name .. ":" .. nameOf[event.eventType]
            if react then
                react(node, nameOf[event.eventType], event)
            end
        end, 0)
    end
    parent:addChild(node)
    return node
end

local function joined(log)
    return table.concat(log, " ")
end

local function tap(x, y)
    zrtest.touch("began", x, y)
    zrtest.touch("ended", x, y)
end

test("the bound surface", function()
    for _, name in ipairs({ "node", "getEventMap", "getEventDispatcher", "getScissorRect",
        "setScissorRect", "getIsGrey", "setIsGrey", "getHaveScissorRect", "setHaveScissorRect",
        "cleanGrey", "getScissorMaskNode", "setScissorMaskNode", "new", "new_local" }) do
        expectEq(type(ZrBaseNode[name]), "function", "ZrBaseNode." .. name)
    end
    for _, name in ipairs({ "getPEvent", "getPOriginTarget", "getPTouch", "getNodeTarget",
        "getSpriteTarget", "getSimpleSpriteTarget", "getMovieClipTarget", "getButtonTarget",
        "getTextTarget", "getTouchLocation", "getTouchLocationLocal", "new", "new_local" }) do
        expectEq(type(ZrTouchEvent[name]), "function", "ZrTouchEvent." .. name)
    end
    expectEq(type(ZrTouchDelegate.instance), "function")
    expectEq(type(ZrTouchDelegate.init), "function")
    expectEq(tolua.type(router), "ZrTouchDelegate")
    expectTrue(ZrTouchDelegate:instance() == router, "one router")
end)

test("base node data, clip rect and grey state", function()
    local node = ZrBaseNode:node()
    expectEq(node.intData, 0)
    expectEq(node.strData, "")
    node.intData = 42
    node.strData = "hello"
    expectEq(node.intData, 42)
    expectEq(node.strData, "hello")

    local rect = EngineRect(1, 2, 3, 4)
    expectEq(node:getScissorRect(rect), false)
    expectEq(rect:getMinX(), 1)
    node:setScissorRect(EngineRect(5, 6, 70, 80))
    expectEq(node:getScissorRect(rect), true)
    expectEq(rect:getMinX(), 5)
    expectEq(rect:getMaxY(), 86)
    expectEq(node:getHaveScissorRect(), true)
    node:setHaveScissorRect(false)
    expectEq(node:getHaveScissorRect(), false)

    local mask = EngineNode:node()
    mask:setContentSize(10, 20)
    node:addChild(mask)
    node:setScissorMaskNode(mask)
    expectTrue(node:getScissorMaskNode() == mask, "mask node")
    node:getScissorRect(rect)
    expectEq(rect:getMaxY(), 20)

    expectEq(node:getIsGrey(), false)
    node:setIsGrey(true)
    expectEq(node:getIsGrey(), true)
    node:cleanGrey()

    expectEq(ZrBaseNode.isNotUseRenderGrey, false)
    ZrBaseNode.isNotUseRenderGrey = true
    expectEq(ZrBaseNode.isNotUseRenderGrey, true)
    ZrBaseNode.isNotUseRenderGrey = false
    expectEq(tolua.type(node:getEventMap()), "ZrEventMap")
    expectEq(tolua.type(node:getEventDispatcher()), "ZrBaseEventDispatcher")
end)

test("a touch event made by a script", function()
    local event = ZrTouchEvent(T.DOWN)
    expectEq(tolua.type(event), "ZrTouchEvent")
    expectEq(event.eventType, T.DOWN)
    expectEq(event:getPTouch(), nil)
    expectEq(event:getPOriginTarget(), nil)
    local at = event:getTouchLocation()
    local local_ = event:getTouchLocationLocal(nil)
    expectEq(at.x, 0)
    expectEq(local_.x, at.x)
    expectEq(local_.y, at.y)
end)

test("a tap reaches listeners along the track, typed and located", function()
    local scene = newScene()
    local log = {}
    local seen = {}
    local panel = logged(scene, log, "panel", 0, 0, 320, 480)
    local btn
    btn = logged(panel, log, "btn", 30, 40, 50, 50, function(node, type, event)
        if type == "DOWN" then
            seen.type = tolua.type(event)
            seen.origin = event:getPOriginTarget()
            seen.target = event:getNodeTarget()
            seen.x = event:getTouchLocation().x
            seen.localX = event:getTouchLocationLocal(node).x
            seen.touch = tolua.type(event:getPTouch())
        end
    end)
    tap(40, 50)
    expectEq(joined(log), "btn:DOWN panel:DOWN btn:UP panel:UP btn:UP_ANYWAY panel:UP_ANYWAY " ..
        "btn:CLICK_ACCURATE btn:CLICK panel:CLICK")
    expectEq(seen.type, "ZrTouchEvent")
    expectTrue(seen.origin == btn, "the hit node is the origin")
    expectTrue(seen.target == btn, "the delivering node is the target")
    expectEq(seen.x, 40)
    expectEq(seen.localX, 10)
    expectEq(seen.touch, "EngineTouch")
end)

test("a script stops a click and captures a drag", function()
    local scene = newScene()
    local log = {}
    local panel = logged(scene, log, "panel", 0, 0, 320, 480, function(node, type)
        if type == "MOVE" then
            node:setIsTouchChildren(false)
        elseif type == "UP" then
            node:setIsTouchChildren(true)
        end
    end)
    logged(panel, log, "btn", 30, 40, 50, 50, function(node, type, event)
        if type == "CLICK" then
            event:stopstopPropagation()
        end
    end)
    tap(40, 50)
    expectEq(joined(log), "btn:DOWN panel:DOWN btn:UP panel:UP btn:UP_ANYWAY panel:UP_ANYWAY " ..
        "btn:CLICK_ACCURATE btn:CLICK")

    -- The panel captures at its first accepted move: the button rolls out, unclicked.
    for i = #log, 1, -1 do
        log[i] = nil
    end
    zrtest.touch("began", 40, 50)
    zrtest.touch("moved", 50, 50)
    zrtest.touch("moved", 60, 50)
    zrtest.touch("ended", 60, 50)
    expectEq(joined(log), "btn:DOWN panel:DOWN " ..
        "btn:MOVE_SENSITIVE panel:MOVE_SENSITIVE btn:MOVE_ROLL panel:MOVE_ROLL btn:MOVE panel:MOVE " ..
        "btn:MOVE_ROLL_OUT panel:MOVE_SENSITIVE panel:MOVE_ROLL btn:MOVE panel:MOVE " ..
        "panel:UP panel:UP_ANYWAY panel:CLICK")
end)

test("a base node the collector owned survives on a track and in the scene", function()
    local scene = newScene()
    local log = {}
    local panel = logged(scene, log, "panel", 0, 0, 320, 480)
    do
        local owned = ZrBaseNode()  -- collected with its script value
        owned.strData = "owned"
        owned:setContentSize(40, 40)
        owned:setPosition(200, 200)
        owned:getEventDispatcher():addEventListenerScript(T.CLICK, 0, function(event)
            log[#log + 1] = "owned:" .. nameOf[event.eventType]
        end, 0)
        panel:addChild(owned)
    end
    zrtest.touch("began", 210, 210)
    collectgarbage()
    collectgarbage()
    zrtest.touch("ended", 210, 210)
    expectContains(joined(log), "owned:CLICK")
    collectgarbage()
    tap(210, 210)
    expectEq(panel:getChildrenCount(), 1)
end)

test("listeners may take the router or the whole scene away mid-touch", function()
    local scene = newScene()
    local log = {}
    local panel = logged(scene, log, "panel", 0, 0, 320, 480)
    logged(panel, log, "btn", 30, 40, 50, 50, function(node, type)
        if type == "DOWN" then
            router:removeFromParentAndCleanup(true)
        end
    end)
    tap(40, 50)
    expectEq(joined(log), "btn:DOWN panel:DOWN")

    scene = newScene()
    log = {}
    panel = logged(scene, log, "panel", 0, 0, 320, 480, function(node, type)
        if type == "UP" then
            scene:removeAllChildrenWithCleanup(true)
            director:replaceScene(EngineScene:node())
        end
    end)
    tap(40, 50)
    expectEq(joined(log), "panel:DOWN panel:UP panel:UP_ANYWAY panel:CLICK_ACCURATE panel:CLICK")
    zrtest.frame()
    newScene()
end)
