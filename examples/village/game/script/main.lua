-- village: a small isometric game. The title (name and Play) fades into the village, where the
-- hero walks to tapped cells and the shop sells into the inventory. Art comes from clips/,
-- built by zrclip from ../art at build time.

require "handles"
local common = require "common"
local network = require "network"
local store = require "store"
local title = require "scenes.title"
local village = require "scenes.village"

store.open()
local runs = tonumber(store.setting("runs", "0")) + 1
store.setSetting("runs", runs)
common.log("run %d", runs)

ZrMovieClipInfoLib.animFileUrlPreStr = "clips/"
ZrMovieClipInfoLib.animFileExtensionStr = ".plist"
ZrTextureInfoLib.textureFileUrlPreStr = "clips/"
ZrTextureInfoLib.textureFileExtensionStr = ".plist"
LoadInfoLib:loadInfoLib("clips/village.symbols.plist", "clips/village.textures.plist")
-- Loaded ahead: the factory's own loading would resolve the name twice in development mode.
if not EngineSpriteFrameCache:getInstance():addSpriteFramesWithFile("clips/village.atlas0.plist") then
    error("the village atlas is missing: build the game first")
end

local audio = EngineAudio:getInstance()
audio:preloadEffect(common.asset("sound/tap.wav"))
audio:setEffectsVolume(tonumber(store.setting("volume", "0.8")))
-- Music is on until the settings say "off".
if store.setting("music", "on") ~= "off" then
    audio:setBackgroundMusicVolume(0.5)
    audio:playBackgroundMusic(common.asset("sound/theme.wav"), true)
end
common.log("music playing: %s", tostring(audio:isBackgroundMusicPlaying()))

-- A device without progress of its own takes the server's.
network.onProgress = function(progress)
    if store.restore(progress) then
        local _, rows = store.inventory()
        common.log("restored from the server: %d coins, inventory rows %d", store.coins(), rows)
        if network.onCoins then
            network.onCoins(store.coins())
        end
    end
end
network.start()
common.director:runWithScene(title.create(function(player)
    common.director:replaceScene(village.create(player, network))
end))
common.log("running at %dx%d", common.size.width, common.size.height)
