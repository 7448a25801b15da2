-- A scene of nested base nodes for the touch routing tests. Every touch event that reaches a
-- node prints "EV <node> <TYPE>"; some nodes react the way widgets do (capture, stop, remove,
-- disable). Played with --size 320x480, so surface pixels are GL points with y flipped.

-- The handle registries every game defines (shared with the tour example).
require "handles"

local typeNames = { "DOWN", "MOVE_ROLL_OUT", "MOVE_ROLL_IN", "MOVE_SENSITIVE", "MOVE_ROLL",
    "MOVE", "UP", "UP_ANYWAY", "CLICK_ACCURATE", "CLICK" }
local types = {}
local nameOf = {}
for _, name in ipairs(typeNames) do
    local number = InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_" .. name)
    types[name] = number
    nameOf[number] = name
end

local reactions = {}

local function logEvent(node, event)
    local name = node.strData
    local typeName = nameOf[event.eventType]
    print(string.format("EV %s %s", name, typeName))
    local react = reactions[name]
    if react ~= nil then
        react(node, typeName, event)
    end
end

-- A base node named name at (x, y) in its parent, w x h, listening to every touch type.
local function box(parent, name, x, y, w, h)
    local node = ZrBaseNode:node()
    node.strData = name
    node:setPosition(x, y)
    node:setContentSize(w, h)
    local dispatcher = node:getEventDispatcher()
    for _, typeName in ipairs(typeNames) do
        dispatcher:addEventListenerScript(types[typeName], node, logEvent, 0)
    end
    parent:addChild(node)
    return node
end

local scene = EngineScene:node()
local root = box(scene, "root", 0, 0, 320, 480)

-- A tap.
local tapBox = box(root, "tapBox", 10, 370, 140, 100)
box(tapBox, "tapBtn", 20, 20, 60, 60)

-- A finger sliding off a button.
local slideBox = box(root, "slideBox", 170, 370, 140, 100)
box(slideBox, "slideBtn", 10, 20, 50, 50)

-- A container that captures the touch at its first move and lets go when it ends.
local scroller = box(root, "scroller", 10, 250, 300, 100)
box(scroller, "item", 20, 20, 60, 60)
reactions.scroller = function(node, typeName)
    if typeName == "MOVE" then
        node:setIsTouchChildren(false)
    elseif typeName == "UP" then
        node:setIsTouchChildren(true)
    end
end

-- A button that keeps its click to itself.
local stopBox = box(root, "stopBox", 10, 130, 140, 100)
box(stopBox, "stopBtn", 20, 20, 60, 60)
reactions.stopBtn = function(node, typeName, event)
    if typeName == "CLICK" then
        event:stopstopPropagation()
    end
end

-- A button that leaves the scene when pressed.
local removeBox = box(root, "removeBox", 170, 130, 140, 100)
box(removeBox, "removeBtn", 20, 20, 60, 60)
reactions.removeBtn = function(node, typeName)
    if typeName == "DOWN" then
        node:removeFromParentAndCleanup(true)
    end
end

-- An invisible button, a touch-disabled one with a child, and one that disables itself.
local hiddenBox = box(root, "hiddenBox", 10, 10, 140, 100)
box(hiddenBox, "hiddenBtn", 10, 10, 50, 50):setVisible(false)
local offBtn = box(hiddenBox, "offBtn", 75, 10, 50, 50)
offBtn:setIsTouchEnable(false)
box(offBtn, "offChild", 0, 0, 50, 50)
box(hiddenBox, "fragile", 10, 65, 120, 30)
reactions.fragile = function(node, typeName)
    if typeName == "DOWN" then
        node:setIsTouchEnable(false)
    end
end

-- A clipping node showing its left half; its button reaches past the clip.
local clipBox = box(root, "clipBox", 170, 10, 140, 100)
clipBox:setScissorRect(EngineRect(0, 0, 70, 100))
box(clipBox, "clipBtn", 40, 20, 60, 60)

scene:addChild(ZrTouchDelegate:instance())
EngineDirector:getInstance():runWithScene(scene)
print("touchgame: ready")
