-- The isometric world from scripts: the bound surface, the geometry helpers, the path finder
-- alone and through a stage, and who keeps objects alive.

test("the bound surface", function()
    local surface = {
        IsoPoint = { "new", "delete", "isSamePoint", "round" },
        IsoSize = { "new", "delete" },
        IsoRect = { "new", "delete", "getOrigin", "getSize", "isFrontOf", "isIntersects",
            "depthSum" },
        AStarPoint = { "new", "delete" },
        IsoMath = { "isoToScreenPoint", "screenToIsoPoint" },
        AStar = { "new", "delete", "initMap", "updateWalkable", "isWalkable", "Find",
            "getMapWidth", "getMapHeight", "getPathLength", "getPathPointAt" },
        IsoObject = { "create", "getUpdateDepthByStage", "setUpdateDepthByStage",
            "setIsoPosition", "getIsoPosition", "setSize", "getSize", "getIsoRect",
            "getBoundingRect", "getSprite", "getObjectId", "setObjectId", "getIsoZOrder",
            "updateIsoZOrder", "isFrontOf" },
        IsoLayer = { "create", "node", "addIsoObject", "removeIsoObject", "getIsoObjectById",
            "getIsoObjectCount", "getIsoObjectAt", "showBackGround", "getBackgroundMap",
            "startShowGrid", "stopShowGrid", "isGridShown" },
        IsoStage = { "create", "addIsoLayer", "getIsoLayerByTag", "getIsoLayerCount",
            "addIsoObject", "removeIsoObject", "getStagePosition", "findPath", "setWalkable",
            "isWalkable", "getPathLength", "getPathPointAt", "getMapWidth", "getMapHeight" },
    }
    for class, names in pairs(surface) do
        for _, name in ipairs(names) do
            expectEq(type(_G[class][name]), "function", class .. "." .. name)
        end
    end
end)

test("grid points and screen points", function()
    -- { grid x, y, z, screen x, y }: one step along x is 32 right and 16 down, along y 32 left
    -- and 16 down, along z 32 up.
    local cases = {
        { 0, 0, 0, 0, 0 },
        { 1, 0, 0, 32, -16 },
        { 0, 1, 0, -32, -16 },
        { 0, 0, 1, 0, 32 },
        { 3, 2, 0, 32, -80 },
        { 2.5, 0.5, 0, 64, -48 },
    }
    for _, c in ipairs(cases) do
        local what = string.format("(%g, %g, %g)", c[1], c[2], c[3])
        local p = IsoMath:isoToScreenPoint(c[1], c[2], c[3])
        expectEq(p.x, c[4], what .. " x")
        expectEq(p.y, c[5], what .. " y")
        if c[3] == 0 then
            local back = IsoMath:screenToIsoPoint(p.x, p.y)
            expectTrue(back:isSamePoint(IsoPoint(c[1], c[2], 0)), what .. " back")
        end
    end
    -- round() is the cell a point lies in.
    local cell = IsoPoint(2.7, -0.2, 0):round()
    expectEq(cell.x, 2)
    expectEq(cell.y, -1)
    -- Front is lower on screen: the larger ground-centre sum.
    expectTrue(IsoRect(3, 3, 1, 1, 1):isFrontOf(IsoRect(1, 1, 2, 2, 1)))
    expectTrue(not IsoRect(1, 1, 1, 1, 1):isFrontOf(IsoRect(1, 1, 1, 1, 1)))
    expectTrue(IsoRect(0, 0, 2, 2, 1):isIntersects(IsoRect(1, 1, 2, 2, 1)))
    expectTrue(not IsoRect(0, 0, 1, 1, 1):isIntersects(IsoRect(1, 0, 1, 1, 1)), "edges touch")
end)

-- The walk as "x,y" cells, from the start to the end (the finder lists them end first).
local function walk(finder)
    local cells = {}
    for i = finder:getPathLength() - 1, 0, -1 do
        local p = finder:getPathPointAt(i)
        cells[#cells + 1] = p.x .. "," .. p.y
    end
    return table.concat(cells, " ")
end

test("the path finder alone", function()
    local astar = AStar:new()
    expectTrue(astar:initMap(5, 3))
    expectEq(astar:getMapWidth(), 5)
    -- A wall down column 2 with a gap in the bottom row.
    astar:updateWalkable(2, 0, 1, 2, false)
    expectTrue(not astar:isWalkable(2, 1))
    expectTrue(astar:isWalkable(2, 2))
    expectTrue(not astar:isWalkable(9, 9), "outside the map")
    expectTrue(astar:Find(0, 0, 4, 0))
    -- One of the shortest walks through the gap: 9 cells, each a step from the one before.
    expectEq(astar:getPathLength(), 9)
    local previous
    for i = astar:getPathLength() - 1, 0, -1 do
        local p = astar:getPathPointAt(i)
        expectTrue(astar:isWalkable(p.x, p.y), "walkable " .. p.x .. "," .. p.y)
        if previous then
            expectEq(math.abs(p.x - previous.x) + math.abs(p.y - previous.y), 1, "one step")
        end
        previous = p
    end
    expectEq(walk(astar):sub(1, 4), "0,0 ")
    expectEq(walk(astar):sub(-4), " 4,0")
    expectTrue(walk(astar):find("2,2", 1, true) ~= nil, "through the gap")
    -- Beyond the path, and a search that cannot start.
    local none = astar:getPathPointAt(99)
    expectEq(none.x, -1)
    expectEq(none.y, -1)
    expectTrue(not astar:Find(-1, 0, 4, 0))
    expectEq(astar:getPathLength(), 0)
    -- Walled off: the walk ends at the reachable cell nearest the target.
    astar:updateWalkable(2, 2, 1, 1, false)
    expectTrue(astar:Find(0, 0, 4, 0))
    expectEq(walk(astar), "0,0 1,0")
    astar:delete()
end)

test("a stage keeps the objects it holds, in depth order", function()
    local stage = IsoStage:create(8, 8)
    stage:retain()
    local ground = IsoLayer:create()
    stage:addIsoLayer(ground, 7)
    expectEq(stage:getIsoLayerCount(), 1)
    expectEq(stage:getIsoLayerByTag(7), ground)
    expectEq(stage:getIsoLayerByTag(8), nil)

    IsoObject:setUpdateDepthByStage(false)
    local near = IsoObject:create(1, 1, 2)
    local far = IsoObject:create()
    near:setObjectId(1)
    far:setObjectId(2)
    expectTrue(stage:addIsoObject(near, 7))
    expectTrue(stage:addIsoObject(far, 7))
    expectTrue(not stage:addIsoObject(far, 7), "twice")
    expectTrue(not stage:addIsoObject(IsoObject:create(), 99), "no such layer")
    zrtest.drainPool()
    -- Only the stage holds them now.
    expectEq(ground:getIsoObjectCount(), 2)
    expectEq(ground:getIsoObjectById(2), far)
    expectEq(ground:getIsoObjectAt(5), nil)

    near:setIsoPosition(4, 4, 0)
    far:setIsoPosition(1, 1, 0)
    local at = near:getIsoPosition()
    expectEq(at.x, 4)
    local sprite = near:getSprite()
    expectEq(sprite:getParent(), ground)
    -- Stood on the ground centre of the box: (4.5 - 4.5) * 32, -(4.5) * 32.
    expectEq(sprite:getPositionX(), 0)
    expectEq(sprite:getPositionY(), -144)
    expectTrue(near:isFrontOf(far))
    expectTrue(near:getIsoZOrder() > far:getIsoZOrder(), "the nearer is drawn later")
    expectEq(sprite:getZOrder(), near:getIsoZOrder())
    local rect = near:getIsoRect()
    expectEq(rect:getSize().height, 2)
    expectEq(rect:getOrigin().x, 4)
    local box = near:getBoundingRect()
    expectEq(box:getMaxX() - box:getMinX(), 32)

    -- Taken off the stage, or off its layer, the object is gone at the end of the frame.
    stage:removeIsoObject(far, 7)
    zrtest.drainPool()
    expectEq(ground:getIsoObjectCount(), 1)
    expectError(function() far:getObjectId() end, "invalid 'self'")
    local third = IsoObject:create()
    expectTrue(stage:addIsoObject(third, 7))
    zrtest.drainPool()
    ground:removeIsoObject(third)
    zrtest.drainPool()
    expectEq(ground:getIsoObjectCount(), 1)
    expectError(function() third:getObjectId() end, "invalid 'self'")

    -- The stage moves its layers, and its finder is sized to the map.
    stage:setPosition(10, 20)
    expectEq(ground:getPositionX(), 10)
    expectEq(stage:getStagePosition().y, 20)
    expectEq(stage:getMapWidth(), 8)
    stage:setWalkable(1, 0, 1, 7, false)
    expectTrue(not stage:isWalkable(1, 3))
    expectTrue(stage:findPath(0, 0, 2, 0))
    expectEq(stage:getPathLength(), 17)
    local last = stage:getPathPointAt(0)
    expectEq(last.x .. "," .. last.y, "2,0")

    -- With the stage go its objects.
    stage:release()
    zrtest.drainPool()
    expectError(function() near:getIsoZOrder() end, "invalid 'self'")
    IsoObject:setUpdateDepthByStage(true)
end)

test("bad arguments are refused", function()
    expectEq(IsoStage:create(-1, 4), nil)
    local layer = IsoLayer:create()
    -- nil is no object: a script error names the function, and nothing is added.
    expectError(function() layer:addIsoObject(nil) end, "addIsoObject")
    expectError(function() layer:removeIsoObject(nil) end, "removeIsoObject")
    expectEq(layer:getIsoObjectCount(), 0)
    local stage = IsoStage:create(2, 2)
    expectError(function() stage:addIsoObject(nil, 1) end, "addIsoObject")
    expectError(function() IsoRect(0, 0, 1, 1, 1):isFrontOf(nil) end)
end)
