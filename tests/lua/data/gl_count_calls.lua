-- The counted calls (see result_counts_test.lua) that need a GL context and content: labels
-- render into textures, and clips are built from the movie-clip test content of tests/ui.
-- gl/result_counts.lua runs them in render_script_test.cpp; result_counts_test.lua reads their
-- names for its guard. A group only makes its objects: nothing is called on them until its calls
-- run.
local groups = {}

groups[#groups + 1] = { "text nodes", function()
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

groups[#groups + 1] = { "movie clips, buttons and their data", function()
    -- AllKinds holds a child of every kind, each under its kind's name as instance name.
    local lib = ZrMovieClipInfoLib:instance()
    local textures = ZrTextureInfoLib:instance()
    local sprite = ZrMovieClipFactory:getSimpleSpriteByName("AllKinds")
    local clip = ZrMovieClipFactory:getMovieClipByName("Counter")
    local button = ZrMovieClipFactory:getButtonByName("Single")
    local made = ZrMovieClip:new_local("Counter")
    local child = EngineNode:node()
    local atFrame = function() end
    return {
        { 1, "ZrMovieClipInfoLib:instance", function() return ZrMovieClipInfoLib:instance() end },
        { 1, "ZrMovieClipInfoLib:isSymbolInfoExist", function() return lib:isSymbolInfoExist("Counter") end },
        { 1, "ZrMovieClipInfoLib:isSymbolInfoExist", function() return lib:isSymbolInfoExist(360001) end },
        { 1, "ZrMovieClipInfoLib:getOneSymbolInfo", function() return lib:getOneSymbolInfo("Counter") end },
        { 1, "ZrMovieClipInfoLib:getOneSymbolInfo", function() return lib:getOneSymbolInfo(360001) end },
        { 1, "ZrMovieClipInfoLib:getInstanceNameStringToInt", function() return lib:getInstanceNameStringToInt() end },
        { 1, "ZrMovieClipInfoLib:getLibNameStringToInt", function() return lib:getLibNameStringToInt() end },
        { 1, "ZrMovieClipInfoLib:getSymbolFileInfo", function() return lib:getSymbolFileInfo() end },
        { 1, "ZrTextureInfoLib:instance", function() return ZrTextureInfoLib:instance() end },
        { 1, "ZrTextureInfoLib:haveFrame", function() return textures:haveFrame("red.png") end },
        -- (found, atlas name): the out parameter comes back.
        { 2, "ZrTextureInfoLib:getTextureListNameByFrameName", function() return textures:getTextureListNameByFrameName("red.png", "") end },
        { 1, "ZrTextureInfoLib:acceptOneFileDict", function() return textures:acceptOneFileDict("no/such.plist") end },
        { 1, "ZrTextureInfoLib:acceptOneFileDsDict", function() return textures:acceptOneFileDsDict("no/such.plist") end },
        { 1, "ZrTextureInfoLib:acceptOneFileDictAutoChoseParse", function() return textures:acceptOneFileDictAutoChoseParse("no/such.plist") end },
        { 1, "ZrSimpleSprite:node", function() return ZrSimpleSprite:node("Panel") end },
        { 1, "ZrSimpleSprite:node", function() return ZrSimpleSprite:node(360001) end },
        { 1, "ZrSimpleSprite:init", function() return ZrSimpleSprite:new_local("Panel"):init() end },
        { 0, "ZrSimpleSprite:addChildByTagStr", function() return sprite:addChildByTagStr(child, 0, "child") end },
        { 1, "ZrSimpleSprite:getChildByTagStr", function() return sprite:getChildByTagStr("child") end },
        { 0, "ZrSimpleSprite:setTagStr", function() return sprite:setTagStr("root") end },
        { 1, "ZrSimpleSprite:getChildByLongTagStr", function() return sprite:getChildByLongTagStr("sprite.title") end },
        { 1, "ZrSimpleSprite:getChildSpriteByLongTagStr", function() return sprite:getChildSpriteByLongTagStr("bitmap") end },
        { 1, "ZrSimpleSprite:getChildSimpleSpriteByLongTagStr", function() return sprite:getChildSimpleSpriteByLongTagStr("sprite") end },
        { 1, "ZrSimpleSprite:getChildMovieClipByLongTagStr", function() return sprite:getChildMovieClipByLongTagStr("clip") end },
        { 1, "ZrSimpleSprite:getChildButtonByLongTagStr", function() return sprite:getChildButtonByLongTagStr("button") end },
        { 1, "ZrSimpleSprite:getChildTextByLongTagStr", function() return sprite:getChildTextByLongTagStr("text") end },
        { 1, "ZrSimpleSprite:getChildNumerTextByLongTagStr", function() return sprite:getChildNumerTextByLongTagStr("number") end },
        { 1, "ZrSimpleSprite:getChildInputTextByLongTagStr", function() return sprite:getChildInputTextByLongTagStr("input") end },
        { 1, "ZrSimpleSprite:getSymbolLibNameStr", function() return sprite:getSymbolLibNameStr() end },
        { 0, "ZrSimpleSprite:resetToFrame", function() return sprite:resetToFrame(0) end },
        { 0, "ZrSimpleSprite:removeChildByTagStr", function() return sprite:removeChildByTagStr("child") end },
        { 1, "ZrMovieClip:node", function() return ZrMovieClip:node("Tween") end },
        { 1, "ZrMovieClip:init", function() return made:init() end },
        { 0, "ZrMovieClip:play", function() return clip:play() end },
        { 0, "ZrMovieClip:stop", function() return clip:stop() end },
        { 0, "ZrMovieClip:gotoAndPlay", function() return clip:gotoAndPlay(0) end },
        { 0, "ZrMovieClip:gotoAndStop", function() return clip:gotoAndStop(0) end },
        { 1, "ZrMovieClip:getCurrentFrameIndex", function() return clip:getCurrentFrameIndex() end },
        { 1, "ZrMovieClip:getFrameLength", function() return clip:getFrameLength() end },
        { 0, "ZrMovieClip:resetToFrame", function() return clip:resetToFrame(0) end },
        { 1, "ZrMovieClip:getSelfInstanceFrameRate", function() return clip:getSelfInstanceFrameRate() end },
        { 0, "ZrMovieClip:setSelfInstanceFrameRate", function() return clip:setSelfInstanceFrameRate(12) end },
        { 0, "ZrMovieClip:setLuaCallbackAtFrame", function() return clip:setLuaCallbackAtFrame(0, nil, atFrame) end },
        { 0, "ZrMovieClip:setLuaEndCallback", function() return clip:setLuaEndCallback(nil, atFrame) end },
        { 1, "ZrBaseButton:node", function() return ZrBaseButton:node("Single") end },
        { 1, "ZrBaseButton:init", function() return ZrBaseButton:node("Single"):init() end },
        { 0, "ZrBaseButton:setIsAutoColorMaskEnable", function() return button:setIsAutoColorMaskEnable(true) end },
        { 1, "ZrBaseButton:getIsAutoColorMaskEnable", function() return button:getIsAutoColorMaskEnable() end },
        { 0, "ZrBaseButton:setIsColorMasked", function() return button:setIsColorMasked(false) end },
        { 0, "ZrBaseButton:enableTouchCallbacks", function() return button:enableTouchCallbacks() end },
        { 0, "ZrBaseButton:touchDownCallback", function() return button:touchDownCallback(ZrTouchEvent(1)) end },
        { 0, "ZrBaseButton:touchMoveCallback", function() return button:touchMoveCallback() end },
        { 0, "ZrBaseButton:touchUpCallback", function() return button:touchUpCallback(nil) end },
        { 0, "ZrBaseButton:disableTouchCallbacks", function() return button:disableTouchCallbacks() end },
        { 0, "ZrBaseButton:setIsButtonEnable", function() return button:setIsButtonEnable(true) end },
        { 1, "ZrBaseButton:getIsButtonEnable", function() return button:getIsButtonEnable() end },
        { 1, "ZrBaseButton:getColorMaskLayer", function() return button:getColorMaskLayer() end },
        { 0, "ZrBaseButton:setMaskColor", function() return button:setMaskColor(EngineColor4B:create(0, 0, 0, 128)) end },
        { 1, "ZrBaseButton:getMaskColor", function() return button:getMaskColor() end },
        { 0, "ZrBaseButton:setButtonStatus", function() return button:setButtonStatus(0) end },
        { 1, "ZrBaseButton:getButtonStatus", function() return button:getButtonStatus() end },
        { 0, "ZrBaseButton:setIsSelected", function() return button:setIsSelected(false) end },
        { 1, "ZrBaseButton:getIsSelected", function() return button:getIsSelected() end },
        { 0, "ZrBaseButton:setIsButtonDisable", function() return button:setIsButtonDisable(false) end },
        { 1, "ZrBaseButton:getIsButtonDisable", function() return button:getIsButtonDisable() end },
        { 1, "ZrMovieClipFactory:getMovieClipByName", function() return ZrMovieClipFactory:getMovieClipByName("Host") end },
        { 1, "ZrMovieClipFactory:getSimpleSpriteByName", function() return ZrMovieClipFactory:getSimpleSpriteByName("Panel") end },
        { 1, "ZrMovieClipFactory:getButtonByName", function() return ZrMovieClipFactory:getButtonByName("Single") end },
        { 1, "ZrMovieClipFactory:getBimapDisplayByName", function() return ZrMovieClipFactory:getBimapDisplayByName("red.png") end },
        { 1, "ZrMovieClipFactory:getParticleByName", function() return ZrMovieClipFactory:getParticleByName("spark", 1) end },
        { 1, "ZrMovieClipFactory:checkExistByName", function() return ZrMovieClipFactory:checkExistByName("Tween") end },
        -- Last: loading and clearing change the library the calls above use.
        { 0, "LoadInfoLib:loadInfoLib", function() return LoadInfoLib:loadInfoLib("no_such_index.plist", "no_such_atlas_index.plist") end },
        { 0, "ZrTextureInfoLib:clearInfo", function() return textures:clearInfo() end },
        { 0, "ZrMovieClipInfoLib:clearInfo", function() return lib:clearInfo() end },
        { 0, "LoadInfoLib:clearInfoLib", function() return LoadInfoLib:clearInfoLib() end },
    }
end }

return groups
