-- The second scene: a tiled meadow, a fountain of sparks, and a ship that follows the finger.

local common = require "common"

local play = {}

local size = common.size

function play.create(run, best)
    local scene = EngineScene:node()
    local layer = EngineLayerColor:create(EngineColor4B:create(10, 30, 20, 255))
    scene:addChild(layer)

    local map = EngineTMXTiledMap:create(common.asset("map/tour.tmx"))
    if map ~= nil then
        map:setPosition(0, 60)
        layer:addChild(map)
        local ground = map:layerNamed("ground")
        local tiles = map:getMapSize()
        common.log("map %dx%d tiles, layer %s with %d tiles, pond at (5, 3): %s", tiles.width,
                   tiles.height, ground:getLayerName(), ground:getTileCount(),
                   tostring(ground:tileGIDAt(5, 3) == 2))
    end

    local sparks = EngineParticleSystemQuad:create(common.asset("particles/sparks.plist"))
    if sparks ~= nil then
        sparks:setPosition(size.width / 2, 300)
        sparks:setPositionType(EngineParticleSystem.kPositionTypeGrouped)
        layer:addChild(sparks, 1)
        common.log("sparks: up to %d, emitting %s", sparks:getTotalParticles(),
                   tostring(sparks:isActive()))
    end

    local heading = EngineLabelTTF:create("Meadow", common.FONT, 24)
    if heading ~= nil then
        heading:setPosition(size.width / 2, size.height - 50)
        layer:addChild(heading)
    end
    local banner = EngineLabelBMFont:create("RUN " .. run, common.asset(common.BITMAP_FONT))
    banner:setPosition(size.width / 2, size.height - 100)
    layer:addChild(banner)
    local record = EngineLabelBMFont:create("SCORE:" .. best, common.asset(common.BITMAP_FONT))
    record:setPosition(size.width / 2, size.height - 130)
    layer:addChild(record)

    local ship = EngineSprite:createWithSpriteFrameName("ship.png")
    ship:setPosition(size.width / 2, 230)
    layer:addChild(ship, 2)

    -- The ship follows the finger; the sparks follow the ship while it is held.
    layer:registerScriptTouchHandler(function(event, x, y)
        if event == common.TOUCH_BEGAN then
            EngineAudio:getInstance():playEffect(common.asset("sound/tap.wav"))
            ship:setPosition(x, y)
            return true
        elseif event == common.TOUCH_MOVED then
            ship:setPosition(x, y)
        end
        return false
    end)
    layer:setTouchEnabled(true)

    common.log("scene play")
    return scene
end

return play
