-- Three delay-init scrollers for the replayed scroller sessions, played with --size 320x480 and
-- a fixed step of 1/64 s. Every frame prints "FR <n>", every move of a scroller
-- "MV <name> <distance>", every index change "IX <name> <index>" and every click on an element
-- "CLICK <name><index>".
--   list   a vertical list of 50 rows 160 x 40, window (0, 280, 160, 200), one row buffered
--   vpage  a vertical page scroller of 5 pages 160 x 200, window (160, 280, 160, 200)
--   hpage  a horizontal page scroller of 5 pages 320 x 150, window (0, 100, 320, 150)

require "handles"

local MOVE = InitStaticInt:getEventTypeFromStr("EVT_SCROLLER_MOVE")
local INDEX = InitStaticInt:getEventTypeFromStr("EVT_SCROLLER_DELAY_INIT_SCROLL_INDEX_CHANGE")
local CLICK = InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_CLICK")

local colours = {
    EngineColor4B:create(255, 0, 0, 255),
    EngineColor4B:create(0, 0, 255, 255),
}

local scene = EngineScene:node()

-- An element w x h named name..index, coloured by the parity of its index.
local function element(name, index, w, h)
    local node = ZrBaseNode:node()
    node:setContentSize(w, h)
    node:addChild(EngineLayerColor:create(colours[index % 2 + 1], w, h))
    node:getEventDispatcher():addEventListenerScript(CLICK, 0, function()
        print(string.format("CLICK %s%d", name, index))
    end, 0)
    return node
end

-- A scroller at (x, y) with the window w x h, whose elements are ew x eh.
local function scroller(name, s, x, y, w, h, buffer, ew, eh)
    s:setPosition(x, y)
    s:setVisibleRect(EngineRect(0, 0, w, h), 0, 0, buffer)
    s:setLuaRequestElementCallback(0, function(index, self)
        self:insertElement(element(name, index, ew, eh), index, false)
        -- One element per check: checking again asks for the next one at once.
        self:checkAndRequestElements(true)
    end)
    s:getEventDispatcher():addEventListenerScript(MOVE, 0, function()
        print(string.format("MV %s %.4f", name, s:getScrollDistance() + 0))
    end, 0)
    s:getEventDispatcher():addEventListenerScript(INDEX, 0, function(event)
        print(string.format("IX %s %d", name, tolua.cast(event, "ZrEventInt").intData))
    end, 0)
    scene:addChild(s)
    s:refresh(true)
    return s
end

scroller("list", ZrVerSingleColScroller:node(0, 50), 0, 280, 160, 200, 1, 160, 40)
scroller("vpage", ZrVerPageScroller:node(0, 5), 160, 280, 160, 200, 0, 160, 200)
scroller("hpage", ZrHorPageScroller:node(0, 5), 0, 100, 320, 150, 0, 320, 150)

local frame = 0
EngineDirector:getInstance():getScheduler():scheduleScriptFunc(function()
    frame = frame + 1
    print("FR " .. frame)
end, 0, false)

scene:addChild(ZrTouchDelegate:instance())
EngineDirector:getInstance():runWithScene(scene)
print("scrollgame: ready")
