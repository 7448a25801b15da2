-- The title: two kinds of text, sprites from the sheet doing every kind of action, a score
-- that counts on a timer, a ship that flies to the finger, and a hand-over to the next scene
-- after a number of frames.

local common = require "common"

local title = {}

local size = common.size

local function background()
    return EngineLayerColor:create(EngineColor4B:create(20, 24, 60, 255))
end

local function labels(layer)
    local heading = EngineLabelTTF:create("Engine Tour", common.FONT, 28)
    if heading ~= nil then
        heading:setPosition(size.width / 2, size.height - 60)
        layer:addChild(heading)
    else
        common.log("no system font %s", common.FONT)
    end

    local banner = EngineLabelBMFont:create("TOUR", common.asset(common.BITMAP_FONT))
    banner:setPosition(size.width / 2, size.height - 120)
    banner:setScale(2)
    banner:setColor(EngineColor3B:create(120, 255, 120))
    layer:addChild(banner)

    local score = EngineLabelBMFont:create("SCORE:0", common.asset(common.BITMAP_FONT))
    score:setPosition(size.width / 2, size.height - 170)
    layer:addChild(score)

    -- A hint that breathes: a script-driven action gets its target (as self), the node and the
    -- progress of each frame.
    local hint = EngineLabelTTF:create("tap to steer the ship", common.FONT, 14)
    if hint ~= nil then
        hint:setPosition(size.width / 2, 40)
        layer:addChild(hint)
        hint:runAction(EngineRepeatForever:create(ZrLuaIntervalAction:actionWithDuration(
            1.0, hint, function(self, node, t)
                self:setOpacity(155 + math.floor(100 * math.abs(math.sin(t * math.pi))))
            end)))
    end
    return score
end

-- Sprites come from the sheet through the sprite-frame cache (main loads it once).
local function sprite(name, x, y)
    local s = EngineSprite:createWithSpriteFrameName(name)
    s:setPosition(x, y)
    return s
end

local function actors(layer, state)
    -- The star turns and swells for ever.
    local star = sprite("star.png", 60, 300)
    layer:addChild(star)
    star:runAction(EngineRepeatForever:create(EngineSpawn:create(
        EngineSequence:create(EngineRotateTo:create(0.5, 180), EngineRotateTo:create(0.5, 0)),
        EngineSequence:create(EngineScaleTo:create(0.5, 1.5), EngineScaleTo:create(0.5, 1)))))

    -- The coin hops three times, eased, and each landing is counted by a script call.
    local coin = sprite("coin.png", 260, 300)
    layer:addChild(coin)
    local hop = EngineSequence:create(
        EngineEaseOut:create(EngineMoveBy:create(0.3, 0, 40), 2),
        EngineEaseIn:create(EngineMoveBy:create(0.3, 0, -40), 2))
    local landed = ZrCalLuaFunc:actionWithLuaFunc(coin, function(self)
        state.hops = state.hops + 1
    end)
    coin:runAction(EngineRepeat:create(EngineSequence:create(hop, landed), 3))

    -- The block fades out and in, then slides and turns at once, then settles.
    local block = sprite("block.png", 60, 120)
    layer:addChild(block)
    local actions = EngineArray:create()
    actions:addObject(EngineFadeOut:create(0.2))
    actions:addObject(EngineFadeIn:create(0.2))
    actions:addObject(EngineSpawn:create(
        EngineEaseExponentialOut:create(EngineMoveTo:create(0.6, 260, 120)),
        EngineRotateTo:create(0.6, 90)))
    actions:addObject(EngineFadeTo:create(0.2, 200))
    actions:addObject(ZrCalLuaFunc:actionWithLuaFunc(1, function()
        common.log("block settled")
    end))
    block:runAction(EngineSequence:createWithArray(actions))

    local ship = sprite("ship.png", size.width / 2, 200)
    layer:addChild(ship, 2)
    return ship
end

-- Builds the scene; `onDone` is called once after `frames` frames.
function title.create(frames, onDone)
    local scene = EngineScene:node()
    local layer = background()
    scene:addChild(layer)
    local state = { hops = 0, frame = 0, points = 0 }
    local score = labels(layer)
    local ship = actors(layer, state)

    layer:registerScriptTouchHandler(function(event, x, y)
        if event == common.TOUCH_BEGAN then
            ship:stopAllActions()
            ship:runAction(EngineEaseOut:create(EngineMoveTo:create(0.3, x, y), 2))
            EngineAudio:getInstance():playEffect(common.asset("sound/tap.wav"))
            return true
        end
        return false
    end)
    layer:setTouchEnabled(true)

    local timers = common.newTimers()
    -- Every frame: count, and leave after the last one.
    timers.every(0, function(dt)
        state.frame = state.frame + 1
        if state.frame == frames then
            timers.stopAll()
            common.log("title done after %d frames, %d hops, %d points", state.frame, state.hops,
                       state.points)
            onDone(state.points)
        end
    end)
    -- Four times a second: the score goes up.
    timers.every(0.25, function(dt)
        state.points = state.points + 5
        score:setString("SCORE:" .. state.points)
    end)
    return scene
end

return title
