-- Each returns exactly one string, so it composes with other calls.
local digest = PlatformTool:md5sum("payload")
local wire = PlatformTool:base64_encode("\0binary\255")
print(#digest, PlatformTool:base64_decode(wire) == "\0binary\255")   --> 32 true
local reply = PlatformTool:doAction(cjson.encode({ action = "none" }))
