-- Creators return nil when the image or frame is missing.
local hero = EngineSprite:createWithFile("asset/hero.png")
if hero then
    hero:setFlipX(true)
    hero:setOpacity(128)
end
local frames = EngineSpriteFrameCache:getInstance()
frames:addSpriteFramesWithFile("sheet/hero.plist")
local walking = EngineSprite:createWithSpriteFrameName("hero_walk_0.png")
local backdrop = EngineLayerColor:create(EngineColor4B:create(0, 0, 64, 255), 320, 480)
