local channel = ZrSocketClient:getInstance()
-- channel:init("http://host:port/socket.io/1/", "host", port, "")
-- channel:connectByThread(100)
local message = channel:getFirstMessageInLua()
if message and message.hasValue then
    print(message.type, message.str)
end
