-- Value types are plain Lua-collected values; objects count references.
local p = EnginePoint(10, 20)
local r = EngineRect(0, 0, 100, 50)
print(r:containsPoint(p), r:getMidX())      --> true 50
local white = EngineColor3B:create(255, 255, 255)
local list = EngineArray:create()
list:addObject(EngineNode:node())
print(list:count(), white.r)                --> 1 255
