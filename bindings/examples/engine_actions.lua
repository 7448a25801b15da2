local node = EngineNode:node()
local hop = EngineSequence:createWithTwoActions(
    EngineEaseOut:create(EngineMoveBy:create(0.3, 0, 40), 2),
    EngineEaseIn:create(EngineMoveBy:create(0.3, 0, -40), 2))
node:runAction(EngineRepeat:create(hop, 3))
node:runAction(EngineSpawn:create(EngineFadeTo:create(1, 0), EngineScaleTo:create(1, 2)))
print(node:numberOfRunningActions())        --> 2
