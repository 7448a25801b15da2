local info = AppInformation:getInstance()
if info:getAppSetting("sound") == AppInformation.setting_not_exists then
    info:setAppSetting("sound", "on")
end
local log = info:getFileLogger("game")
if log then log:info("started in mode " .. info.mode) end
print(ZrFileUtils:fileExists(info.writeablePath .. "/save.json", 0, "") )
