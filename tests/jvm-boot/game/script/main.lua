-- The JVM boot test's game: it tells the host through the action bridge what it sees.
local function tell(action, fields)
    local message = {action = action}
    for k, v in pairs(fields or {}) do
        message[k] = v
    end
    return PlatformTool:doAction(cjson.encode(message))
end

local info = AppInformation:getInstance()
tell("JvmBootMainRan", {
    device = info:getValue("device_id"),
    storage = info:getValue("external_storage_path"),
    firstCreate = info:getValue("asset_path_first_create"),
    agent = info:getValue("zr-agent"),
    mode = info.mode,
})

ZrAlertView:alertWithOneButton("Hello", "Press the button", "OK", function(text)
    tell("JvmBootButton", {text = text})
end)

function jvmBootGlobal()
    tell("JvmBootGlobal")
end

function jvmBootGlobalWithString(text)
    tell("JvmBootGlobalWithString", {text = text})
end

function jvmBootNetwork()
    tell("JvmBootNetwork", {type = AppInformation:getInstance().networkType})
end
