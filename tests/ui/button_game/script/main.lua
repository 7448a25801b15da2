-- Buttons for the recorded touch sessions: every touch event a button receives prints
-- "EV <button> <TYPE> <status after it>", every one the root receives "EV root <TYPE> -".
-- Played with --size 320x480, so surface pixels are GL points with y flipped. Each button is
-- 48x48 points (buttons.json).

require "handles"

local typeNames = { "DOWN", "MOVE_ROLL_OUT", "UP_ANYWAY", "CLICK_ACCURATE", "CLICK", "UP" }
local nameOf = {}
local function listen(node, name, statusOf)
    for _, typeName in ipairs(typeNames) do
        local number = InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_" .. typeName)
        nameOf[number] = typeName
        node:getEventDispatcher():addEventListenerScript(number, node, function(_, event)
            print(string.format("EV %s %s %s", name, nameOf[event.eventType], statusOf()))
        end, 0)
    end
end

-- zrclip's output, built into content/: its index keys leave out the folder and the extension.
ZrMovieClipInfoLib.animFileUrlPreStr = "content/"
ZrMovieClipInfoLib.animFileExtensionStr = ".plist"
ZrTextureInfoLib.textureFileUrlPreStr = "content/"
ZrTextureInfoLib.textureFileExtensionStr = ".plist"
LoadInfoLib:loadInfoLib("content/buttons.symbols.plist", "content/buttons.textures.plist")

local scene = EngineScene:node()
local root = ZrBaseNode:node()
root:setContentSize(EngineSize(320, 480))
listen(root, "root", function() return "-" end)
scene:addChild(root)

local function button(symbol, name, x, y)
    local b = ZrMovieClipFactory:getButtonByName(symbol)
    b.buttonStrName = name
    b:setPosition(EnginePoint(x, y))
    listen(b, name, function() return b:getButtonStatus() end)
    root:addChild(b)
    return b
end

button("LayeredBtn", "layered", 20, 380)
button("MaskBtn", "masked", 100, 380)
button("LayeredBtn", "disabled", 180, 380):setIsButtonDisable(true)
button("LayeredBtn", "selected", 260, 380):setIsSelected(true)

-- A button inside a clip, found by its instance name.
local panel = ZrMovieClipFactory:getMovieClipByName("ButtonPanel")
panel:setPosition(EnginePoint(0, 200))
root:addChild(panel)
local ok = panel:getChildButtonByLongTagStr("ok")
listen(ok, "ok", function() return ok:getButtonStatus() end)

scene:addChild(ZrTouchDelegate:instance())
EngineDirector:getInstance():runWithScene(scene)
print("buttongame: ready")
