-- The title: the game's name, the player's name field and Play, which fades to the village.

local common = require "common"
local store = require "store"

local title = {}

local FADE_SECONDS = 0.5

function title.create(onPlay)
    local size = common.size
    local scene = EngineScene:node()
    scene:addChild(EngineLayerColor:create(EngineColor4B:create(30, 60, 110, 255)))
    local root = ZrBaseNode:node()
    root:setContentSize(size.width, size.height)
    scene:addChild(root)

    root:addChild(common.text("Village", 40, size.width / 2, size.height - 120))
    root:addChild(common.text("Your name", 14, size.width / 2, size.height / 2 + 40))
    local name = ZrInputTextNode:node("Tap to type", EngineSize(200, 30), ZrAlignCenter,
                                      common.FONT, 18)
    name:setPosition(size.width / 2, size.height / 2)
    local saved = store.setting("name", "")
    if saved ~= "" then
        name:setString(saved)
    end
    root:addChild(name)

    local play = common.button("PlayButton", "Play")
    play:setPosition(size.width / 2, size.height / 2 - 100)
    root:addChild(play)
    local leaving = false
    common.onClick(play, root, function()
        if leaving then
            return
        end
        leaving = true
        local typed = name:getString()
        local player = typed ~= "" and typed or "Villager"
        store.setSetting("name", player)
        EngineAudio:getInstance():playEffect(common.asset("sound/tap.wav"))
        common.log("play as %s", player)
        common.fadeOut(root, FADE_SECONDS, function() onPlay(player) end)
    end)

    common.attachRouter(scene)
    common.fadeIn(root, FADE_SECONDS)
    common.log("scene title")
    return scene
end

return title
