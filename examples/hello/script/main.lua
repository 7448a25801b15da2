-- hello: the smallest game. A coloured screen, a face that rocks, and a tap that sends the
-- face to the finger.

local director = EngineDirector:getInstance()
local size = director:getWinSize()

local scene = EngineScene:node()
local background = EngineLayerColor:create(EngineColor4B:create(32, 48, 96, 255))
scene:addChild(background)

-- A band across the bottom, so the layout of the design size shows.
local band = EngineLayerColor:create(EngineColor4B:create(240, 240, 240, 255), size.width, 40)
background:addChild(band)

-- A system-font label (fontconfig finds the family), near the top.
local title = EngineLabelTTF:create("Hello, tap anywhere", "DejaVu Sans", 20)
if title ~= nil then
    title:setPosition(size.width / 2, size.height - 60)
    background:addChild(title)
end

-- Assets are named as in the game folder; the resolver finds the real file (the folder
-- itself in development mode, the package's copy in release mode).
local face = EngineSprite:createWithFile(ZrFileUtils:getActualFullPathFromRelativePath("hello.png"))
face:setPosition(size.width / 2, size.height / 2)
background:addChild(face)

local function rock()
    return EngineRepeatForever:create(
        EngineSequence:create(EngineRotateTo:create(1, 20), EngineRotateTo:create(1, -20)))
end
face:runAction(rock())

background:registerScriptTouchHandler(function(event, x, y)
    if event == 0 then
        face:stopAllActions()
        face:setRotation(0)
        face:runAction(EngineMoveTo:create(0.25, x, y))
        return true
    end
    return false
end)
background:setTouchEnabled(true)

director:runWithScene(scene)
print(string.format("hello: running at %dx%d", size.width, size.height))
