-- The binding surface: globals, constants, the system's classes and the engine's script names.

local function expectFunctions(class, className, names)
    expectTrue(type(class) == "table", className .. " is bound")
    for _, name in ipairs(names) do
        expectEq(type(class[name]), "function", className .. "." .. name)
    end
end

test("constants", function()
    local constants = {
        ZR_LOG_DEBUG = 1, ZR_LOG_INFO = 2, ZR_LOG_WARNING = 3, ZR_LOG_ERROR = 4,
        archive_autoDetectType = -1, archive_textType = 1, archive_binaryType = 2, archive_xmlType = 3,
        ZrTextAlignmentLeftTop = 0, CTextAlignmentCenterMid = 1, ZrTextAlignmentRight = 2,
        ZrAlignTopLeft = 11, ZrAlignTopRight = 12, ZrAlignTop = 13,
        ZrAlignBottomLeft = 21, ZrAlignBottomRight = 22, ZrAlignBottom = 23,
        ZrAlignLeft = 31, ZrAlignRight = 32, ZrAlignCenter = 33,
        APP_DEV_MODE = 1, APP_TEST_MODE = 2, APP_RELEASE_MODE = 3,
        APP_NETWORK_NO = 1, APP_NETWORK_WIFI = 2, APP_NETWORK_3G = 3,
    }
    for name, value in pairs(constants) do
        expectEq(_G[name], value, name)
    end
end)

test("global functions", function()
    expectEq(getCFUUID(), "android_pid", "the stand-in host has no identifier")
    expectEq(decryptFile(zrtest.root() .. "/no/such/file.lua"), "")
end)

test("system classes carry their functions", function()
    expectFunctions(AppInformation, "AppInformation", {
        "setNetworkType", "getRealFileNameInDevMode", "setCurrentMode", "getBundleVersion",
        "getAppSetting", "setAppSetting", "getPersistentSetting", "setPersistentSetting", "openURL",
        "getFileLogger", "init", "init_platform", "getInstance", "getRealFileName",
        "setEnableLogFastFlush", "setOriginScreenWidthAndHeight", "fileDebugLog", "getValue",
        "setValue", "setScreen1Param", "setScreen2Param", "setScreenColorParam", "getSignature" })
    expectFunctions(PlatformTool, "PlatformTool", {
        "md5sum", "aes_encrypt_base64_encode", "base64_decode_aes_decrypt", "base64_encode",
        "base64_decode", "base64_encode2", "base64_decode2", "doAction" })
    expectFunctions(ZrFileUtils, "ZrFileUtils", {
        "getActualFullPathFromRelativePath", "createDirectoryIfNotExits", "fileExists",
        "removeDirectory", "copyFile" })
    expectFunctions(ZrLogger, "ZrLogger", { "setLevel", "emit", "debug", "info", "warning", "error", "delete" })
    expectFunctions(ZrFileLogger, "ZrFileLogger", { "setFastFlush", "setFileName", "getFileName", "emit",
        "new", "new_local", "delete" })
    expectFunctions(CommunicationManager, "CommunicationManager", {
        "getFreeWorkerID", "instance", "addTask", "addJsonTask", "addJsonTaskWithTimeout",
        "addFileTask", "getFinishedTaskID", "getFinishedTaskStatus", "getTaskCURLErrorMessage",
        "getJsonTaskResponse", "removeFinishedTask", "uploadFile" })
    expectFunctions(PostCommunicationTask, "PostCommunicationTask", { "addField", "new", "new_local" })
    expectFunctions(ZrCalLuaFunc, "ZrCalLuaFunc", { "actionWithLuaFunc" })
    expectFunctions(ZrLuaIntervalAction, "ZrLuaIntervalAction", { "actionWithDuration" })
end)

test("AppInformation variables read and write; setting_not_exists is read-only", function()
    local info = AppInformation:getInstance()
    local names = { "mode", "app_platform", "app_channel_id", "app_channel_name", "app_build_id",
        "app_game_id", "os_platform", "scriptPath", "readonlyPath", "writeablePath", "currentVersion",
        "reslibFilename", "settingFilename", "error_submit_url", "android_dev_res_path_prefix",
        "setting_not_exists", "use_hd_resource", "need_decrypt", "is_win32", "enable_task_queue_clean",
        "enable_gc", "enable_custom_lua_loader", "networkType", "enable_lua_error_alert",
        "enable_log_fast_flush", "is_distribution", "zr_zip_support", "zr_enc_support", "epush",
        "catch_lua_error_in_c", "disable_rate", "texture_step_reload", "is_first_run_after_install",
        "is_first_run_after_upgrade", "search_file_from_reslib", "isFlushMPWhenExit",
        "isFlushFlurryWhenExit", "isUseSysWaiting", "originScreenWidth", "originScreenHeight",
        "originScaleX", "originScaleY", "strGL_VENDOR", "strGL_RENDERER", "strGL_VERSION",
        "strGL_EXTENSIONS" }
    for _, name in ipairs(names) do
        expectTrue(info[name] ~= nil, name .. " readable")
    end
    expectEq(info.setting_not_exists, "_not_exists_")
    expectEq(AppInformation.setting_not_exists, "_not_exists_", "on the class table too")
    expectEq(info:getAppSetting("nothing-here"), "_not_exists_")
    -- Without a setter an assignment cannot reach the native value.
    pcall(function() AppInformation.setting_not_exists = "x" end)
    expectEq(info:getAppSetting("nothing-here"), "_not_exists_")
    info.app_channel_name = "channel-x"
    expectEq(info.app_channel_name, "channel-x")
    info.zr_zip_support = false
    expectEq(info.zr_zip_support, false)
    info.zr_zip_support = true
    info:setValue("k", "v")
    expectEq(info:getValue("k"), "v")
end)

test("PlatformTool digests and envelopes", function()
    expectEq(PlatformTool:md5sum("abc"), "900150983cd24fb0d6963f7d28e17f72")
    expectEq(PlatformTool:base64_encode("hi"), "aGk=\n")
    expectEq(PlatformTool:base64_decode("aGk=\n"), "hi")
    expectEq(PlatformTool:base64_encode2("hi"), PlatformTool:base64_encode("hi"))
    local key = string.rep("k", 32)
    local sealed = PlatformTool:aes_encrypt_base64_encode("payload", key)
    expectEq(PlatformTool:base64_decode_aes_decrypt(sealed, key), "payload")
    expectEq(PlatformTool:base64_decode_aes_decrypt(sealed, string.rep("x", 32)), "")
    expectEq(PlatformTool:doAction("{\"action\":\"none\"}"), "FAIL")
end)

test("string parameters are not handed back as extra results", function()
    local key = string.rep("k", 32)
    local calls = {
        { "md5sum", function() return PlatformTool:md5sum("abc") end },
        { "base64_encode", function() return PlatformTool:base64_encode("hi") end },
        { "base64_decode", function() return PlatformTool:base64_decode("aGk=\n") end },
        { "base64_encode2", function() return PlatformTool:base64_encode2("hi") end },
        { "base64_decode2", function() return PlatformTool:base64_decode2("aGk=") end },
        { "aes_encrypt_base64_encode", function() return PlatformTool:aes_encrypt_base64_encode("p", key) end },
        { "base64_decode_aes_decrypt", function() return PlatformTool:base64_decode_aes_decrypt("", key) end },
        { "doAction", function() return PlatformTool:doAction("{}") end },
        { "getEventTypeFromStr", function() return InitStaticInt:getEventTypeFromStr("RESULTS_COUNT") end },
    }
    for _, call in ipairs(calls) do
        expectEq(select("#", call[2]()), 1, call[1])
    end
end)

test("loggers through the binding", function()
    local path = zrtest.root() .. "/writable/bound.log"
    local logger = ZrFileLogger:new()
    logger:setFileName(path)
    logger:setFastFlush(true)
    expectEq(logger:getFileName(), path)
    expectEq(logger.m_log_filename, path)
    logger:setLevel(ZR_LOG_WARNING)
    expectEq(logger.m_level, 3)
    logger:info("dropped")
    logger:error("kept")
    logger:emit(ZR_LOG_WARNING, "also kept")
    logger:delete()
    local f = assert(io.open(path, "rb"))
    local text = f:read("*a")
    f:close()
    expectContains(text, "[ERROR]kept")
    expectContains(text, "[WARNING]also kept")
    expectTrue(not string.find(text, "dropped", 1, true))
end)

test("file utilities", function()
    local dir = zrtest.root() .. "/writable/made/here"
    ZrFileUtils:createDirectoryIfNotExits(dir)
    local f = assert(io.open(dir .. "/a.txt", "wb"))
    f:write("abc")
    f:close()
    expectEq(ZrFileUtils:copyFile(dir .. "/a.txt", dir .. "/b.txt", 1) ~= nil, true)
    expectEq(io.open(dir .. "/b.txt", "rb"):read("*a"), "abc")
end)

test("post tasks belong to the manager once added", function()
    local task = PostCommunicationTask("http://127.0.0.1:9/x")
    task:addField("a", "1")
    CommunicationManager:instance():addTask(task)
    collectgarbage()
    collectgarbage()
    local kept = PostCommunicationTask("http://127.0.0.1:9/y")
    kept = nil
    collectgarbage()
end)

test("engine script names", function()
    expectFunctions(EngineDirector, "EngineDirector", { "getInstance", "runWithScene", "replaceScene",
        "getRunningScene", "getWinSize", "getContentScaleFactor", "getScheduler" })
    expectFunctions(EngineScheduler, "EngineScheduler", { "scheduleScriptFunc", "unscheduleScriptEntry" })
    expectFunctions(EngineNode, "EngineNode", { "node", "addChild", "removeChild",
        "removeFromParentAndCleanup", "getChildByTag", "getChildrenCount", "getParent", "setPosition",
        "getPositionX", "getPositionY", "setAnchorPoint", "setContentSize", "getContentSize",
        "setScale", "setRotation", "setVisible", "isVisible", "setTag", "getTag", "getZOrder",
        "runAction", "stopAllActions",
        "getIsTouchEnable", "setIsTouchEnable", "getIsTouchChildren", "setIsTouchChildren",
        "getBoundRect", "getBoundRectAsSelf", "getAlpha", "setAlpha", "getIgnoreAlpha", "setIgnoreAlpha" })
    expectFunctions(EngineLayer, "EngineLayer", { "node" })
    expectFunctions(EngineScene, "EngineScene", { "node" })
    expectFunctions(EngineSprite, "EngineSprite", { "createWithFile", "createWithSpriteFrameName",
        "createWithSpriteFrame", "createWithTexture", "setDisplayFrame", "setFlipX", "setOpacity" })
    expectFunctions(EngineMoveTo, "EngineMoveTo", { "create" })
    expectFunctions(EngineDelayTime, "EngineDelayTime", { "create" })
    expectFunctions(EngineSequence, "EngineSequence", { "createWithTwoActions" })
    expectFunctions(EngineSpriteFrameCache, "EngineSpriteFrameCache", { "getInstance", "spriteFrameByName",
        "addSpriteFramesWithFile" })
    expectFunctions(EngineTextureCache, "EngineTextureCache", { "getInstance", "addImage" })
    expectFunctions(EngineLayerColor, "EngineLayerColor", { "create", "changeWidthAndHeight" })
    expectFunctions(EngineAudio, "EngineAudio", { "getInstance", "playEffect", "playBackgroundMusic" })
    expectFunctions(EngineFileUtils, "EngineFileUtils", { "getInstance", "fullPathFromRelativePath" })
    expectFunctions(EngineArray, "EngineArray", { "create", "addObject", "count", "objectAtIndex" })
    expectFunctions(EngineTouch, "EngineTouch", { "getLocation" })
end)

test("building a small scene graph from script", function()
    local scene = EngineScene:node()
    local layer = EngineLayer:node()
    local node = EngineNode:node()
    scene:addChild(layer)
    layer:addChild(node, 3, 77)
    expectTrue(layer:getChildByTag(77) == node)
    expectEq(node:getZOrder(), 3)
    expectTrue(node:getParent() == layer, "one script value per object, typed as first pushed")
    expectEq(tolua.type(node:getParent()), "EngineLayer")
    expectEq(type(node.retain), "function", "base methods reach instances")
    node:setPosition(10, 20)
    expectEq(node:getPositionX(), 10)
    expectEq(node:getPositionY(), 20)
    node:setAnchorPoint(0, 1)
    node:setContentSize(30, 40)
    expectEq(node:getContentSize().width, 30)
    node:setScale(2)
    node:setRotation(45)
    node:setVisible(false)
    expectEq(node:isVisible(), false)
    expectEq(layer:getChildrenCount(), 1)
    local move = EngineMoveTo:create(1, 5, 6)
    local seq = EngineSequence:createWithTwoActions(EngineDelayTime:create(0.5), move)
    node:runAction(seq)
    node:stopAllActions()
    node:removeFromParentAndCleanup(true)
    expectEq(layer:getChildrenCount(), 0)
    local colour = EngineLayerColor:create(EngineColor4B:create(10, 20, 30, 40), 50, 60)
    expectEq(colour:getOpacity(), 40)
    expectEq(colour:getContentSize().height, 60)
    expectEq(EngineSprite:createWithFile("no-such-image.png"), nil)
    expectEq(EngineSprite:createWithSpriteFrameName("no-such-frame"), nil)
end)

test("a node is never added under itself or its own descendant", function()
    local scene = EngineScene:node()
    local a = EngineNode:node()
    local b = EngineNode:node()
    scene:addChild(a)
    a:addChild(b)
    b:addChild(scene)
    a:addChild(a)
    expectEq(scene:getParent(), nil)
    expectEq(b:getChildrenCount(), 0)
    expectEq(a:getChildrenCount(), 1)
end)

test("a wrong object argument is refused instead of being reinterpreted", function()
    local node = EngineNode:node()
    expectError(function() node:addChild(EngineMoveTo:create(1, 0, 0)) end,
                "no form of 'EngineNode:addChild' takes (EngineMoveTo)")
    expectEq(node:getChildrenCount(), 0)
end)

test("labels", function()
    expectFunctions(EngineLabelTTF, "EngineLabelTTF", { "create", "setString", "getString", "getFontSize" })
    expectFunctions(EngineLabelBMFont, "EngineLabelBMFont", { "create", "setString", "setLineWidth" })
    local label = EngineLabelTTF:create("hello", "sans", 12)
    if label ~= nil then
        expectEq(label:getString(), "hello")
        label:setString("again")
        expectEq(label:getString(), "again")
        expectEq(type(label.setFlipX), "function", "a label is a sprite")
    end
    expectEq(EngineLabelBMFont:create("x", "no-such.fnt"), nil)
end)

test("object variables take only objects of their class or nil", function()
    local node = EngineNode:node()
    local holder = ZrEventZrCObject(1)
    holder.pObject = node
    expectTrue(holder.pObject == node, "an engine object is stored")
    local logger = ZrFileLogger:new()
    expectError(function() holder.pObject = logger end,
                "bad value for 'ZrEventZrCObject.pObject' (EngineObject expected, got ZrFileLogger)")
    expectTrue(holder.pObject == node, "a logger is no engine object")
    expectError(function() holder.pObject = {} end, "got table")
    expectTrue(holder.pObject == node, "a table")
    holder.pObject = nil
    expectEq(holder.pObject, nil, "nil clears")

    local event = ZrEvent:gerZrEvent(5, "x")
    event.pTargert = node
    expectTrue(event.pTargert == node)
    expectError(function() event.pTargert = logger end, "'ZrEvent.pTargert'")
    expectTrue(event.pTargert == node, "pTargert is checked the same way")
    -- The logger was never taken for another object: it still works.
    logger:setFileName(zrtest.root() .. "/writable/still.log")
    expectEq(logger:getFileName(), zrtest.root() .. "/writable/still.log")
    logger:delete()
end)

test("post tasks cannot be deleted from scripts", function()
    expectEq(rawget(PostCommunicationTask, "delete"), nil)
    local task = PostCommunicationTask:new("http://127.0.0.1:9/z")
    expectEq(task.delete, nil, "no delete reaches an instance")
    task:addField("a", "1")
    CommunicationManager:instance():addTask(task)
    local local_task = PostCommunicationTask:new_local("http://127.0.0.1:9/w")
    expectEq(tolua.type(local_task), "PostCommunicationTask")
end)

test("the string tables of the symbol registry are objects with records", function()
    local lib = ZrMovieClipInfoLib:instance()
    local registry = debug.getregistry()
    for _, getter in ipairs({ "getInstanceNameStringToInt", "getLibNameStringToInt" }) do
        local dict = lib[getter](lib)
        expectEq(tolua.type(dict), "ZrStringIntDict", getter)
        expectEq(type(dict.retain), "function", getter .. " is an engine object")
        local address = zrtest.addressOf(dict)
        local found
        for id, pointer in pairs(registry.refid_ptr_mapping) do
            if pointer == address then
                found = id
            end
        end
        expectTrue(found ~= nil, getter .. " has an object record")
        expectEq(registry.refid_type_mapping[found], "ZrStringIntDict")
        expectTrue(lib[getter](lib) == dict, "one script value per object")
    end
end)
