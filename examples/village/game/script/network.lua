-- The servers: progress saved to the game server as encrypted JSON tasks, and a live feed over
-- the socket channel. Where they are is read from server.json in the writable folder (written
-- by whoever starts them, as `make run` does):
--   { "game": "http://127.0.0.1:PORT", "socket": { "host": "127.0.0.1", "port": PORT } }
-- Without it, or when a server does not answer, the village plays offline and says so.

local common = require "common"

local network = { listeners = {} }

local OFFLINE = "Offline: no server, progress stays on this device"
local DONE = 0
-- The game server keeps the last save under this tag; its echo comes back encrypted. The
-- record of the tag gives the last save back (its body in base64).
local SAVE_PATH = "/village/progress?tag=village-progress&reply=echo&enc=1"
local LOAD_PATH = "/record?tag=village-progress"

local text = OFFLINE
local config
local pending = {}     -- task id -> what it was for
local socket
local online = { game = false, socket = false }

function network.status()
    return text
end

function network.onStatus(fn)
    network.listeners = { fn }
end

local function setStatus(value)
    if value == text then
        return
    end
    text = value
    common.log("status: %s", value)
    for _, fn in ipairs(network.listeners) do
        fn(value)
    end
end

local function showState(detail)
    if online.game or online.socket then
        setStatus(string.format("Online: %s%s", online.socket and "live feed" or "no feed",
                                detail and (", " .. detail) or ""))
    else
        setStatus(config and ("Offline: servers not answering" .. (detail and (", " .. detail) or ""))
                  or OFFLINE)
    end
end

local function readConfig()
    local path = EngineFileUtils:getInstance():getWritablePath() .. "server.json"
    local file = io.open(path, "r")
    if file == nil then
        return nil
    end
    local body = file:read("*a")
    file:close()
    local ok, decoded = pcall(cjson.decode, body)
    if not ok or type(decoded) ~= "table" or type(decoded.game) ~= "string" then
        common.log("server.json is not a server description: offline")
        return nil
    end
    return decoded
end

-- Finished tasks and socket messages, once a frame.
local function poll()
    local manager = CommunicationManager:instance()
    local id = manager:getFinishedTaskID()
    while id ~= -1 do
        local what = pending[id]
        pending[id] = nil
        local status = manager:getFinishedTaskStatus(id)
        if what == "load" then
            network.loaded(status, manager:getJsonTaskResponse(id))
        elseif what ~= nil then
            if status == DONE then
                local reply = manager:getJsonTaskResponse(id) or ""
                online.game = true
                common.log("progress saved: %s", reply)
                showState("progress saved")
            else
                online.game = false
                common.log("progress not saved: status %d %s", status,
                           manager:getTaskCURLErrorMessage(id) or "")
                showState("progress kept here")
            end
        end
        manager:removeFinishedTask(id)
        id = manager:getFinishedTaskID()
    end
    if socket ~= nil then
        local message = socket:getFirstMessageInLua()
        while message ~= nil do
            network.onMessage(message.type, message.str)
            message = socket:getFirstMessageInLua()
        end
    end
end

local CONNECTED, EVENT = 1, 5

function network.onMessage(kind, body)
    if kind == CONNECTED then
        online.socket = true
        common.log("feed connected")
        showState()
        -- The server's news: three ticks named "news".
        socket:sendData('5:::{"name":"burst","args":[{"count":3,"name":"news"}]}')
    elseif kind == EVENT then
        local ok, event = pcall(cjson.decode, body)
        if ok and type(event) == "table" then
            local args = event.args or {}
            local first = args[1]
            local detail = type(first) == "table" and cjson.encode(first) or tostring(first)
            common.log("feed %s %s", tostring(event.name), detail)
            if network.onFeed then
                network.onFeed(string.format("%s %s", tostring(event.name), detail))
            end
        end
    elseif kind == 0 or kind == 7 then
        if online.socket then
            common.log("feed lost: %s", tostring(body))
        end
        online.socket = false
        showState()
    end
end

function network.start()
    config = readConfig()
    if config == nil then
        common.log("status: %s", OFFLINE)
        return
    end
    common.scheduler:scheduleScriptFunc(poll, 0, false)
    if type(config.socket) == "table" then
        local host, port = tostring(config.socket.host), tonumber(config.socket.port) or 0
        socket = ZrSocketClient:getInstance()
        socket:init(string.format("http://%s:%d/socket.io/1/", host, port), host, port,
                    "/socket.io/1/websocket/")
        socket:connectByThread(50)
    end
    setStatus("Connecting to the servers")
    local id = CommunicationManager:instance():addJsonTaskWithTimeout("{}",
        config.game .. LOAD_PATH, 3000, 0, false)
    pending[id] = "load"
end

-- The last save the server holds, handed to network.onProgress; nothing when there is none.
function network.loaded(status, reply)
    if status ~= DONE or reply == nil then
        common.log("no progress loaded: status %d", status)
        online.game = false
        showState()
        return
    end
    online.game = true
    local encoded = reply:match("\nbody (%S*)\n")
    if encoded == nil then
        common.log("no progress on the server yet")
        showState()
        return
    end
    local ok, progress = pcall(cjson.decode, PlatformTool:base64_decode(encoded))
    if not ok or type(progress) ~= "table" then
        common.log("the progress on the server is not JSON")
        return
    end
    common.log("progress loaded: %d coins", tonumber(progress.coins) or 0)
    showState("progress loaded")
    if network.onProgress then
        network.onProgress(progress)
    end
end

-- Sends the progress; the reply (the server's encrypted echo) says it was kept.
function network.save(progress)
    if config == nil then
        return
    end
    local body = cjson.encode(progress)
    local id = CommunicationManager:instance():addJsonTaskWithTimeout(body,
        config.game .. SAVE_PATH, 3000, 0, true)
    pending[id] = "save"
    common.log("saving progress: %s", body)
end

-- Tells the feed what the player did; the server sends it back to every listener.
function network.report(kind, value)
    if socket == nil or not online.socket then
        return
    end
    socket:sendData(string.format('5:::{"name":"echo","args":[%s]}',
                                  cjson.encode({ kind = kind, value = value })))
end

return network
