local scene = EngineScene:node()
local layer = EngineLayer:node()
scene:addChild(layer)
local node = EngineNode:node()
layer:addChild(node, 1, 7)                  -- z order 1, tag 7
node:setPosition(160, 240)
node:setAlpha(0.5)                          -- multiplies down the tree
layer:setTouchEnabled(true)
layer:registerScriptTouchHandler(function(phase, x, y)
    return phase == EngineLayer.kTouchBegan -- claim the touch to get its moves and end
end)
print(layer:getChildByTag(7) == node)       --> true
