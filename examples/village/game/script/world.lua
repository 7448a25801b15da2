-- The isometric village: a stage of MAP x MAP cells, the ground drawn as its background, the
-- houses and trees as objects in depth order, and the hero who walks A* paths to a tapped cell.

local common = require "common"

local world = {}
world.__index = world

local MAP = 7
local OBJECTS = 1
local STEP_SECONDS = 0.2

-- Cells of water and of the path, by row (top row first); "." is grass.
local GROUND = {
    "..=....",
    "..=..~~",
    "..=..~~",
    "..====.",
    ".....=.",
    ".....=.",
    ".....=.",
}
-- Houses (2x2) and trees (1x1) by their corner cell.
local PROPS = {
    { symbol = "House", x = 0, y = 0, w = 2, l = 2, h = 2 },
    { symbol = "House", x = 3, y = 0, w = 2, l = 2, h = 2 },
    { symbol = "Tree", x = 6, y = 0, w = 1, l = 1, h = 2 },
    { symbol = "Tree", x = 1, y = 5, w = 1, l = 1, h = 2 },
    { symbol = "Tree", x = 3, y = 5, w = 1, l = 1, h = 2 },
}
local TILE = { ["."] = "TileGrass", ["="] = "TilePath", ["~"] = "TileWater" }

-- An object showing one symbol, which stands on the ground centre of its box.
local function prop(p)
    local object = IsoObject:create(p.w, p.l, p.h)
    object:getSprite():addChild(ZrMovieClipFactory:getSimpleSpriteByName(p.symbol))
    return object
end

-- The map's top corner at (x, y), drawn larger by scale: the art is for double density, which
-- leaves a 7-cell map small on a phone.
function world.new(x, y, scale)
    local self = setmetatable({}, world)
    IsoObject:setUpdateDepthByStage(false)
    self.holder = EngineNode:node()
    self.holder:setPosition(x, y)
    self.holder:setScale(scale)
    self.stage = IsoStage:create(MAP, MAP)
    self.layer = IsoLayer:create()
    self.stage:addIsoLayer(self.layer, OBJECTS)
    self.holder:addChild(self.stage)

    local ground = EngineNode:node()
    for row = 0, MAP - 1 do
        local line = GROUND[row + 1]
        for column = 0, MAP - 1 do
            local kind = line:sub(column + 1, column + 1)
            local tile = ZrMovieClipFactory:getSimpleSpriteByName(TILE[kind])
            local centre = IsoMath:isoToScreenPoint(column + 0.5, row + 0.5, 0)
            tile:setPosition(centre.x, centre.y)
            ground:addChild(tile)
            if kind == "~" then
                self.stage:setWalkable(column, row, 1, 1, false)
            end
        end
    end
    self.layer:showBackGround(ground)

    for i, p in ipairs(PROPS) do
        local object = prop(p)
        object:setObjectId(i)
        self.stage:addIsoObject(object, OBJECTS)
        object:setIsoPosition(p.x, p.y, 0)
        self.stage:setWalkable(p.x, p.y, p.w, p.l, false)
    end

    self.hero = IsoObject:create(1, 1, 2)
    self.heroClip = ZrMovieClipFactory:getMovieClipByName("Hero")
    self.heroClip:gotoAndStop(0)
    self.hero:getSprite():addChild(self.heroClip)
    self.stage:addIsoObject(self.hero, OBJECTS)
    self.cell = { x = 2, y = 6 }
    self.hero:setIsoPosition(self.cell.x, self.cell.y, 0)
    return self
end

-- The cell under a point of the screen (GL points), or nil off the map.
function world:cellAt(x, y)
    local at = self.layer:convertToNodeSpace(EnginePoint(x, y))
    local p = IsoMath:screenToIsoPoint(at.x, at.y):round()
    if p.x < 0 or p.y < 0 or p.x >= MAP or p.y >= MAP then
        return nil
    end
    return { x = p.x, y = p.y }
end

-- The walk from the hero's cell to the target, start first; nil when no step can be taken.
function world:route(target)
    if not self.stage:findPath(self.cell.x, self.cell.y, target.x, target.y) then
        return nil
    end
    local cells = {}
    for i = self.stage:getPathLength() - 1, 0, -1 do
        local p = self.stage:getPathPointAt(i)
        cells[#cells + 1] = { x = p.x, y = p.y }
    end
    if #cells < 2 then
        return nil
    end
    return cells
end

-- Walks the hero along the route: one tween over the whole walk, the clip cycling its steps
-- and facing the way it goes; arrived(cell) runs at the end.
function world:walkTo(target, arrived)
    local cells = self:route(target)
    if cells == nil then
        return 0
    end
    local sprite = self.hero:getSprite()
    sprite:stopAllActions()
    local steps = #cells - 1
    self.heroClip:play()
    local tween = ZrLuaIntervalAction:actionWithDuration(steps * STEP_SECONDS, self,
        function(self, node, t)
            local at = math.min(t * steps, steps - 1e-6)
            local i = math.floor(at)
            local a, b = cells[i + 1], cells[i + 2]
            local f = at - i
            -- Screen x grows with grid x and falls with grid y.
            local dx = (b.x - a.x) - (b.y - a.y)
            if dx ~= 0 then
                self.heroClip:setScaleX(dx > 0 and 1 or -1)
            end
            self.hero:setIsoPosition(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, 0)
        end)
    local finish = ZrCalLuaFunc:actionWithLuaFunc(self, function(self)
        local last = cells[#cells]
        self.cell = last
        self.hero:setIsoPosition(last.x, last.y, 0)
        self.heroClip:gotoAndStop(0)
        arrived(last)
    end)
    sprite:runAction(EngineSequence:createWithTwoActions(tween, finish))
    return steps
end

-- The objects' ids front to back, as drawn: the hero is 0.
function world:depthOrder()
    local order = {}
    for i = 0, self.layer:getIsoObjectCount() - 1 do
        local object = self.layer:getIsoObjectAt(i)
        order[#order + 1] = { id = object:getObjectId(), z = object:getIsoZOrder() }
    end
    table.sort(order, function(a, b) return a.z < b.z end)
    local ids = {}
    for _, o in ipairs(order) do
        ids[#ids + 1] = o.id
    end
    return table.concat(ids, " ")
end

return world
