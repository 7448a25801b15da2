-- An 8 x 8 grid; a tree blocks one cell, and the path finder walks around it.
local stage = IsoStage:create(8, 8)
local ground = IsoLayer:create()
stage:addIsoLayer(ground, 1)
local tree = IsoObject:create(1, 1, 3)
print(stage:addIsoObject(tree, 1))                           --> true
stage:setWalkable(3, 0, 1, 1, false)
if stage:findPath(0, 0, 5, 0) then
    for i = 0, stage:getPathLength() - 1 do
        local step = stage:getPathPointAt(i)
        print(step.x, step.y)
    end
end
local screen = IsoMath:isoToScreenPoint(2, 1, 0)             -- where a grid point is drawn
