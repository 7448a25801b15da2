local column = ZrLayoutBase:node(1, 300, 0, 8, 0)   -- a column 300 high, 8 apart
local name = ZrTextNode:node("Player One", "DejaVu Sans", 16)
if name then column:insertElement(name, 0, true) end
local gold = ZrNumberTextNode:node(0, "DejaVu Sans", 16)
if gold then gold:setTheNum(1500, true, 0) end         -- rolls up to 1500
