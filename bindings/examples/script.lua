-- The game's handle registries (see examples/tour/script/handles.lua) must exist first.
local node = EngineNode:node()
node:runAction(EngineSequence:createWithTwoActions(
    ZrLuaIntervalAction:actionWithDuration(0.5, 1000, function(node, t) node:setAlpha(t) end),
    ZrCalLuaFunc:actionWithLuaFunc(1000, function() print("faded in") end)))
