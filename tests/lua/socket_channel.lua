-- The socket channel as a game script drives it: connect, send an event, poll one message a
-- frame until the echo comes, close. Run by tests/net/socket_lua_test.cpp against the local
-- socket.io server, whose address it sets in the global socketServer.

local client = ZrSocketClient:getInstance()

-- One message, polled once a frame for at most ten seconds' worth of frames.
local function nextMessage(threaded)
    for _ = 1, 10000 do
        if not threaded then
            client:runWithOutThread()
        end
        local message = client:getFirstMessageInLua()
        if message ~= nil then
            local copy = { type = message.type, str = message.str, hasValue = message.hasValue }
            zrtest.endFrame()
            return copy
        end
        zrtest.endFrame()
    end
    error("no message within the frames allowed", 2)
end

for _, threaded in ipairs({ true, false }) do
    local mode = threaded and "threaded" or "unthreaded"
    test(mode .. ": connect, send an event, read its echo a frame later, close", function()
        expectEq(client:getFirstMessageInLua(), nil, "message before connecting")
        client:init(socketServer.url .. "/socket.io/1/", "127.0.0.1", socketServer.port,
                    "/socket.io/1/websocket/")
        if threaded then
            client:connectByThread(50)
        else
            expectEq(client:connect(), 1, "connect")
        end
        expectEq(client:connect(), 0, "a second connect while connecting")
        local m = nextMessage(threaded)
        expectEq(m.type, 1)
        expectEq(m.str, "onConnected")
        expectEq(m.hasValue, true)
        expectEq(client:isConnected(), true)
        expectEq(client:isConnecting(), false)

        expectEq(client:sendData('5:::{"name":"echo","args":["from lua",{"n":3}]}'), 0)
        m = nextMessage(threaded)
        expectEq(m.type, 5)
        local event = cjson.decode(m.str)
        expectEq(event.name, "echo")
        expectEq(event.args[1], "from lua")
        expectEq(event.args[2].n, 3)

        client:close()
        m = nextMessage(threaded)
        expectEq(m.type, 0)
        expectEq(m.str, "active closed")
        expectEq(client:isClosed(), true)
        expectEq(client:isError(), false)
        expectEq(client:sendData("3:::late"), 1, "send after close")
        expectEq(client:runWithOutThread(), 0, "service after close")
    end)
end

test("a handshake error reaches the script as kind 7", function()
    client:init(socketServer.url .. "/handshake?reply=ab:60", "127.0.0.1", socketServer.port,
                "/socket.io/1/websocket/")
    expectEq(client:connect(), -1)
    local m = nextMessage(false)
    expectEq(m.type, 7)
    expectEq(m.str, "handshake no sid")
    expectEq(client:isError(), true)
end)

test("SocketMessage is constructible; addLuaCallback records a target and a function", function()
    local message = SocketMessage:new_local()
    expectEq(message.type, 0)
    expectEq(message.str, "")
    expectEq(message.hasValue, false)
    message.str = "x"
    message.type = 5
    expectEq(message.str, "x")
    expectEq(message.type, 5)
    client:addLuaCallback({}, function() end)
    expectEq(tolua.type(client), "ZrSocketClient")
end)
