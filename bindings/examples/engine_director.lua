local director = EngineDirector:getInstance()
local size = director:getWinSize()
local ticks = 0
local entry = director:getScheduler():scheduleScriptFunc(function(dt)
    ticks = ticks + 1
end, 0, false)
-- later:
director:getScheduler():unscheduleScriptEntry(entry)
print(size.width > 0, EngineFileUtils:getInstance():isFileExist("no/such/file"))
