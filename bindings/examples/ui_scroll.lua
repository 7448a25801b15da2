-- A vertical list of 10,000 rows, 4 points apart; rows are asked for only as they come into
-- view (setLuaRequestElementCallback with a function handle).
local list = ZrVerSingleColScroller:node(4, 10000)
print(list:setVisibleRect(EngineRect(0, 0, 320, 400), 0, 0, 2))   --> true
