-- The script host's own operations: search path, loader, chunks, globals, handlers, the
-- traceback and the three ways an error is reported.

local info = AppInformation:getInstance()

local function writeBytes(path, bytes)
    os.execute("mkdir -p '" .. string.match(path, "^(.*)/[^/]*$") .. "'")
    local f = assert(io.open(path, "wb"))
    f:write(bytes)
    f:close()
end

local function readAll(path)
    local f = io.open(path, "rb")
    if not f then
        return ""
    end
    local text = f:read("*a")
    f:close()
    return text
end

-- The debug logger's file, for the loader's log lines.
local function watchLog()
    local path = zrtest.root() .. "/writable/debug-" .. tostring(#testResults) .. ".log"
    local logger = info:getFileLogger("debug")
    logger:setFileName(path)
    logger:setFastFlush(true)
    return function()
        return readAll(path)
    end
end

local function lastError()
    return reportedErrors[#reportedErrors]
end

test("addSearchPath appends dir/?.lua after a semicolon", function()
    local saved = package.path
    package.path = "x"
    zrtest.addSearchPath("a/b")
    expectEq(package.path, "x;a/b/?.lua")
    package.path = saved
end)

test("the custom loader sits at package.loaders[2], Lua's own searcher moved to 3", function()
    expectTrue(zrtest.isCustomLoader(package.loaders[2]), "loaders[2] is loader_Torvish")
    expectTrue(not zrtest.isCustomLoader(package.loaders[1]), "preload searcher stays first")
    expectEq(#package.loaders, 5, "loader count")
    -- The file searcher at 3 still finds modules on package.path.
    local dir = zrtest.root() .. "/pathmods"
    writeBytes(dir .. "/onpath.lua", "return 'found on path'")
    local saved = package.path
    package.path = dir .. "/?.lua"
    info.enable_custom_lua_loader = false
    expectEq(require("onpath"), "found on path")
    package.path = saved
end)

test("require runs a plain module through the custom loader", function()
    info.enable_custom_lua_loader = true
    info.need_decrypt = false
    local path = info:getRealFileName("mods.plain", "script")
    writeBytes(path, "return { name = ..., answer = 42 }")
    local m = require("mods.plain")
    expectEq(m.answer, 42)
    expectEq(m.name, "mods.plain", "the chunk gets the module name")
end)

test("errors in a loaded module name its file in the game folder", function()
    info.enable_custom_lua_loader = true
    info.need_decrypt = false
    local path = info:getRealFileName("mods.deep.failing", "script")
    writeBytes(path, "local M = {}\nfunction M.fail()\n    error('boom')\nend\nreturn M")
    local message = expectError(function() require("mods.deep.failing").fail() end)
    expectContains(message, "script/mods/deep/failing.lua:3: boom")
    local syntax = expectError(function()
        writeBytes(info:getRealFileName("mods.deep.broken", "script"), "\nreturn = 1")
        require("mods.deep.broken")
    end)
    expectContains(syntax, "script/mods/deep/broken.lua:2:")
end)

test("require decrypts an encrypted module under its name", function()
    info.enable_custom_lua_loader = true
    info.need_decrypt = true
    local path = info:getRealFileName("mods.secret", "script")
    writeBytes(path, zrtest.encryptScript("local t = {} t.word = 'hidden' return t"))
    expectEq(require("mods.secret").word, "hidden")
    expectEq(decryptFile(path), "local t = {} t.word = 'hidden' return t", "decryptFile global")
    info.need_decrypt = false
end)

test("an encrypted module that does not compile fails require with the loader's message", function()
    info.enable_custom_lua_loader = true
    info.need_decrypt = true
    local path = info:getRealFileName("mods.broken", "script")
    writeBytes(path, zrtest.encryptScript("return = 1"))
    local message = expectError(function() require("mods.broken") end)
    expectContains(message, "error loading module mods.broken from file " .. path .. " :\n\t")
    expectContains(message, "unexpected symbol")
    info.need_decrypt = false
end)

test("a module file that cannot be read is logged and left to the next searcher", function()
    local log = watchLog()
    info.enable_custom_lua_loader = true
    local path = info:getRealFileName("mods.absent", "script")
    local message = expectError(function() require("mods.absent") end, "module 'mods.absent' not found")
    expectContains(log(), "can not get file data of " .. path)

    -- With the loader switched off it says nothing.
    local log2 = watchLog()
    info.enable_custom_lua_loader = false
    expectError(function() require("mods.absent2") end, "not found")
    expectTrue(not string.find(log2(), "can not get file data", 1, true), "nothing logged")
    expectTrue(message ~= nil)
end)

test("executeString: 0 on success, 1 and a report on a syntax or run error", function()
    expectEq(zrtest.executeString("ranByHost = 17"), 0)
    expectEq(ranByHost, 17)
    expectEq(zrtest.executeString("x = = 1"), 1)
    local e = lastError()
    expectEq(e.functionName, "executeString")
    expectEq(e.line, 232)
    expectContains(e.message, "unexpected symbol")
    expectEq(zrtest.executeString("error('boom')"), 1)
    expectContains(lastError().message, "boom")
    expectTrue(not string.find(lastError().message, "====", 1, true), "no traceback without the handler")
end)

test("executeGlobalFunction: integer result, silent 0 for a missing global, reported run error", function()
    function globalSeven() return 7.9 end
    function globalText() return "12" end
    function globalFails() error("global failed") end
    expectEq(zrtest.executeGlobalFunction("globalSeven"), 7)
    expectEq(zrtest.executeGlobalFunction("globalText"), 0, "a string is not a number")
    expectEq(zrtest.executeGlobalFunction("noSuchGlobal"), 0)
    expectEq(#reportedErrors, 0, "missing global is silent")
    expectEq(zrtest.executeGlobalFunction("globalFails"), 0)
    expectEq(lastError().functionName, "executeGlobalFunction")
    expectEq(lastError().line, 319)
end)

test("executeGlobalFunctionWithString passes the text and reports with the traceback", function()
    function echoLength(text) return #text end
    function failWith(text) error("failed on " .. text) end
    expectEq(zrtest.executeGlobalFunctionWithString("echoLength", "hello"), 5)
    expectEq(zrtest.executeGlobalFunctionWithString("missingGlobal", "x"), 0)
    expectEq(#reportedErrors, 0)
    expectEq(zrtest.executeGlobalFunctionWithString("failWith", "abc"), 0)
    local e = lastError()
    expectEq(e.functionName, "executeGlobalFunctionWithString")
    expectEq(e.line, 277)
    expectContains(e.message, "failed on abc\n====================\n\n")
end)

test("handler results: true 1, false 0, 7.9 7, other values 0", function()
    local cases = {
        { value = true, expected = 1 },
        { value = false, expected = 0 },
        { value = 7.9, expected = 7 },
        { value = -2.5, expected = -2 },
        { value = "3", expected = 0 },
        { value = nil, expected = 0 },
    }
    for _, case in ipairs(cases) do
        local h = zrtest.refHandler(function() return case.value end)
        expectEq(zrtest.callHandler(h), case.expected, "result of " .. tostring(case.value))
        zrtest.removeLuaHandler(h)
    end
end)

test("handlers receive what the caller pushed and the typed data calls", function()
    local got = {}
    local h = zrtest.refHandler(function(...) got = { ... } return select("#", ...) end)
    expectEq(zrtest.callHandler(h, "a", 2, true), 3)
    expectEq(got[1], "a")
    expectEq(got[3], true)
    zrtest.callHandlerWith(h, "integer", 41)
    expectEq(got[1], 41)
    zrtest.callHandlerWith(h, "float", 0.5)
    expectEq(got[1], 0.5)
    zrtest.callHandlerWith(h, "schedule", 0.25)
    expectEq(got[1], 0.25)
    zrtest.callHandlerWith(h, "boolean", false)
    expectEq(got[1], false)
    local node = EngineNode:node()
    zrtest.callHandlerWith(h, "object", node, "EngineNode")
    expectTrue(got[1] == node, "the same script value for the same object")
    zrtest.removeLuaHandler(h)
end)

test("a handler that holds no function pops the caller's values and gives 0", function()
    local h = zrtest.refAny({})
    expectEq(zrtest.callHandler(h, 1, 2, 3), 0)
    expectEq(zrtest.callHandler(999999, "x"), 0, "an unused reference")
    expectEq(#reportedErrors, 0)
end)

test("a removed handler is gone, and removing it twice is harmless", function()
    local h = zrtest.refHandler(function() return 5 end)
    zrtest.removeLuaHandler(h)
    zrtest.removeLuaHandler(h)
    expectEq(zrtest.callHandler(h), 0)
end)

test("a failing handler is reported with the traceback, first line the native handler", function()
    local h = zrtest.refHandler(function() error("handler broke") end)
    expectEq(zrtest.callHandler(h), 0)
    local e = lastError()
    expectEq(e.functionName, "executeFunctionByHandler")
    expectEq(e.line, 353)
    local head, frames = string.match(e.message, "^(.-)\n====================\n\n(.*)$")
    expectContains(head, "handler broke")
    expectEq(string.match(frames, "^[^\n]*"), "[C]:-1", "level 0 is the error handler")
    expectContains(frames, "error@[C]:-1", "named frames carry their name")
end)

test("a traceback frame of a file chunk shows only the part after the last slash", function()
    local path = zrtest.root() .. "/deep/dir/tb_module.lua"
    writeBytes(path, "return function()\n  local x = nil\n  return x.field\nend\n")
    local f = dofile(path)
    local h = zrtest.refHandler(f)
    zrtest.callHandler(h)
    local frames = string.match(lastError().message, "\n====================\n\n(.*)$")
    expectContains(frames, "\ntb_module.lua:3\n")
    expectTrue(not string.find(frames, "/dir/tb_module.lua", 1, true), "no directories")
end)

test("executeLuaFuncsApplicationEnterBackground: reported false without the global, true with it", function()
    calledWhenApplicationDidEnterBackground = nil
    expectEq(zrtest.enterBackground(), false)
    expectEq(lastError().functionName, "executeLuaFuncsApplicationEnterBackground")
    expectEq(lastError().line, 963)
    local called = 0
    calledWhenApplicationDidEnterBackground = function() called = called + 1 end
    expectEq(zrtest.enterBackground(), true)
    expectEq(called, 1)
    calledWhenApplicationDidEnterBackground = nil
end)

test("handle-pair callbacks pass target, function and data through commonFuncCallForTolua", function()
    local seen
    local target = {}
    local t = registerZrLuaFunctionTarget(target)
    local f = registerZrLuaFunction(function(self, ...) seen = { self = self, n = select("#", ...), ... } end)
    expectEq(zrtest.actionFunc(t, f), true)
    expectTrue(seen.self == target and seen.n == 0)
    expectEq(zrtest.actionFuncWithString(t, f, "txt"), true)
    expectEq(seen[1], "txt")
    local node = EngineNode:node()
    expectEq(zrtest.nodeCallback(t, f, node, 0.5), true)
    expectTrue(seen[1] == node and seen[2] == 0.5)
    expectEq(tolua.type(seen[1]), "EngineNode")
    expectEq(zrtest.scrollerCallback(t, f, 3, node), true)
    expectEq(seen[1], 3)
    expectEq(zrtest.movieclipCallback(t, f, nil), true)
    expectEq(seen.n, 1, "a null object arrives as nil")
    expectEq(seen[1], nil)
    expectEq(zrtest.accelerationCallback(t, f, nil), true)
end)

test("a handle-pair callback whose dispatcher returns nil is false and reported with an empty message", function()
    local saved = commonFuncCallForTolua
    commonFuncCallForTolua = function() return nil end
    local lines = {
        { call = function() return zrtest.actionFunc(1000, 1) end, name = "executeZrLuaActionFunc", line = 778 },
        { call = function() return zrtest.actionFuncWithString(1000, 1, "s") end, name = "executeZrLuaActionFuncWithString", line = 811 },
        { call = function() return zrtest.movieclipCallback(1000, 1, nil) end, name = "executeZrMovieclipCallback", line = 844 },
        { call = function() return zrtest.accelerationCallback(1000, 1, nil) end, name = "executeZrAccelerationCallback", line = 876 },
        { call = function() return zrtest.nodeCallback(1000, 1, nil, 0) end, name = "executeNodeCallback", line = 910 },
        { call = function() return zrtest.scrollerCallback(1000, 1, 0, nil) end, name = "executeZrScrollerElementCallback", line = 946 },
    }
    for _, case in ipairs(lines) do
        expectEq(case.call(), false, case.name)
        expectEq(lastError().functionName, case.name)
        expectEq(lastError().line, case.line, case.name)
        expectEq(lastError().message, "", case.name)
    end
    commonFuncCallForTolua = function() error("dispatcher failed") end
    local runLines = { 770, 803, 836, 868, 902, 938 }
    for i, case in ipairs(lines) do
        expectEq(case.call(), false)
        expectEq(lastError().line, runLines[i], case.name)
        expectContains(lastError().message, "dispatcher failed")
    end
    commonFuncCallForTolua = nil
    expectEq(zrtest.actionFunc(1000, 1), false, "a missing dispatcher is a run error")
    expectEq(lastError().line, 770)
    commonFuncCallForTolua = saved
end)

test("number formatting: strings and numbers set out, other results leave it", function()
    local f = registerZrLuaFunction(function(v) return string.format("%.1f!", v) end)
    local ok, out = zrtest.numToStr(1000, f, 2.25)
    expectEq(ok, true)
    expectEq(out, "2.2!")
    local g = registerZrLuaFunction(function(v) return v * 2 end)
    ok, out = zrtest.numToStr(1000, g, 4)
    expectEq(out, "8")
    local h = registerZrLuaFunction(function() return {} end)
    ok, out = zrtest.numToStr(1000, h, 1)
    expectEq(ok, false)
    expectEq(out, "<unchanged>")
    expectEq(#reportedErrors, 0)
    local e = registerZrLuaFunction(function() error("format failed") end)
    ok = zrtest.numToStr(1000, e, 1)
    expectEq(ok, false)
    expectEq(lastError().line, 704)
end)

test("path by key: string true, nil false silently, other kinds reported, errors reported", function()
    pathsByKey.k1 = "/some/path"
    local ok, out = zrtest.pathByKey("k1")
    expectEq(ok, true)
    expectEq(out, "/some/path")
    ok, out = zrtest.pathByKey("none")
    expectEq(ok, false)
    expectEq(#reportedErrors, 0)
    pathsByKey.bad = {}
    ok = zrtest.pathByKey("bad")
    expectEq(ok, false)
    expectEq(lastError().functionName, "executeGetRealFullPathByKeyName")
    expectEq(lastError().line, 751)
    expectEq(lastError().message, "")
    pathsByKey.bad = true
    zrtest.pathByKey("bad")
    expectEq(lastError().message, "", "a boolean has no text")
    local saved = zrGetRealFullPathByKeyName
    zrGetRealFullPathByKeyName = function() error("lookup failed") end
    ok = zrtest.pathByKey("x")
    expectEq(ok, false)
    expectEq(lastError().line, 732)
    zrGetRealFullPathByKeyName = saved
end)

test("event dispatch: integer results, reported non-numbers and run errors", function()
    local f = registerZrLuaFunction(function(event) return event ~= nil and 3.7 or 0 end)
    local node = EngineNode:node()
    expectEq(zrtest.zrEvent(1000, f, node, "EngineNode"), 3)
    local s = registerZrLuaFunction(function() return "no" end)
    local saved = dispatchZrLuaFunctionZrEvent
    dispatchZrLuaFunctionZrEvent = function() return "not a number" end
    expectEq(zrtest.zrEvent(1000, s, node, "EngineNode"), 0)
    expectEq(lastError().line, 624)
    expectEq(lastError().message, "not a number")
    dispatchZrLuaFunctionZrEvent = function() error("dispatch failed") end
    expectEq(zrtest.zrEvent(1000, s, node, "EngineNode"), 0)
    expectEq(lastError().line, 615)
    expectContains(lastError().message, "====================")
    dispatchZrLuaFunctionZrEvent = saved

    local ev = registerZrLuaEvent({ kind = "custom" })
    local g = registerZrLuaFunction(function(value) return value.kind == "custom" and 9 or 1 end)
    expectEq(zrtest.luaEvent(1000, g, ev), 9)
    local count = #reportedErrors
    saved = dispatchZrLuaFunctionLuaEvent
    dispatchZrLuaFunctionLuaEvent = function() return nil end
    expectEq(zrtest.luaEvent(1000, g, ev), 0)
    expectEq(#reportedErrors, count, "no report for a non-number")
    dispatchZrLuaFunctionLuaEvent = function() error("lua event failed") end
    expectEq(zrtest.luaEvent(1000, g, ev), 0)
    expectEq(lastError().line, 653)
    dispatchZrLuaFunctionLuaEvent = saved
end)

test("with enable_lua_error_alert an error is shown with the function name as title", function()
    zrtest.captureReports()
    info.enable_lua_error_alert = true
    zrtest.executeString("error('shown')")
    info.enable_lua_error_alert = false
    local alerts = zrtest.alerts()
    expectEq(#alerts, 1)
    expectEq(alerts[1].title, "executeString")
    expectContains(alerts[1].text, "shown")
    expectEq(#reportedErrors, 1, "the script logger still hears of it")
end)

test("with catch_lua_error_in_c the error is posted with the seven fields in order", function()
    zrtest.captureReports()
    info.catch_lua_error_in_c = true
    info.error_submit_url = "http://127.0.0.1:9/report"
    info.app_platform = "android"
    -- The ids come from the app-settings database, not from the value map.
    local saved = {}
    -- init opens it and sets the mode's flags, which the other cases must not see.
    local touched = { "mode", "currentVersion", "need_decrypt", "enable_gc",
        "search_file_from_reslib", "enable_custom_lua_loader", "enable_lua_error_alert",
        "is_first_run_after_install", "is_first_run_after_upgrade" }
    for _, name in ipairs(touched) do
        saved[name] = info[name]
    end
    local fastFlush = info.enable_log_fast_flush
    info:init(APP_DEV_MODE)
    for _, name in ipairs(touched) do
        info[name] = saved[name]
    end
    info:setEnableLogFastFlush(fastFlush)
    info.currentVersion = "1.2.3"
    info:setAppSetting("pid", "p7")
    info:setAppSetting("uid", "u8")
    info:setAppSetting("section_id", "s9")
    info:setValue("pid", "value-map")
    zrtest.executeString("error('posted')")
    info.catch_lua_error_in_c = false
    expectEq(#reportedErrors, 0, "the script logger is not called")
    local posts = zrtest.posts()
    expectEq(#posts, 1)
    expectEq(posts[1].url, "http://127.0.0.1:9/report")
    local names = {}
    for i, field in ipairs(posts[1].fields) do
        names[i] = field[1]
    end
    expectEq(table.concat(names, ","), "function_name,error_message,app_platform,version,pid,uid,section_id")
    local f = posts[1].fields
    expectEq(f[1][2], "executeString")
    expectContains(f[2][2], "posted")
    expectEq(f[3][2], "android")
    expectEq(f[4][2], "1.2.3")
    expectEq(f[5][2] .. f[6][2] .. f[7][2], "p7u8s9")
end)

test("a script logger that raises does not end anything", function()
    local saved = ZrLogLuaError
    ZrLogLuaError = function() error("logger broke") end
    expectEq(zrtest.executeString("error('first')"), 1)
    ZrLogLuaError = 42
    expectEq(zrtest.executeString("error('second')"), 1, "a non-function logger is dropped")
    ZrLogLuaError = saved
end)

test("an error that repeats at one site is posted once, another site again", function()
    zrtest.captureReports()
    info.catch_lua_error_in_c = true
    info.error_submit_url = "http://127.0.0.1:9/report"
    local failing = zrtest.refHandler(function() local t = nil; return t.field end)
    for frame = 1, 50 do
        zrtest.callHandler(failing)
    end
    zrtest.executeString("error('elsewhere')")
    info.catch_lua_error_in_c = false
    zrtest.removeLuaHandler(failing)
    local posts = zrtest.posts()
    expectEq(#posts, 2, "one post per site")
    expectContains(posts[1].fields[2][2], "attempt to index")
    expectContains(posts[2].fields[2][2], "elsewhere")
end)
