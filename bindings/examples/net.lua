local http = CommunicationManager:instance()
local id = http:addJsonTaskWithTimeout(cjson.encode({ op = "hello" }), "http://127.0.0.1:9/api", 5)
-- each frame:
local done = http:getFinishedTaskID()
if done > 0 then
    print(http:getFinishedTaskStatus(done), http:getJsonTaskResponse(done))
    http:removeFinishedTask(done)
end
