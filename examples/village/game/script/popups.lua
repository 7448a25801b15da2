-- The popup stack: each popup lies over a dimmed backdrop that takes the touches meant for
-- what is under it; the top one closes first.

local common = require "common"

local popups = { stack = {} }

-- Puts the panel over the scene; close() takes it off again.
function popups.push(scene, panel)
    local backdrop = ZrBaseNode:node()
    backdrop:setContentSize(common.size.width, common.size.height)
    local dim = EngineLayerColor:create(EngineColor4B:create(0, 0, 0, 140))
    backdrop:addChild(dim)
    backdrop:addChild(panel, 1)
    -- The backdrop is hit where the panel is not, so nothing under it is touched.
    backdrop:getEventDispatcher():addEventListenerScript(common.CLICK, backdrop, function() end, 0)
    scene:addChild(backdrop, 100 + #popups.stack)
    popups.stack[#popups.stack + 1] = backdrop
    return backdrop
end

function popups.pop()
    local top = table.remove(popups.stack)
    if top ~= nil then
        top:removeFromParentAndCleanup(true)
    end
end

function popups.isOpen()
    return #popups.stack > 0
end

-- A scene that goes leaves no popup behind.
function popups.clear()
    popups.stack = {}
end

return popups
