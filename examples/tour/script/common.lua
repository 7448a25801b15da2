-- Things every scene uses: asset names, the window size, the touch event numbers.

local common = {}

-- Assets are named as in the game folder; the resolver finds the real file (the folder itself
-- in development mode, the package's copy in release mode).
function common.asset(name)
    return ZrFileUtils:getActualFullPathFromRelativePath(name)
end

common.director = EngineDirector:getInstance()
common.scheduler = common.director:getScheduler()
common.size = common.director:getWinSize()

-- The event numbers of a layer's script touch handler.
common.TOUCH_BEGAN = EngineLayer.kTouchBegan
common.TOUCH_MOVED = EngineLayer.kTouchMoved
common.TOUCH_ENDED = EngineLayer.kTouchEnded
common.TOUCH_CANCELLED = EngineLayer.kTouchCancelled

common.FONT = "DejaVu Sans"
common.BITMAP_FONT = "font/tour.fnt"

function common.log(fmt, ...)
    print("tour: " .. string.format(fmt, ...))
end

-- Script timers belong to the scheduler, not to a scene: each scene keeps its own entries and
-- stops them when it leaves.
function common.newTimers()
    local timers = { entries = {} }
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

return common
