-- The number of results each function of the script-name list (data/script_names.lua) gives, as
-- a script sees them (select("#", ...)): one group of calls per area, each call made the way a
-- game makes it, and a guard that every listed function has a counted call. The calls of the
-- text nodes and the movie clips are in data/gl_count_calls.lua (they need a GL context and
-- content).
--
-- Servers: tasks and the socket go to 127.0.0.1 on the discard port, which refuses at once
-- (a refused connection still gives each function its results). Dialogs go to the host that
-- has nothing (no host is installed in this process), which answers at once.

local here = string.match(debug.getinfo(1, "S").source, "^@(.*)/[^/]*$")
local names = dofile(here .. "/data/script_names.lua")
-- Run in a GL context with content by render_script_test.cpp; here only for the guard.
local glGroups = dofile(here .. "/data/gl_count_calls.lua")

local refused = "http://127.0.0.1:9/"
local key = string.rep("k", 32)

local function node(w, h)
    local n = EngineNode:node()
    n:setContentSize(EngineSize(w or 10, h or 10))
    return n
end

local function array(...)
    local list = EngineArray:create()
    for _, object in ipairs({ ... }) do
        list:addObject(object)
    end
    return list
end

-- Each group: a name and a function giving its calls { results, "Class:function", call }.
-- A name may appear more than once (overloaded forms).
local groups = {}

groups[#groups + 1] = { "settings, logging and files", function()
    local info = AppInformation:getInstance()
    local logger = ZrFileLogger()
    local dir = zrtest.root() .. "/writable/counted"
    return {
        { 1, "getCFUUID", function() return getCFUUID() end },
        { 1, "decryptFile", function() return decryptFile("no/such/file") end },
        { 1, "CmdLinePars:getCmdLineParCount", function() return CmdLinePars:getCmdLineParCount() end },
        { 1, "CmdLinePars:getCmdLineParAt", function() return CmdLinePars:getCmdLineParAt(99) end },
        { 1, "ZrFileUtils:fileExists", function() return ZrFileUtils:fileExists("no/such", 0, "") end },
        { 1, "ZrFileUtils:getActualFullPathFromRelativePath", function() return ZrFileUtils:getActualFullPathFromRelativePath("a.png") end },
        { 1, "ZrFileUtils:createDirectoryIfNotExits", function() return ZrFileUtils:createDirectoryIfNotExits(dir) end },
        { 1, "ZrFileUtils:copyFile", function() return ZrFileUtils:copyFile(dir .. "/none", dir .. "/copy", 1) end },
        { 1, "ZrFileUtils:removeDirectory", function() return ZrFileUtils:removeDirectory(dir) end },
        { 0, "ZrLogger:setLevel", function() return logger:setLevel(ZR_LOG_ERROR) end },
        { 0, "ZrLogger:debug", function() return logger:debug("x") end },
        { 0, "ZrLogger:info", function() return logger:info("x") end },
        { 0, "ZrLogger:warning", function() return logger:warning("x") end },
        { 0, "ZrLogger:error", function() return logger:error("x") end },
        { 0, "ZrLogger:emit", function() return ZrLogger.emit(logger, ZR_LOG_INFO, "x") end },
        { 0, "ZrFileLogger:emit", function() return logger:emit(ZR_LOG_INFO, "x") end },
        { 1, "ZrFileLogger:getFileName", function() return logger:getFileName() end },
        { 0, "ZrFileLogger:setFastFlush", function() return logger:setFastFlush(false) end },
        { 0, "ZrFileLogger:setFileName", function() return logger:setFileName(zrtest.root() .. "/writable/counted.log") end },
        { 1, "AppInformation:getInstance", function() return AppInformation:getInstance() end },
        { 1, "AppInformation:init", function() return info:init(info.mode) end },
        { 1, "AppInformation:init_platform", function() return info:init_platform() end },
        { 0, "AppInformation:setCurrentMode", function() return info:setCurrentMode(APP_RELEASE_MODE, "1.0") end },
        { 1, "AppInformation:getBundleVersion", function() return info:getBundleVersion() end },
        { 1, "AppInformation:getAppSetting", function() return info:getAppSetting("none") end },
        { 0, "AppInformation:setAppSetting", function() return info:setAppSetting("counted", "1") end },
        { 1, "AppInformation:getPersistentSetting", function() return info:getPersistentSetting("none") end },
        { 0, "AppInformation:setPersistentSetting", function() return info:setPersistentSetting("counted", "1") end },
        { 0, "AppInformation:setValue", function() return info:setValue("k", "v") end },
        { 1, "AppInformation:getValue", function() return info:getValue("k") end },
        { 1, "AppInformation:getRealFileName", function() return info:getRealFileName("a.png", "image") end },
        { 1, "AppInformation:getRealFileNameInDevMode", function() return info:getRealFileNameInDevMode("a.png", "image") end },
        { 1, "AppInformation:getSignature", function() return info:getSignature("p", "k") end },
        { 0, "AppInformation:setNetworkType", function() return info:setNetworkType(info.networkType) end },
        { 0, "AppInformation:openURL", function() return info:openURL("http://127.0.0.1:9/page") end },
        { 1, "AppInformation:getFileLogger", function() return info:getFileLogger("counted") end },
        { 0, "AppInformation:setEnableLogFastFlush", function() return info:setEnableLogFastFlush(info.enable_log_fast_flush) end },
        { 0, "AppInformation:fileDebugLog", function() return info:fileDebugLog("counted") end },
        { 0, "AppInformation:setOriginScreenWidthAndHeight", function() return info:setOriginScreenWidthAndHeight(480, 320, 1, 1) end },
        { 0, "AppInformation:setScreen1Param", function() return info:setScreen1Param(0, 1, 2, 3, 4, 5, 6, 7) end },
        { 0, "AppInformation:setScreen2Param", function() return info:setScreen2Param(7, 6, 5, 4, 3, 2, 1, 0) end },
        { 0, "AppInformation:setScreenColorParam", function() return info:setScreenColorParam(0, 1, 2, 3, 4) end },
    }
end }

groups[#groups + 1] = { "host services and dialogs", function()
    local dict = ZrToNSDictionary:create()
    local hud = ZrMBProgressHUD:getInstance()
    local rate = ZrAppRate:instance()
    local box = ZrInputBox()
    local notifications = ZrNotificationManager:instance()
    local pressed = function() end
    return {
        { 1, "PlatformTool:md5sum", function() return PlatformTool:md5sum("abc") end },
        { 1, "PlatformTool:base64_encode", function() return PlatformTool:base64_encode("hi") end },
        { 1, "PlatformTool:base64_decode", function() return PlatformTool:base64_decode("aGk=") end },
        { 1, "PlatformTool:base64_encode2", function() return PlatformTool:base64_encode2("hi") end },
        { 1, "PlatformTool:base64_decode2", function() return PlatformTool:base64_decode2("aGk=") end },
        { 1, "PlatformTool:aes_encrypt_base64_encode", function() return PlatformTool:aes_encrypt_base64_encode("p", key) end },
        { 1, "PlatformTool:base64_decode_aes_decrypt", function() return PlatformTool:base64_decode_aes_decrypt("", key) end },
        { 1, "PlatformTool:doAction", function() return PlatformTool:doAction("{}") end },
        { 1, "ZrMSUtils:getMillisecond", function() return ZrMSUtils:getMillisecond() end },
        { 1, "ZrRandomUtils:getRandom", function() return ZrRandomUtils:getRandom(1, 3) end },
        { 1, "ZrRandomUtils:sedRand", function() return ZrRandomUtils:sedRand(7) end },
        { 1, "ZrNotificationManager:instance", function() return ZrNotificationManager:instance() end },
        { 0, "ZrNotificationManager:addNotification", function() return notifications:addNotification(1, "t") end },
        { 0, "ZrNotificationManager:addNotification", function() return notifications:addNotification(60, "a", 2, "b") end },
        { 1, "ZrNotificationManager:getNotifications", function() return notifications:getNotifications() end },
        { 0, "ZrAlertView:alert", function() return ZrAlertView:alert("title", "message") end },
        { 0, "ZrAlertView:alert", function() return ZrAlertView:alert("title") end },
        { 0, "ZrAlertView:alertWithOneButton", function() return ZrAlertView:alertWithOneButton("t", "m", "OK", pressed) end },
        { 0, "ZrAlertView:alertWithTwoButton", function() return ZrAlertView:alertWithTwoButton("t", "m", "Yes", pressed, "No", pressed) end },
        { 1, "ZrAppRate:instance", function() return ZrAppRate:instance() end },
        { 0, "ZrAppRate:setStringField", function() return rate:setStringField("appId", "1") end },
        { 0, "ZrAppRate:setIntegerField", function() return rate:setIntegerField("days", 3) end },
        { 0, "ZrAppRate:setBooleanField", function() return rate:setBooleanField("debug", false) end },
        { 0, "ZrAppRate:promptForRating", function() return rate:promptForRating() end },
        { 0, "ZrAppRate:promptIfNetworkAvailable", function() return rate:promptIfNetworkAvailable() end },
        { 0, "ZrAppRate:openRatingsPageInAppStore", function() return rate:openRatingsPageInAppStore() end },
        { 1, "ZrMBProgressHUD:getInstance", function() return ZrMBProgressHUD:getInstance() end },
        { 1, "ZrMBProgressHUD:initWithWindow", function() return ZrMBProgressHUD:initWithWindow() end },
        { 1, "ZrMBProgressHUD:initWithView", function() return ZrMBProgressHUD:initWithView() end },
        { 0, "ZrMBProgressHUD:setIsDimBackground", function() return hud:setIsDimBackground(true) end },
        { 0, "ZrMBProgressHUD:setBgColor", function() return hud:setBgColor(0, 0, 0, 0.5) end },
        { 0, "ZrMBProgressHUD:show", function() return hud:show(true) end },
        { 0, "ZrMBProgressHUD:hide", function() return hud:hide(true) end },
        { 0, "ZrMBProgressHUD:hide", function() return hud:hide(false, 0.5) end },
        { 0, "ZrInputBox:setTitle", function() return box:setTitle("t") end },
        { 0, "ZrInputBox:setMessage", function() return box:setMessage("m") end },
        { 0, "ZrInputBox:setStyle", function() return box:setStyle(ZrInputBox.STYLE_PASSWORD) end },
        { 0, "ZrInputBox:setText", function() return box:setText("x") end },
        { 0, "ZrInputBox:setKeyboardType", function() return box:setKeyboardType(ZrInputBox.KEYBOARD_EMAIL) end },
        { 0, "ZrInputBox:setPlaceholder", function() return box:setPlaceholder("name") end },
        { 0, "ZrInputBox:setTextAlignment", function() return box:setTextAlignment(ZrInputBox.ALIGNMENT_CENTER) end },
        { 0, "ZrInputBox:setFontSize", function() return box:setFontSize(12) end },
        { 1, "ZrInputBox:addButton", function() return box:addButton("OK", pressed) end },
        { 0, "ZrInputBox:show", function() return box:show() end },
        { 1, "ZrToNSDictionary:create", function() return ZrToNSDictionary:create() end },
        { 0, "ZrToNSDictionary:setObject", function() return dict:setObject(true, "k") end },
        { 0, "ZrToNSDictionary:setObject", function() return dict:setObject(2, "n") end },
        { 0, "ZrToNSDictionary:setObject", function() return dict:setObject("v", "s") end },
        { 0, "ZrMPAgent:sharedAPIWithToken", function() return ZrMPAgent:sharedAPIWithToken("token") end },
        { 0, "ZrMPAgent:start", function() return ZrMPAgent:start() end },
        { 0, "ZrMPAgent:setSendDeviceModel", function() return ZrMPAgent:setSendDeviceModel(false) end },
        { 0, "ZrMPAgent:registerSuperProperties", function() return ZrMPAgent:registerSuperProperties(dict) end },
        { 0, "ZrMPAgent:registerSuperPropertiesOnce", function() return ZrMPAgent:registerSuperPropertiesOnce(dict) end },
        { 0, "ZrMPAgent:identifyUser", function() return ZrMPAgent:identifyUser("u1") end },
        { 0, "ZrMPAgent:track", function() return ZrMPAgent:track("e", dict) end },
        { 0, "ZrMPAgent:setUserProperties", function() return ZrMPAgent:setUserProperties(dict) end },
        { 0, "ZrMPAgent:setUserProperty", function() return ZrMPAgent:setUserProperty("k", "v") end },
        { 0, "ZrMPAgent:incrementUserProperties", function() return ZrMPAgent:incrementUserProperties(dict) end },
        { 0, "ZrMPAgent:incrementUserPropertyWithKey", function() return ZrMPAgent:incrementUserPropertyWithKey("gold", 5) end },
        { 0, "ZrMPAgent:append", function() return ZrMPAgent:append(dict) end },
        { 0, "ZrMPAgent:deleteUser", function() return ZrMPAgent:deleteUser("u1") end },
        { 0, "ZrMPAgent:deleteCurrentUser", function() return ZrMPAgent:deleteCurrentUser() end },
        { 0, "ZrMPAgent:flush", function() return ZrMPAgent:flush() end },
        { 0, "ZrMPAgent:flushEvents", function() return ZrMPAgent:flushEvents() end },
        { 0, "ZrMPAgent:flushPeople", function() return ZrMPAgent:flushPeople() end },
        { 0, "ZrMPAgent:stop", function() return ZrMPAgent:stop() end },
    }
end }

groups[#groups + 1] = { "HTTP and the socket channel", function()
    local manager = CommunicationManager:instance()
    local client = ZrSocketClient:getInstance()
    local task = PostCommunicationTask(refused .. "form")
    local download = zrtest.root() .. "/writable/counted.bin"
    return {
        { 1, "CommunicationManager:instance", function() return CommunicationManager:instance() end },
        { 1, "CommunicationManager:getFreeWorkerID", function() return manager:getFreeWorkerID() end },
        { 0, "PostCommunicationTask:addField", function() return task:addField("a", "b") end },
        { 0, "CommunicationManager:addTask", function() return manager:addTask(task) end },
        { 1, "CommunicationManager:addJsonTask", function() return manager:addJsonTask("{}", refused .. "json") end },
        { 1, "CommunicationManager:addJsonTaskWithTimeout", function() return manager:addJsonTaskWithTimeout("{}", refused .. "json", 1000, 0, false) end },
        { 1, "CommunicationManager:addFileTask", function() return manager:addFileTask(download, refused .. "file") end },
        { 0, "CommunicationManager:uploadFile", function() return manager:uploadFile(download, refused .. "upload") end },
        { 1, "CommunicationManager:getFinishedTaskID", function() return manager:getFinishedTaskID() end },
        { 1, "CommunicationManager:getFinishedTaskStatus", function() return manager:getFinishedTaskStatus(-5) end },
        { 1, "CommunicationManager:getTaskCURLErrorMessage", function() return manager:getTaskCURLErrorMessage(-5) end },
        { 1, "CommunicationManager:getJsonTaskResponse", function() return manager:getJsonTaskResponse(-5) end },
        { 0, "CommunicationManager:removeFinishedTask", function() return manager:removeFinishedTask(-5) end },
        { 1, "ZrSocketClient:getInstance", function() return ZrSocketClient:getInstance() end },
        { 0, "ZrSocketClient:addLuaCallback", function() return client:addLuaCallback(nil, function() end) end },
        { 0, "ZrSocketClient:init", function() return client:init(refused .. "socket.io/1/", "127.0.0.1", 9, "/socket.io/1/websocket/") end },
        { 1, "ZrSocketClient:connect", function() return client:connect() end },
        { 1, "ZrSocketClient:runWithOutThread", function() return client:runWithOutThread() end },
        { 1, "ZrSocketClient:isClosed", function() return client:isClosed() end },
        { 1, "ZrSocketClient:isError", function() return client:isError() end },
        { 1, "ZrSocketClient:isConnected", function() return client:isConnected() end },
        { 1, "ZrSocketClient:isConnecting", function() return client:isConnecting() end },
        { 1, "ZrSocketClient:getFirstMessageInLua", function() return client:getFirstMessageInLua() end },
        { 1, "ZrSocketClient:sendData", function() return client:sendData("3:::late") end },
        { 0, "ZrSocketClient:close", function() return client:close() end },
        { 0, "ZrSocketClient:connectByThread", function() return client:connectByThread(0) end },
        { 0, "ZrSocketClient:close", function() return client:close() end },
    }
end }

groups[#groups + 1] = { "events, dispatchers and script actions", function()
    local dispatcher = ZrBaseEventDispatcher()
    local event = ZrEvent:gerZrEvent(7)
    local center = ZrObjectEventDispathcerCenter:instance()
    local owner = ZrBaseNode:node()
    local listener = function() end
    -- The base class's own functions, reached on a dispatcher as the base declares them.
    local base = IZrEventDispatcher
    return {
        { 1, "InitStaticInt:getEventTypeFromStr", function() return InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_DOWN") end },
        { 1, "ZrEvent:gerZrEvent", function() return ZrEvent:gerZrEvent(5) end },
        { 1, "ZrEvent:gerZrEvent", function() return ZrEvent:gerZrEvent(5, "x") end },
        { 1, "ZrEvent:gerZrEvent", function() return ZrEvent:gerZrEvent(5, 3) end },
        { 1, "ZrEvent:gerZrEvent", function() return ZrEvent:gerZrEvent(5, owner) end },
        { 1, "ZrEvent:gerZrEventLuaEvent", function() return ZrEvent:gerZrEventLuaEvent(5, {}) end },
        { 1, "ZrEvent:stopAnotherEvent", function() return event:stopAnotherEvent() end },
        { 1, "ZrEvent:stopstopPropagation", function() return event:stopstopPropagation() end },
        { 1, "ZrEvent:stopImmediatePropagation", function() return event:stopImmediatePropagation() end },
        { 0, "IZrEventDispatcher:addEventListenerScript", function() return base.addEventListenerScript(dispatcher, 8, nil, listener, 0) end },
        { 1, "IZrEventDispatcher:hasEventListener", function() return base.hasEventListener(dispatcher, 8) end },
        { 1, "IZrEventDispatcher:dispatchEvent", function() return base.dispatchEvent(dispatcher, ZrEvent:gerZrEvent(8)) end },
        { 0, "IZrEventDispatcher:removeEventListenerScript", function() return base.removeEventListenerScript(dispatcher, 8, nil, listener) end },
        { 0, "ZrBaseEventDispatcher:addEventListenerScript", function() return dispatcher:addEventListenerScript(1, 1000, listener, 0) end },
        { 1, "ZrBaseEventDispatcher:hasEventListener", function() return dispatcher:hasEventListener(1) end },
        { 1, "ZrBaseEventDispatcher:dispatchEvent", function() return dispatcher:dispatchEvent(event) end },
        { 0, "ZrBaseEventDispatcher:removeEventListenerScript", function() return dispatcher:removeEventListenerScript(1, 1000, listener) end },
        { 1, "ZrBaseEventDispatcher:isDelegateTargetDead", function() return dispatcher:isDelegateTargetDead() end },
        { 1, "ZrBaseEventDispatcher:getNewOne", function() return ZrBaseEventDispatcher:getNewOne() end },
        { 1, "ZrBaseEventDispatcher:eventContextDispatcher", function() return ZrBaseEventDispatcher:eventContextDispatcher() end },
        { 1, "ZrObjectEventDispathcerCenter:instance", function() return ZrObjectEventDispathcerCenter:instance() end },
        { 1, "ZrObjectEventDispathcerCenter:haveEventDispatcherByNode", function() return center:haveEventDispatcherByNode(owner) end },
        { 1, "ZrObjectEventDispathcerCenter:createOrGetEventDispatcherByNode", function() return center:createOrGetEventDispatcherByNode(owner) end },
        { 1, "ZrObjectEventDispathcerCenter:getEventDispatcherByNode", function() return center:getEventDispatcherByNode(owner) end },
        { 1, "ZrCalLuaFunc:actionWithLuaFunc", function() return ZrCalLuaFunc:actionWithLuaFunc(1000, listener) end },
        { 1, "ZrLuaIntervalAction:actionWithDuration", function() return ZrLuaIntervalAction:actionWithDuration(1, 1000, listener) end },
        { 1, "ZrAlphaTo:actionWithDuration", function() return ZrAlphaTo:actionWithDuration(0.5, 0.25) end },
    }
end }

groups[#groups + 1] = { "nodes, touches and the accelerometer", function()
    local plain = node()
    local base = ZrBaseNode:node()
    local touch = ZrTouchEvent(1, nil, nil, base)
    local reading = function() end
    local subscription
    local function keep(...)
        subscription = ...
        return ...
    end
    return {
        { 1, "EngineNode:getIsTouchEnable", function() return plain:getIsTouchEnable() end },
        { 0, "EngineNode:setIsTouchEnable", function() return plain:setIsTouchEnable(true) end },
        { 1, "EngineNode:getIsTouchChildren", function() return plain:getIsTouchChildren() end },
        { 0, "EngineNode:setIsTouchChildren", function() return plain:setIsTouchChildren(false) end },
        { 1, "EngineNode:getBoundRect", function() return plain:getBoundRect(true) end },
        { 1, "EngineNode:getBoundRectAsSelf", function() return plain:getBoundRectAsSelf(false) end },
        { 1, "EngineNode:getAlpha", function() return plain:getAlpha() end },
        { 0, "EngineNode:setAlpha", function() return plain:setAlpha(0.5) end },
        { 1, "EngineNode:getIgnoreAlpha", function() return plain:getIgnoreAlpha() end },
        { 0, "EngineNode:setIgnoreAlpha", function() return plain:setIgnoreAlpha(true) end },
        { 1, "ZrBaseNode:node", function() return ZrBaseNode:node() end },
        { 1, "ZrBaseNode:getEventMap", function() return base:getEventMap() end },
        { 1, "ZrBaseNode:getEventDispatcher", function() return base:getEventDispatcher() end },
        { 1, "ZrBaseNode:getIsGrey", function() return base:getIsGrey() end },
        { 0, "ZrBaseNode:setIsGrey", function() return base:setIsGrey(false) end },
        { 0, "ZrBaseNode:cleanGrey", function() return base:cleanGrey() end },
        { 0, "ZrBaseNode:setScissorRect", function() return base:setScissorRect(EngineRect(0, 0, 1, 1)) end },
        { 1, "ZrBaseNode:getScissorRect", function() return base:getScissorRect(EngineRect()) end },
        { 1, "ZrBaseNode:getHaveScissorRect", function() return base:getHaveScissorRect() end },
        { 0, "ZrBaseNode:setHaveScissorRect", function() return base:setHaveScissorRect(false) end },
        { 0, "ZrBaseNode:setScissorMaskNode", function() return base:setScissorMaskNode(node()) end },
        { 1, "ZrBaseNode:getScissorMaskNode", function() return base:getScissorMaskNode() end },
        { 0, "ZrBaseNode:setScissorMaskNode", function() return base:setScissorMaskNode(nil) end },
        { 1, "ZrTouchEvent:getPEvent", function() return touch:getPEvent() end },
        { 1, "ZrTouchEvent:getPOriginTarget", function() return touch:getPOriginTarget() end },
        { 1, "ZrTouchEvent:getPTouch", function() return touch:getPTouch() end },
        { 1, "ZrTouchEvent:getNodeTarget", function() return touch:getNodeTarget() end },
        { 1, "ZrTouchEvent:getSpriteTarget", function() return touch:getSpriteTarget() end },
        { 1, "ZrTouchEvent:getSimpleSpriteTarget", function() return touch:getSimpleSpriteTarget() end },
        { 1, "ZrTouchEvent:getMovieClipTarget", function() return touch:getMovieClipTarget() end },
        { 1, "ZrTouchEvent:getButtonTarget", function() return touch:getButtonTarget() end },
        { 1, "ZrTouchEvent:getTextTarget", function() return touch:getTextTarget() end },
        { 1, "ZrTouchEvent:getTouchLocation", function() return touch:getTouchLocation() end },
        { 1, "ZrTouchEvent:getTouchLocationLocal", function() return touch:getTouchLocationLocal(base) end },
        { 1, "ZrTouchDelegate:instance", function() return ZrTouchDelegate:instance() end },
        { 1, "ZrTouchDelegate:init", function() return ZrTouchDelegate:instance():init() end },
        { 1, "ZrAcceleration:init", function() return ZrAcceleration(0, 0, 0, 0):init(1, 2, 3, 4) end },
        { 1, "ZrAccelerometer:open", function() return ZrAccelerometer:open() end },
        { 0, "ZrAccelerometer:close", function() return ZrAccelerometer:close() end },
        { 1, "ZrAccelerometer:open", function() return keep(ZrAccelerometer:open(1000, reading)) end },
        { 0, "ZrAccelerometer:close", function() return ZrAccelerometer:close(subscription) end },
        { 1, "ZrAccelerometer:getIsOpened", function() return ZrAccelerometer:getIsOpened() end },
        { 1, "ZrAccelerometer:getDistance", function() return ZrAccelerometer:getDistance() end },
        { 0, "ZrAccelerometer:setDistance", function() return ZrAccelerometer:setDistance(ZrAccelerometer:getDistance()) end },
        { 1, "ZrAccelerometer:getZrAcceleration", function() return ZrAccelerometer:getZrAcceleration(true) end },
        { 1, "ZrAccelerometer:getCurrentZrAcceleration", function() return ZrAccelerometer:getCurrentZrAcceleration() end },
        { 1, "ZrAccelerometer:getAllZrAcceleration", function() return ZrAccelerometer:getAllZrAcceleration() end },
        { 0, "ZrAccelerometer:setIsNew", function() return ZrAccelerometer:setIsNew() end },
        { 1, "ZrAccelerometer:getIsNew", function() return ZrAccelerometer:getIsNew() end },
        { 0, "ZrAccelerometer:close", function() return ZrAccelerometer:close() end },
    }
end }

groups[#groups + 1] = { "layouts", function()
    local layout = ZrLayoutBase:node(0, 100, 1, 1, 0)
    local delayed = ZrLayoutWithDelayInit:node(0, 100, 1, 1, 10, 10, 0, 5)
    local first = node()
    return {
        { 1, "ZrLayoutBase:node", function() return ZrLayoutBase:node(0, 100, 1, 1, 0, array(node())) end },
        { 1, "ZrLayoutBase:insertElement", function() return layout:insertElement(first, 0, true) end },
        { 0, "ZrLayoutBase:insertElementArr", function() return layout:insertElementArr(array(node(), node()), 1, false) end },
        { 1, "ZrLayoutBase:getElementCount", function() return layout:getElementCount() end },
        { 1, "ZrLayoutBase:getElementAtIndex", function() return layout:getElementAtIndex(0) end },
        { 0, "ZrLayoutBase:setFinalOffsetX", function() return layout:setFinalOffsetX(2, false) end },
        { 1, "ZrLayoutBase:getFinalOffsetX", function() return layout:getFinalOffsetX() end },
        { 0, "ZrLayoutBase:setFinalOffsetY", function() return layout:setFinalOffsetY(0, true) end },
        { 1, "ZrLayoutBase:getFinalOffsetY", function() return layout:getFinalOffsetY() end },
        { 0, "ZrLayoutBase:callNextPosition", function() return layout:callNextPosition() end },
        { 0, "ZrLayoutBase:forceCallNextPosition", function() return layout:forceCallNextPosition() end },
        { 0, "ZrLayoutBase:renderPosition", function() return layout:renderPosition() end },
        { 0, "ZrLayoutBase:refresh", function() return layout:refresh() end },
        { 0, "ZrLayoutBase:setIsAutoOffsetAnchorPoint", function() return layout:setIsAutoOffsetAnchorPoint(true, false) end },
        { 1, "ZrLayoutBase:getIsAutoOffsetAnchorPoint", function() return layout:getIsAutoOffsetAnchorPoint() end },
        { 0, "ZrLayoutBase:setIsPosDirty", function() return layout:setIsPosDirty(true) end },
        { 1, "ZrLayoutBase:getIsPosDirty", function() return layout:getIsPosDirty() end },
        { 0, "ZrLayoutBase:setIsElementWithFixedSize", function() return layout:setIsElementWithFixedSize(false) end },
        { 1, "ZrLayoutBase:getIsElementWithFixedSize", function() return layout:getIsElementWithFixedSize() end },
        { 1, "ZrLayoutBase:removeElement", function() return layout:removeElement(first, true) end },
        { 1, "ZrLayoutWithDelayInit:node", function() return ZrLayoutWithDelayInit:node(0, 100, 1, 1, 10, 10, 0, 5) end },
        { 1, "ZrLayoutWithDelayInit:insertElement", function() return delayed:insertElement(first, 0, true) end },
        { 1, "ZrLayoutWithDelayInit:insertElement", function() return delayed:insertElement(node(), 1, true) end },
        { 1, "ZrLayoutWithDelayInit:getElementCount", function() return delayed:getElementCount() end },
        { 1, "ZrLayoutWithDelayInit:getElementAtIndex", function() return delayed:getElementAtIndex(0) end },
        { 1, "ZrLayoutWithDelayInit:getActualElement", function() return delayed:getActualElement(0) end },
        { 0, "ZrLayoutWithDelayInit:setElementMaxCount", function() return delayed:setElementMaxCount(6) end },
        { 1, "ZrLayoutWithDelayInit:getElementMaxCount", function() return delayed:getElementMaxCount() end },
        { 0, "ZrLayoutWithDelayInit:setIgnoreActualElmentSize", function() return delayed:setIgnoreActualElmentSize(true) end },
        { 1, "ZrLayoutWithDelayInit:getIgnoreActualElmentSize", function() return delayed:getIgnoreActualElmentSize() end },
        { 0, "ZrLayoutWithDelayInit:setFixedWidth", function() return delayed:setFixedWidth(50) end },
        { 1, "ZrLayoutWithDelayInit:getFixedWidth", function() return delayed:getFixedWidth() end },
        { 0, "ZrLayoutWithDelayInit:setFixedHeight", function() return delayed:setFixedHeight(50) end },
        { 1, "ZrLayoutWithDelayInit:getFixedHeight", function() return delayed:getFixedHeight() end },
        { 0, "ZrLayoutWithDelayInit:setDefaultElementWidth", function() return delayed:setDefaultElementWidth(12) end },
        { 1, "ZrLayoutWithDelayInit:getDefaultElementWidth", function() return delayed:getDefaultElementWidth() end },
        { 0, "ZrLayoutWithDelayInit:setDefaultElementHeight", function() return delayed:setDefaultElementHeight(12) end },
        { 1, "ZrLayoutWithDelayInit:getDefaultElementHeight", function() return delayed:getDefaultElementHeight() end },
        { 1, "ZrLayoutWithDelayInit:removeElementByIndex", function() return delayed:removeElementByIndex(1, true, false) end },
        { 1, "ZrLayoutWithDelayInit:removeElement", function() return delayed:removeElement(first, true) end },
        { 1, "ZrLayoutWithDelayInit:removeAllExistElement", function() return delayed:removeAllExistElement(false) end },
    }
end }

groups[#groups + 1] = { "scrollers, tabs and navigation", function()
    local delayed = ZrScrollerWithDelayInit:node(1, 100, 0, 0, 20, 20, 0, 10, true)
    local page = ZrHorPageScroller:node(0, 3)
    local column = ZrVerPageScroller:node(0, 3)
    local grid = ZrScroller:node(array(node(), node()), EngineRect(0, 0, 100, 100), true, 1, 1, 50, 50, 0, 0, EngineSize(100, 100))
    local container = node()
    local views = array(node(), node())
    local stack = ZrStackView:node(container, views, 0)
    local first = ZrBaseButton:new_local("Nothing")
    local second = ZrBaseButton:new_local("Nothing")
    local tabs = ZrTabControl:node()
    local nav = ZrViewNavController:node(node(), array(ZrBaseButton:new_local("Nothing"), ZrBaseButton:new_local("Nothing")), array(node(), node()), 0, false)
    local touch = ZrTouchEvent(1)
    local request = function(index, scroller)
        scroller:insertElement(node(20, 20), index, false)
    end
    local hidden = function() end
    local item = node()
    return {
        { 1, "ZrScrollerWithDelayInit:node", function() return ZrScrollerWithDelayInit:node(1, 100, 0, 0, 20, 20, 0, 10, true) end },
        { 1, "ZrHorSingleRowScroller:node", function() return ZrHorSingleRowScroller:node(2, 10) end },
        { 1, "ZrVerSingleColScroller:node", function() return ZrVerSingleColScroller:node(2, 10) end },
        { 1, "ZrHorPageScroller:node", function() return ZrHorPageScroller:node(0, 3) end },
        { 1, "ZrVerPageScroller:node", function() return ZrVerPageScroller:node(0, 3) end },
        { 0, "ZrScrollerWithDelayInit:setLuaRequestElementCallback", function() return delayed:setLuaRequestElementCallback(0, request) end },
        { 0, "ZrScrollerWithDelayInit:setLuaElementInVisibleNotifyCallback", function() return delayed:setLuaElementInVisibleNotifyCallback(0, hidden) end },
        { 1, "ZrScrollerWithDelayInit:setVisibleRect", function() return delayed:setVisibleRect(EngineRect(0, 0, 100, 60), 0, 0, 2) end },
        { 1, "ZrHorPageScroller:setVisibleRect", function() return page:setVisibleRect(EngineRect(0, 0, 100, 60), 0, 0, 1) end },
        { 1, "ZrVerPageScroller:setVisibleRect", function() return column:setVisibleRect(EngineRect(0, 0, 100, 60), 0, 0, 1) end },
        { 0, "ZrScrollerWithDelayInit:setIsScrollerTouchEnable", function() return delayed:setIsScrollerTouchEnable(true) end },
        { 1, "ZrScrollerWithDelayInit:getIsScrollerTouchEnable", function() return delayed:getIsScrollerTouchEnable() end },
        { 0, "ZrScrollerWithDelayInit:setScrollDistance", function() return delayed:setScrollDistance(5) end },
        { 1, "ZrScrollerWithDelayInit:getScrollDistance", function() return delayed:getScrollDistance() end },
        { 0, "ZrScrollerWithDelayInit:setBuffElementSize", function() return delayed:setBuffElementSize(2) end },
        { 1, "ZrScrollerWithDelayInit:getBuffElementSize", function() return delayed:getBuffElementSize() end },
        { 0, "ZrScrollerWithDelayInit:setAllowMaxMoveSpeed", function() return delayed:setAllowMaxMoveSpeed(100) end },
        { 1, "ZrScrollerWithDelayInit:getAllowMaxMoveSpeed", function() return delayed:getAllowMaxMoveSpeed() end },
        { 0, "ZrScrollerWithDelayInit:setIsAllowIgnoreScrollCheckWhenDrag", function() return delayed:setIsAllowIgnoreScrollCheckWhenDrag(false) end },
        { 1, "ZrScrollerWithDelayInit:getIsAllowIgnoreScrollCheckWhenDrag", function() return delayed:getIsAllowIgnoreScrollCheckWhenDrag() end },
        { 0, "ZrScrollerWithDelayInit:setIsMustStopAtFxiedIndex", function() return delayed:setIsMustStopAtFxiedIndex(false) end },
        { 1, "ZrScrollerWithDelayInit:getIsMustStopAtFxiedIndex", function() return delayed:getIsMustStopAtFxiedIndex() end },
        { 0, "ZrScrollerWithDelayInit:setBasicFavFactor", function() return delayed:setBasicFavFactor(0.5) end },
        { 1, "ZrScrollerWithDelayInit:getBasicFavFactor", function() return delayed:getBasicFavFactor() end },
        { 0, "ZrScrollerWithDelayInit:setLeastDistanceForStartMove", function() return delayed:setLeastDistanceForStartMove(4) end },
        { 1, "ZrScrollerWithDelayInit:getLeastDistanceForStartMove", function() return delayed:getLeastDistanceForStartMove() end },
        { 1, "ZrScrollerWithDelayInit:getScrollIndex", function() return delayed:getScrollIndex() end },
        { 1, "ZrScrollerWithDelayInit:setToScrollIndex", function() return delayed:setToScrollIndex(2, false, true) end },
        { 1, "ZrScrollerWithDelayInit:makeElementVisibleAtIndex", function() return delayed:makeElementVisibleAtIndex(3, 0, true) end },
        { 0, "ZrScrollerWithDelayInit:refresh", function() return delayed:refresh() end },
        { 0, "ZrScrollerWithDelayInit:refresh", function() return delayed:refresh(true) end },
        { 0, "ZrScrollerWithDelayInit:setPBgNodeForTouchHit", function() return delayed:setPBgNodeForTouchHit(node(100, 60)) end },
        { 1, "ZrScrollerWithDelayInit:getPBgNodeForTouchHit", function() return delayed:getPBgNodeForTouchHit() end },
        { 0, "ZrScrollerWithDelayInit:setIsUseTouchMoveAsDown", function() return delayed:setIsUseTouchMoveAsDown(false) end },
        { 1, "ZrScrollerWithDelayInit:getIsUseTouchMoveAsDown", function() return delayed:getIsUseTouchMoveAsDown() end },
        { 0, "ZrScrollerWithDelayInit:setOffsetX", function() return delayed:setOffsetX(0) end },
        { 1, "ZrScrollerWithDelayInit:getOffsetX", function() return delayed:getOffsetX() end },
        { 0, "ZrScrollerWithDelayInit:setOffsetY", function() return delayed:setOffsetY(0) end },
        { 1, "ZrScrollerWithDelayInit:getOffsetY", function() return delayed:getOffsetY() end },
        { 0, "ZrScrollerWithDelayInit:setAllowMinDirectionTanTouchMove", function() return delayed:setAllowMinDirectionTanTouchMove(0) end },
        { 1, "ZrScrollerWithDelayInit:getAllowMinDirectionTanTouchMove", function() return delayed:getAllowMinDirectionTanTouchMove() end },
        { 0, "ZrScrollerWithDelayInit:setAllowMaxDirectionTanTouchMove", function() return delayed:setAllowMaxDirectionTanTouchMove(10) end },
        { 1, "ZrScrollerWithDelayInit:getAllowMaxDirectionTanTouchMove", function() return delayed:getAllowMaxDirectionTanTouchMove() end },
        { 0, "ZrScrollerWithDelayInit:setIsEnableDirectionCheck", function() return delayed:setIsEnableDirectionCheck(false) end },
        { 1, "ZrScrollerWithDelayInit:getIsEnableDirectionCheck", function() return delayed:getIsEnableDirectionCheck() end },
        { 0, "ZrScrollerWithDelayInit:checkAndRequestElements", function() return delayed:checkAndRequestElements(true) end },
        { 1, "ZrScrollerWithDelayInit:checkArriveBoundAndLockScrollDistance", function() return delayed:checkArriveBoundAndLockScrollDistance(true, false) end },
        { 1, "ZrScrollerWithDelayInit:getScrollDistanceNearestAndCanPassBoundCheck", function() return delayed:getScrollDistanceNearestAndCanPassBoundCheck(30, true, false) end },
        { 0, "ZrScrollerWithDelayInit:resetNeedVisibleStatus", function() return delayed:resetNeedVisibleStatus() end },
        { 1, "ZrScroller:node", function() return ZrScroller:node(nil, EngineRect(0, 0, 100, 100), false, 1, 1, 50, 50, 0, 0, EngineSize(100, 100)) end },
        { 0, "ZrScroller:addItems", function() return grid:addItems(array(node()), 0) end },
        { 0, "ZrScroller:addItem", function() return grid:addItem(item, 1) end },
        { 1, "ZrScroller:exchangeItems", function() return grid:exchangeItems(0, 1) end },
        { 1, "ZrScroller:removeItem", function() return grid:removeItem(item) end },
        { 1, "ZrScroller:removeItem", function() return grid:removeItem(0) end },
        { 0, "ZrScroller:refreshPositions", function() return grid:refreshPositions() end },
        { 0, "ZrScroller:refreshItems", function() return grid:refreshItems() end },
        { 0, "ZrScroller:setInertia", function() return grid:setInertia(0.9) end },
        { 1, "ZrScroller:getInertia", function() return grid:getInertia() end },
        { 0, "ZrScroller:setContainerPosition", function() return grid:setContainerPosition(EnginePoint(0, 0)) end },
        { 1, "ZrScroller:getContainerPosition", function() return grid:getContainerPosition() end },
        { 0, "ZrScroller:move", function() return grid:move(10) end },
        { 0, "ZrScroller:moveWithAction", function() return grid:moveWithAction(-10) end },
        { 0, "ZrScroller:touchMove", function() return grid:touchMove(touch) end },
        { 0, "ZrScroller:touchUp", function() return grid:touchUp(touch) end },
        { 0, "ZrScroller:update", function() return grid:update(1 / 60) end },
        { 0, "ZrScroller:visit", function() return grid:visit() end },
        { 1, "ZrStackView:node", function() return ZrStackView:node(node(), array(node()), 0) end },
        { 1, "ZrStackView:addElement", function() return stack:addElement(node(), 2) end },
        { 1, "ZrStackView:removeElement", function() return stack:removeElement(2) end },
        { 1, "ZrStackView:removeElement", function() return stack:removeElement(views:objectAtIndex(1)) end },
        { 0, "ZrStackView:setViews", function() return stack:setViews(array(node(), node())) end },
        { 1, "ZrStackView:getViews", function() return stack:getViews() end },
        { 0, "ZrStackView:setCurrentShowIndex", function() return stack:setCurrentShowIndex(1) end },
        { 0, "ZrStackView:setCurrentShowView", function() return stack:setCurrentShowView(node()) end },
        { 1, "ZrStackView:getCurrentShowIndex", function() return stack:getCurrentShowIndex() end },
        { 0, "ZrStackView:refreshContainer", function() return stack:refreshContainer() end },
        { 1, "ZrTabControl:node", function() return ZrTabControl:node() end },
        { 1, "ZrTabControl:node", function() return ZrTabControl:node(array(ZrBaseButton:new_local("Nothing")), 0, 0) end },
        { 1, "ZrTabControl:addElement", function() return tabs:addElement(first, 0) end },
        { 1, "ZrTabControl:addElement", function() return tabs:addElement(second, 1) end },
        { 1, "ZrTabControl:exchangeElements", function() return tabs:exchangeElements(0, 1) end },
        { 0, "ZrTabControl:changeSelected", function() return tabs:changeSelected(1) end },
        { 0, "ZrTabControl:changeSelected", function() return tabs:changeSelected(first) end },
        { 0, "ZrTabControl:unselectAll", function() return tabs:unselectAll() end },
        { 0, "ZrTabControl:setDefaultIndex", function() return tabs:setDefaultIndex(0) end },
        { 1, "ZrTabControl:getDefaultIndex", function() return tabs:getDefaultIndex() end },
        { 0, "ZrTabControl:setCurrentIndex", function() return tabs:setCurrentIndex(1) end },
        { 1, "ZrTabControl:getCurrentIndex", function() return tabs:getCurrentIndex() end },
        { 1, "ZrTabControl:getBtnByIndex", function() return tabs:getBtnByIndex(0) end },
        { 1, "ZrTabControl:getButtons", function() return tabs:getButtons() end },
        { 0, "ZrTabControl:refreshStatus", function() return tabs:refreshStatus() end },
        { 1, "ZrTabControl:removeElement", function() return tabs:removeElement(first) end },
        { 1, "ZrTabControl:removeElement", function() return tabs:removeElement(0) end },
        { 0, "ZrTabControl:setButtons", function() return tabs:setButtons(array(first, second)) end },
        { 0, "ZrTabControl:removeAllElements", function() return tabs:removeAllElements() end },
        { 1, "ZrViewNavController:node", function() return ZrViewNavController:node(node(), array(ZrBaseButton:new_local("Nothing")), array(node()), 0, true) end },
        { 0, "ZrViewNavController:changeSelectIndex", function() return nav:changeSelectIndex(1) end },
        { 0, "ZrViewNavController:changeNav", function() return nav:changeNav(nav:getTabControl():getBtnByIndex(0)) end },
        { 1, "ZrViewNavController:getCurrentSelectIndex", function() return nav:getCurrentSelectIndex() end },
        { 1, "ZrViewNavController:getStackView", function() return nav:getStackView() end },
        { 1, "ZrViewNavController:getTabControl", function() return nav:getTabControl() end },
    }
end }

for _, group in ipairs(groups) do
    test("results of " .. group[1], function()
        for _, call in ipairs(group[2]()) do
            expectEq(select("#", call[3]()), call[1], call[2])
        end
    end)
end

-- A row added to the list (or a row whose skip goes) needs its counted calls here.
test("every listed function has a counted call", function()
    local counted = {}
    local all = { unpack(groups) }
    for _, group in ipairs(glGroups) do
        all[#all + 1] = group
    end
    for _, group in ipairs(all) do
        for _, call in ipairs(group[2]()) do
            counted[call[2]] = true
        end
    end
    local missing = {}
    local function want(name)
        if not counted[name] then
            missing[#missing + 1] = name
        end
    end
    for _, name in ipairs(names.globals) do
        want(name)
    end
    for _, section in ipairs({ names.classes, names.pending }) do
        for _, row in ipairs(section) do
            if row.skip == nil then
                for _, list in ipairs({ row.static, row.methods }) do
                    for _, fn in ipairs(list) do
                        want(row[1] .. ":" .. fn)
                    end
                end
            end
        end
    end
    for _, fn in ipairs(names.nodeAdditions) do
        want("EngineNode:" .. fn)
    end
    expectEq(table.concat(missing, ", "), "", "functions without a counted call")
end)
