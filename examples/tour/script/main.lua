-- tour: a small showcase of the engine binding in two scenes. The title runs for a number of
-- frames, then hands over to the meadow. The images and data files are made by
-- tests/examples/make_tour_assets.py.

require "handles"
local common = require "common"
local store = require "store"
local title = require "scenes.title"
local play = require "scenes.play"

local TITLE_FRAMES = 40

local run = store.countRun()
local options = store.options()
common.log("run %d", run)

local audio = EngineAudio:getInstance()
audio:preloadEffect(common.asset("sound/tap.wav"))
audio:setBackgroundMusicVolume(options.volume)
if options.music then
    audio:playBackgroundMusic(common.asset("sound/theme.wav"), true)
end
common.log("music playing: %s", tostring(audio:isBackgroundMusicPlaying()))

-- The sheet is named as an asset: the cache resolves the name itself.
if not EngineSpriteFrameCache:getInstance():addSpriteFramesWithFile("sheet/tour_sheet.plist") then
    error("the sprite sheet cannot be read")
end

local director = common.director
director:runWithScene(title.create(TITLE_FRAMES, function(points)
    local best = store.recordScore(run, points)
    director:replaceScene(play.create(run, best))
end))
common.log("running at %dx%d", common.size.width, common.size.height)
