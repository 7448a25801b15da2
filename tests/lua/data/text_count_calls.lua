-- The counted calls of the text nodes (see result_counts_test.lua): labels need a GL context
-- and fonts, so render_script_test.cpp runs them (through gl/text_counts.lua); the counts test
-- reads the names for its guard.
return { "text nodes", function()
    local font = "DejaVu Sans"
    local text = ZrTextNode:node("hello", font, 16)
    local number = ZrBaseNumberTextNode:node(1.5, "Arial", 20)
    local rolling = ZrNumberTextNode:node(0, "Arial", 20)
    local input = ZrInputTextNode:node("name", font, 16)
    local toString = function(value) return tostring(value) end
    return {
        { 1, "ZrTextNode:node", function() return ZrTextNode:node("x", font, 16) end },
        { 1, "ZrTextNode:node", function() return ZrTextNode:node("x", EngineSize(100, 20), ZrAlignBottomLeft, font, 16) end },
        { 1, "ZrTextNode:initWithString", function() return text:initWithString("again", font, 16) end },
        { 0, "ZrTextNode:setString", function() return text:setString("changed") end },
        { 1, "ZrTextNode:getString", function() return text:getString() end },
        { 1, "ZrTextNode:getTextAlignment", function() return text:getTextAlignment() end },
        { 1, "ZrBaseNumberTextNode:node", function() return ZrBaseNumberTextNode:node(2, EngineSize(80, 20), ZrAlignLeft, "Arial", 20) end },
        { 1, "ZrBaseNumberTextNode:getTheNum", function() return number:getTheNum() end },
        { 0, "ZrBaseNumberTextNode:setTheNum", function() return number:setTheNum(2.25, 1) end },
        { 0, "ZrBaseNumberTextNode:registerNumToStrFunc", function() return number:registerNumToStrFunc(nil, toString) end },
        { 0, "ZrBaseNumberTextNode:unregisterNumToStrFunc", function() return number:unregisterNumToStrFunc() end },
        { 1, "ZrNumberTextNode:node", function() return ZrNumberTextNode:node(3, "Arial", 20) end },
        { 1, "ZrNumberTextNode:getTheNum", function() return rolling:getTheNum() end },
        { 0, "ZrNumberTextNode:setTheNum", function() return rolling:setTheNum(4, 0) end },
        { 0, "ZrNumberTextNode:setTheNum", function() return rolling:setTheNum(8, true, 0) end },
        { 0, "ZrNumberTextNode:setTheInt", function() return rolling:setTheInt(9, false) end },
        { 1, "ZrNumberTextNode:getFinalNum", function() return rolling:getFinalNum() end },
        { 1, "ZrNumberTextNode:getMaxRollDuration", function() return rolling:getMaxRollDuration() end },
        { 0, "ZrNumberTextNode:setMaxRollDuration", function() return rolling:setMaxRollDuration(0.5) end },
        { 1, "ZrInputTextNode:node", function() return ZrInputTextNode:node(nil, font, 16) end },
        { 0, "ZrInputTextNode:setString", function() return input:setString("typed") end },
        { 1, "ZrInputTextNode:getString", function() return input:getString() end },
        { 1, "ZrInputTextNode:getIsInputEnable", function() return input:getIsInputEnable() end },
        { 0, "ZrInputTextNode:setIsInputEnable", function() return input:setIsInputEnable(false) end },
        { 0, "ZrInputTextNode:setPlaceHolder", function() return input:setPlaceHolder("who") end },
        { 0, "ZrInputTextNode:setStringToLabel", function() return input:setStringToLabel("shown") end },
        { 1, "ZrInputTextNode:getStringFromLabel", function() return input:getStringFromLabel() end },
        { 1, "ZrInputTextNode:getTextAlignment", function() return input:getTextAlignment() end },
    }
end }
