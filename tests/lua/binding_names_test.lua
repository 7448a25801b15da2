-- The script-name list (data/script_names.lua) against the live binding: every name present,
-- called with ':' on the class table or on an object as listed, construct and delete rights as
-- listed, and the number of results each function gives.

local here = string.match(debug.getinfo(1, "S").source, "^@(.*)/[^/]*$")
local names = dofile(here .. "/data/script_names.lua")

-- No bound parameter takes a table: handing one stops a call at its first argument check, so
-- no function runs while its call form is probed.
local probe = {}
local wrongForm = "must be called with ':'"

local function rows()
    local all = {}
    for _, section in ipairs({ names.classes, names.pending }) do
        for _, row in ipairs(section) do
            if row.skip == nil then
                all[#all + 1] = row
            end
        end
    end
    return all
end

local function refusesDotCall(fn, what)
    local ok, message = pcall(fn, probe)
    expectTrue(not ok, what .. " refuses a call without ':'")
    expectContains(message, wrongForm, what)
end

test("global functions and constants", function()
    for _, name in ipairs(names.globals) do
        expectEq(type(_G[name]), "function", name)
    end
    for name, value in pairs(names.constants) do
        expectEq(_G[name], value, name)
    end
end)

test("every class row: base, functions and their call forms, variables", function()
    local common = debug.getregistry().tolua_commonclass
    for _, row in ipairs(rows()) do
        local name = row[1]
        local class = _G[name]
        expectEq(type(class), "table", name .. " is bound")
        if row.base then
            expectTrue(getmetatable(class) == _G[row.base], name .. " derives from " .. row.base)
        else
            expectTrue(getmetatable(class) == common, name .. " has no script-visible base")
        end
        for _, fn in ipairs(row.static) do
            local what = name .. ":" .. fn
            expectEq(type(class[fn]), "function", what)
            refusesDotCall(class[fn], what)
            local ok, message = pcall(class[fn], class, probe)
            expectTrue(ok or not string.find(message, wrongForm, 1, true),
                       what .. " takes the class table: " .. tostring(message))
        end
        for _, fn in ipairs(row.methods) do
            local what = name .. ":" .. fn
            expectEq(type(class[fn]), "function", what)
            local ok, message = pcall(class[fn], class, probe)
            expectTrue(not ok, what .. " is called on an object, not on the class table")
            expectContains(message, wrongForm, what)
        end
        local getters = rawget(class, ".get") or {}
        for _, variable in ipairs(row.variables) do
            expectTrue(getters[variable] ~= nil, name .. "." .. variable .. " is readable")
        end
    end
end)

test("construct and delete rights are exactly those listed", function()
    for _, row in ipairs(rows()) do
        local name = row[1]
        local class = _G[name]
        for _, fn in ipairs({ "new", "new_local", ".call" }) do
            expectEq(rawget(class, fn) ~= nil, row.new, name .. " " .. fn)
        end
        expectEq(rawget(class, "delete") ~= nil, row.delete, name .. " delete")
    end
end)

test("every engine node carries the node additions", function()
    for _, fn in ipairs(names.nodeAdditions) do
        expectEq(type(EngineNode[fn]), "function", "EngineNode:" .. fn)
        expectEq(type(ZrBaseNode:node()[fn]), "function", "ZrBaseNode:" .. fn .. " through its base")
    end
end)

-- One call per function of the list that a test can make without a server, a host dialog or a
-- file: the results each gives, counted as a script sees them.
test("each function gives exactly the results of its signature", function()
    local info = AppInformation:getInstance()
    local key = string.rep("k", 32)
    local node = ZrBaseNode:node()
    local dispatcher = ZrBaseEventDispatcher()
    local event = ZrEvent:gerZrEvent(7)
    local logger = ZrFileLogger()
    local center = ZrObjectEventDispathcerCenter:instance()
    local lib = ZrMovieClipInfoLib:instance()
    local textures = ZrTextureInfoLib:instance()
    local layout = ZrLayoutBase:node(0, 100, 1, 1, 0)
    local delayed = ZrLayoutWithDelayInit:node(0, 100, 1, 1, 10, 10, 0, 5)
    local box = ZrInputBox()
    local calls = {
        { 1, "getCFUUID", function() return getCFUUID() end },
        { 1, "decryptFile", function() return decryptFile("no/such/file") end },
        { 1, "CmdLinePars:getCmdLineParCount", function() return CmdLinePars:getCmdLineParCount() end },
        { 1, "CmdLinePars:getCmdLineParAt", function() return CmdLinePars:getCmdLineParAt(99) end },
        { 1, "ZrMSUtils:getMillisecond", function() return ZrMSUtils:getMillisecond() end },
        { 1, "ZrRandomUtils:getRandom", function() return ZrRandomUtils:getRandom(1, 3) end },
        { 1, "ZrRandomUtils:sedRand", function() return ZrRandomUtils:sedRand(7) end },
        { 1, "InitStaticInt:getEventTypeFromStr", function() return InitStaticInt:getEventTypeFromStr("X") end },
        { 1, "PlatformTool:md5sum", function() return PlatformTool:md5sum("abc") end },
        { 1, "PlatformTool:base64_encode", function() return PlatformTool:base64_encode("hi") end },
        { 1, "PlatformTool:base64_decode", function() return PlatformTool:base64_decode("aGk=") end },
        { 1, "PlatformTool:base64_encode2", function() return PlatformTool:base64_encode2("hi") end },
        { 1, "PlatformTool:base64_decode2", function() return PlatformTool:base64_decode2("aGk=") end },
        { 1, "PlatformTool:aes_encrypt_base64_encode", function() return PlatformTool:aes_encrypt_base64_encode("p", key) end },
        { 1, "PlatformTool:base64_decode_aes_decrypt", function() return PlatformTool:base64_decode_aes_decrypt("", key) end },
        { 1, "PlatformTool:doAction", function() return PlatformTool:doAction("{}") end },
        { 1, "AppInformation:getInstance", function() return AppInformation:getInstance() end },
        { 1, "AppInformation:getBundleVersion", function() return info:getBundleVersion() end },
        { 1, "AppInformation:getAppSetting", function() return info:getAppSetting("none") end },
        { 0, "AppInformation:setValue", function() return info:setValue("k", "v") end },
        { 1, "AppInformation:getValue", function() return info:getValue("k") end },
        { 1, "AppInformation:getRealFileName", function() return info:getRealFileName("a.png", "image") end },
        { 1, "AppInformation:getSignature", function() return info:getSignature("p", "k") end },
        { 0, "AppInformation:setNetworkType", function() return info:setNetworkType(info.networkType) end },
        { 1, "ZrFileUtils:fileExists", function() return ZrFileUtils:fileExists("no/such", 0, "") end },
        { 1, "ZrFileUtils:getActualFullPathFromRelativePath", function() return ZrFileUtils:getActualFullPathFromRelativePath("a.png") end },
        { 0, "ZrLogger:setLevel", function() return logger:setLevel(ZR_LOG_ERROR) end },
        { 0, "ZrLogger:debug", function() return logger:debug("x") end },
        { 1, "ZrFileLogger:getFileName", function() return logger:getFileName() end },
        { 1, "CommunicationManager:instance", function() return CommunicationManager:instance() end },
        { 1, "CommunicationManager:getFinishedTaskID", function() return CommunicationManager:instance():getFinishedTaskID() end },
        { 1, "CommunicationManager:getFinishedTaskStatus", function() return CommunicationManager:instance():getFinishedTaskStatus(-5) end },
        { 1, "ZrEvent:gerZrEvent", function() return ZrEvent:gerZrEvent(5, "x") end },
        { 1, "ZrEvent:gerZrEventLuaEvent", function() return ZrEvent:gerZrEventLuaEvent(5, {}) end },
        { 1, "ZrEvent:stopImmediatePropagation", function() return event:stopImmediatePropagation() end },
        { 1, "ZrBaseEventDispatcher:hasEventListener", function() return dispatcher:hasEventListener(1) end },
        { 1, "ZrBaseEventDispatcher:dispatchEvent", function() return dispatcher:dispatchEvent(event) end },
        { 1, "ZrBaseEventDispatcher:isDelegateTargetDead", function() return dispatcher:isDelegateTargetDead() end },
        { 0, "ZrBaseEventDispatcher:addEventListenerScript", function() return dispatcher:addEventListenerScript(1, 1000, function() end, 0) end },
        { 1, "ZrBaseEventDispatcher:getNewOne", function() return ZrBaseEventDispatcher:getNewOne() end },
        { 1, "ZrObjectEventDispathcerCenter:haveEventDispatcherByNode", function() return center:haveEventDispatcherByNode(node) end },
        { 1, "ZrObjectEventDispathcerCenter:createOrGetEventDispatcherByNode", function() return center:createOrGetEventDispatcherByNode(node) end },
        { 1, "ZrMovieClipInfoLib:isSymbolInfoExist", function() return lib:isSymbolInfoExist("none") end },
        { 1, "ZrMovieClipInfoLib:getLibNameStringToInt", function() return lib:getLibNameStringToInt() end },
        { 1, "ZrTextureInfoLib:haveFrame", function() return textures:haveFrame("none") end },
        { 2, "ZrTextureInfoLib:getTextureListNameByFrameName", function() return textures:getTextureListNameByFrameName("none", "") end },
        { 1, "ZrBaseNode:node", function() return ZrBaseNode:node() end },
        { 1, "ZrBaseNode:getIsGrey", function() return node:getIsGrey() end },
        { 0, "ZrBaseNode:setIsGrey", function() return node:setIsGrey(false) end },
        { 1, "ZrBaseNode:getScissorRect", function() return node:getScissorRect(EngineRect()) end },
        { 1, "ZrBaseNode:getEventDispatcher", function() return node:getEventDispatcher() end },
        { 1, "EngineNode:getAlpha", function() return node:getAlpha() end },
        { 1, "EngineNode:getBoundRect", function() return node:getBoundRect(true) end },
        { 1, "ZrLayoutBase:getElementCount", function() return layout:getElementCount() end },
        { 1, "ZrLayoutBase:insertElement", function() return layout:insertElement(EngineNode:node(), 0, true) end },
        { 1, "ZrLayoutWithDelayInit:getElementMaxCount", function() return delayed:getElementMaxCount() end },
        { 1, "ZrAccelerometer:getIsOpened", function() return ZrAccelerometer:getIsOpened() end },
        { 1, "ZrAccelerometer:getDistance", function() return ZrAccelerometer:getDistance() end },
        { 1, "ZrAcceleration:init", function() return ZrAcceleration(0, 0, 0, 0):init(1, 2, 3, 4) end },
        { 1, "ZrNotificationManager:getNotifications", function() return ZrNotificationManager:instance():getNotifications() end },
        { 0, "ZrNotificationManager:addNotification", function() return ZrNotificationManager:instance():addNotification(1, "t") end },
        { 1, "ZrInputBox:addButton", function() return box:addButton("OK", function() end) end },
        { 0, "ZrInputBox:setTitle", function() return box:setTitle("t") end },
        { 1, "ZrToNSDictionary:create", function() return ZrToNSDictionary:create() end },
        { 1, "ZrTouchDelegate:instance", function() return ZrTouchDelegate:instance() end },
        { 1, "ZrSocketClient:isConnected", function() return ZrSocketClient:getInstance():isConnected() end },
        { 1, "ZrCalLuaFunc:actionWithLuaFunc", function() return ZrCalLuaFunc:actionWithLuaFunc(1000, function() end) end },
        { 1, "ZrLuaIntervalAction:actionWithDuration", function() return ZrLuaIntervalAction:actionWithDuration(1, 1000, function() end) end },
    }
    local dir = zrtest.root() .. "/writable/counted"
    local touch = ZrTouchEvent(1)
    local dict = ZrToNSDictionary:create()
    local hud = ZrMBProgressHUD:getInstance()
    local rate = ZrAppRate:instance()
    local more = {
        { 1, "ZrFileUtils:createDirectoryIfNotExits", function() return ZrFileUtils:createDirectoryIfNotExits(dir) end },
        { 1, "ZrFileUtils:copyFile", function() return ZrFileUtils:copyFile(dir .. "/none", dir .. "/copy", 1) end },
        { 1, "ZrFileUtils:removeDirectory", function() return ZrFileUtils:removeDirectory(dir) end },
        { 0, "ZrLogger:info", function() return logger:info("x") end },
        { 0, "ZrLogger:warning", function() return logger:warning("x") end },
        { 0, "ZrLogger:error", function() return logger:error("x") end },
        { 0, "ZrLogger:emit", function() return logger:emit(ZR_LOG_INFO, "x") end },
        { 0, "ZrFileLogger:setFastFlush", function() return logger:setFastFlush(false) end },
        { 0, "ZrFileLogger:setFileName", function() return logger:setFileName(zrtest.root() .. "/writable/counted.log") end },
        { 1, "AppInformation:getRealFileNameInDevMode", function() return info:getRealFileNameInDevMode("a.png", "image") end },
        { 0, "AppInformation:setAppSetting", function() return info:setAppSetting("counted", "1") end },
        { 1, "AppInformation:getPersistentSetting", function() return info:getPersistentSetting("none") end },
        { 0, "AppInformation:setPersistentSetting", function() return info:setPersistentSetting("counted", "1") end },
        { 1, "AppInformation:getFileLogger", function() return info:getFileLogger("counted") end },
        { 0, "AppInformation:setEnableLogFastFlush", function() return info:setEnableLogFastFlush(info.enable_log_fast_flush) end },
        { 0, "AppInformation:fileDebugLog", function() return info:fileDebugLog("counted") end },
        { 0, "AppInformation:setScreen1Param", function() return info:setScreen1Param(0, 0, 0, 0, 0, 0, 0, 0) end },
        { 0, "AppInformation:setScreenColorParam", function() return info:setScreenColorParam(0, 0, 0, 0, 0) end },
        { 1, "CommunicationManager:getFreeWorkerID", function() return CommunicationManager:instance():getFreeWorkerID() end },
        { 1, "CommunicationManager:getTaskCURLErrorMessage", function() return CommunicationManager:instance():getTaskCURLErrorMessage(-5) end },
        { 1, "CommunicationManager:getJsonTaskResponse", function() return CommunicationManager:instance():getJsonTaskResponse(-5) end },
        { 0, "CommunicationManager:removeFinishedTask", function() return CommunicationManager:instance():removeFinishedTask(-5) end },
        { 0, "PostCommunicationTask:addField", function() return PostCommunicationTask("http://127.0.0.1:9/"):addField("a", "b") end },
        { 1, "ZrEvent:stopAnotherEvent", function() return event:stopAnotherEvent() end },
        { 1, "ZrEvent:stopstopPropagation", function() return event:stopstopPropagation() end },
        { 1, "ZrBaseEventDispatcher:eventContextDispatcher", function() return ZrBaseEventDispatcher:eventContextDispatcher() end },
        { 0, "ZrBaseEventDispatcher:removeEventListenerScript", function() return dispatcher:removeEventListenerScript(1, 1000, function() end) end },
        { 1, "ZrObjectEventDispathcerCenter:getEventDispatcherByNode", function() return center:getEventDispatcherByNode(node) end },
        { 1, "ZrMovieClipInfoLib:getOneSymbolInfo", function() return lib:getOneSymbolInfo("none") end },
        { 1, "ZrMovieClipInfoLib:getInstanceNameStringToInt", function() return lib:getInstanceNameStringToInt() end },
        { 1, "ZrMovieClipInfoLib:getSymbolFileInfo", function() return lib:getSymbolFileInfo() end },
        { 1, "ZrTextureInfoLib:acceptOneFileDict", function() return textures:acceptOneFileDict("no/such.plist") end },
        { 1, "ZrTextureInfoLib:acceptOneFileDictAutoChoseParse", function() return textures:acceptOneFileDictAutoChoseParse("no/such.plist") end },
        { 1, "ZrBaseNode:getEventMap", function() return node:getEventMap() end },
        { 1, "ZrBaseNode:getHaveScissorRect", function() return node:getHaveScissorRect() end },
        { 0, "ZrBaseNode:setHaveScissorRect", function() return node:setHaveScissorRect(false) end },
        { 0, "ZrBaseNode:setScissorRect", function() return node:setScissorRect(EngineRect(0, 0, 1, 1)) end },
        { 0, "ZrBaseNode:cleanGrey", function() return node:cleanGrey() end },
        { 1, "ZrBaseNode:getScissorMaskNode", function() return node:getScissorMaskNode() end },
        { 0, "ZrBaseNode:setScissorMaskNode", function() return node:setScissorMaskNode(nil) end },
        { 1, "ZrTouchEvent:getPEvent", function() return touch:getPEvent() end },
        { 1, "ZrTouchEvent:getPTouch", function() return touch:getPTouch() end },
        { 1, "ZrTouchEvent:getNodeTarget", function() return touch:getNodeTarget() end },
        { 1, "ZrTouchEvent:getSpriteTarget", function() return touch:getSpriteTarget() end },
        { 1, "ZrTouchEvent:getTextTarget", function() return touch:getTextTarget() end },
        { 1, "ZrTouchEvent:getTouchLocation", function() return touch:getTouchLocation() end },
        { 1, "ZrTouchEvent:getTouchLocationLocal", function() return touch:getTouchLocationLocal(node) end },
        { 1, "ZrLayoutBase:getElementAtIndex", function() return layout:getElementAtIndex(0) end },
        { 1, "ZrLayoutBase:getFinalOffsetX", function() return layout:getFinalOffsetX() end },
        { 0, "ZrLayoutBase:setFinalOffsetY", function() return layout:setFinalOffsetY(0, true) end },
        { 0, "ZrLayoutBase:refresh", function() return layout:refresh() end },
        { 1, "ZrLayoutBase:getIsPosDirty", function() return layout:getIsPosDirty() end },
        { 1, "ZrLayoutBase:removeElement", function() return layout:removeElement(EngineNode:node(), true) end },
        { 1, "ZrLayoutWithDelayInit:getActualElement", function() return delayed:getActualElement(0) end },
        { 1, "ZrLayoutWithDelayInit:removeAllExistElement", function() return delayed:removeAllExistElement(false) end },
        { 1, "ZrLayoutWithDelayInit:getFixedWidth", function() return delayed:getFixedWidth() end },
        { 0, "ZrLayoutWithDelayInit:setDefaultElementHeight", function() return delayed:setDefaultElementHeight(10) end },
        { 0, "ZrAccelerometer:setDistance", function() return ZrAccelerometer:setDistance(ZrAccelerometer:getDistance()) end },
        { 1, "ZrAccelerometer:getCurrentZrAcceleration", function() return ZrAccelerometer:getCurrentZrAcceleration() end },
        { 1, "ZrAccelerometer:getAllZrAcceleration", function() return ZrAccelerometer:getAllZrAcceleration() end },
        { 1, "ZrAccelerometer:getIsNew", function() return ZrAccelerometer:getIsNew() end },
        { 0, "ZrToNSDictionary:setObject", function() return dict:setObject(true, "k") end },
        { 0, "ZrMPAgent:setUserProperty", function() return ZrMPAgent:setUserProperty("k", "v") end },
        { 0, "ZrMPAgent:track", function() return ZrMPAgent:track("e", dict) end },
        { 0, "ZrMPAgent:flush", function() return ZrMPAgent:flush() end },
        { 0, "ZrInputBox:setKeyboardType", function() return box:setKeyboardType(ZrInputBox.KEYBOARD_EMAIL) end },
        { 0, "ZrInputBox:setFontSize", function() return box:setFontSize(12) end },
        { 0, "ZrMBProgressHUD:setIsDimBackground", function() return hud:setIsDimBackground(true) end },
        { 0, "ZrAppRate:setIntegerField", function() return rate:setIntegerField("days", 3) end },
        { 1, "ZrSocketClient:isClosed", function() return ZrSocketClient:getInstance():isClosed() end },
        { 1, "ZrSocketClient:isError", function() return ZrSocketClient:getInstance():isError() end },
        { 1, "ZrSocketClient:isConnecting", function() return ZrSocketClient:getInstance():isConnecting() end },
        { 1, "ZrSocketClient:getFirstMessageInLua", function() return ZrSocketClient:getInstance():getFirstMessageInLua() end },
    }
    for _, list in ipairs({ calls, more }) do
        for _, call in ipairs(list) do
            expectEq(select("#", call[3]()), call[1], call[2])
        end
    end
    -- delete of an object the collector owns: the collector must not delete it again, and the
    -- value is dead.
    logger:delete()
    expectError(function() logger:getFileName() end, "invalid 'self'")
    local point = EnginePoint:new(1, 2)
    point:delete()
    expectError(function() return point.x end, "invalid 'self'")
    expectEq(EnginePoint:new_local(3, 4).x, 3, "a new object at the same address is alive")
    logger = nil
    collectgarbage()
    collectgarbage()
end)

-- Wrong arguments: an error that names the function and the argument as the script counts it.
test("wrong arguments name the function and the argument", function()
    local node = EngineNode:node()
    local cases = {
        { function() node:addChild(nil) end, "no form of 'EngineNode:addChild' takes (nil)" },
        { function() node:setTag("seven") end, "bad argument #1 to 'EngineNode:setTag' (number expected, got string)" },
        { function() node:setTag() end, "bad argument #1 to 'EngineNode:setTag' (number expected, got no value)" },
        { function() node:setRotation(1, 2) end, "bad argument #2 to 'EngineNode:setRotation' (no more arguments expected, got number)" },
        { function() PlatformTool:md5sum(nil) end, "bad argument #1 to 'PlatformTool:md5sum' (string expected, got nil)" },
        { function() PlatformTool:md5sum({}) end, "bad argument #1 to 'PlatformTool:md5sum' (string expected, got table)" },
        { function() PlatformTool.md5sum("abc") end, "'PlatformTool:md5sum' must be called with ':'" },
        { function() node.setTag(5) end, "'EngineNode:setTag' must be called with ':'" },
        { function() AppInformation:getInstance():getAppSetting(nil) end, "bad argument #1 to 'AppInformation:getAppSetting'" },
        { function() ZrBaseEventDispatcher():dispatchEvent(nil) end, "bad argument #1 to 'ZrBaseEventDispatcher:dispatchEvent' (ZrEvent expected, got nil)" },
        { function() ZrBaseEventDispatcher():dispatchEvent(node) end, "(ZrEvent expected, got EngineNode)" },
        { function() EngineMoveTo:create("1", "a", 2) end, "no form of 'EngineMoveTo:create' takes (string, string, number)" },
        { function() EnginePoint("x", 1) end, "no form of 'EnginePoint:new_local' takes (string, number)" },
        { function() decryptFile() end, "bad argument #1 to 'decryptFile' (string expected, got no value)" },
        { function() local p = EnginePoint(); p.x = "far" end, "bad value for 'EnginePoint.x' (number expected, got string)" },
    }
    for _, case in ipairs(cases) do
        expectError(case[1], case[2])
    end
    -- Lua's own coercions stay: a numeric string is a number, a number is a string.
    node:setTag("7")
    expectEq(node:getTag(), 7)
    expectEq(PlatformTool:md5sum(1), PlatformTool:md5sum("1"))
end)
