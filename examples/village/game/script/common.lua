-- What every scene uses: asset names, the window size, event numbers, the log line form and
-- per-scene timers.

local common = {}

function common.asset(name)
    return ZrFileUtils:getActualFullPathFromRelativePath(name)
end

common.director = EngineDirector:getInstance()
common.scheduler = common.director:getScheduler()
common.size = common.director:getWinSize()
common.FONT = "DejaVu Sans"

common.TOUCH_BEGAN = EngineLayer.kTouchBegan
common.TOUCH_ENDED = EngineLayer.kTouchEnded
common.CLICK = InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_CLICK_ACCURATE")

-- Every line the tests read starts with "village: ".
function common.log(fmt, ...)
    print("village: " .. string.format(fmt, ...))
end

-- Calls fn(self) when the button is clicked; the button is returned for chaining.
function common.onClick(button, target, fn)
    button:getEventDispatcher():addEventListenerScript(common.CLICK, target, function(self)
        fn(self)
    end, 0)
    return button
end

-- A button of the symbol with the caption over its centre.
function common.button(symbol, caption, fontSize)
    local button = ZrMovieClipFactory:getButtonByName(symbol)
    local label = ZrTextNode:node(caption, common.FONT, fontSize or 16)
    label:setIsTouchEnable(false)
    button:addChild(label, 10)
    return button
end

-- The touch router is one node: each scene takes it over from the scene before.
function common.attachRouter(scene)
    local router = ZrTouchDelegate:instance()
    router:removeFromParentAndCleanup(true)
    scene:addChild(router, 1000)
end

-- A text node, anchored at its centre.
function common.text(text, size, x, y)
    local label = ZrTextNode:node(text, common.FONT, size)
    label:setPosition(x, y)
    return label
end

-- Script timers belong to the scheduler, not to a scene: each scene stops its own.
function common.newTimers()
    local timers = { entries = {} }
    function timers.after(delay, fn)
        local id
        id = common.scheduler:scheduleScriptFunc(function()
            common.scheduler:unscheduleScriptEntry(id)
            fn()
        end, delay, false)
        timers.entries[#timers.entries + 1] = id
    end
    function timers.every(interval, fn)
        local id = common.scheduler:scheduleScriptFunc(fn, interval, false)
        timers.entries[#timers.entries + 1] = id
        return id
    end
    function timers.stopAll()
        for _, id in ipairs(timers.entries) do
            common.scheduler:unscheduleScriptEntry(id)
        end
        timers.entries = {}
    end
    return timers
end

-- Fades the scene's root in from transparent (the scene that follows a fade out).
function common.fadeIn(root, seconds)
    root:setAlpha(0)
    root:runAction(ZrAlphaTo:actionWithDuration(seconds, 1))
end

-- Fades the root out, then calls done (which replaces the scene).
function common.fadeOut(root, seconds, done)
    root:runAction(EngineSequence:createWithTwoActions(ZrAlphaTo:actionWithDuration(seconds, 0),
        ZrCalLuaFunc:actionWithLuaFunc(1000, function() done() end)))
end

return common
