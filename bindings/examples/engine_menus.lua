local menu = EngineMenu:create()
local play = EngineMenuItemImage:create("ui/play.png", "ui/play_down.png")
local label = EngineLabelTTF:create("Options", "DejaVu Sans", 18)
local options = label and EngineMenuItemLabel:create(label)
for _, item in ipairs({ play, options }) do
    if item then
        item:registerScriptTapHandler(function(tapped) print("tapped", tolua.type(tapped)) end)
        menu:addChild(item)
    end
end
menu:alignItemsVertically(12)
menu:setPosition(160, 240)
