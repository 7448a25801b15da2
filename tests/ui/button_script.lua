-- Buttons, fades and pixel textures as scripts see them (run by button_script_test.cpp).

-- The button game's content, built by zrclip into content/: its index keys leave out the folder and the extension.
ZrMovieClipInfoLib.animFileUrlPreStr = "content/"
ZrMovieClipInfoLib.animFileExtensionStr = ".plist"
ZrTextureInfoLib.textureFileUrlPreStr = "content/"
ZrTextureInfoLib.textureFileExtensionStr = ".plist"
LoadInfoLib:loadInfoLib("content/buttons.symbols.plist", "content/buttons.textures.plist")
-- The names are made as the indexes are read; later loads of this process take none.
ZrMovieClipInfoLib.animFileUrlPreStr = ""
ZrMovieClipInfoLib.animFileExtensionStr = ""
ZrTextureInfoLib.textureFileUrlPreStr = ""
ZrTextureInfoLib.textureFileExtensionStr = ""
local scene = EngineDirector:getInstance():getRunningScene()
local DOWN = InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_DOWN")

local function functionsOf(class, names)
    for _, name in ipairs(names) do
        expectEq(type(class[name]), "function", name)
    end
end

test("the bound surface", function()
    functionsOf(ZrBaseButton, { "node", "init", "getIsAutoColorMaskEnable",
        "setIsAutoColorMaskEnable", "setIsColorMasked", "touchDownCallback", "touchUpCallback",
        "touchMoveCallback", "getIsButtonEnable", "setIsButtonEnable", "enableTouchCallbacks",
        "disableTouchCallbacks", "getColorMaskLayer", "getMaskColor", "setMaskColor",
        "getButtonStatus", "setButtonStatus", "getIsSelected", "setIsSelected",
        "getIsButtonDisable", "setIsButtonDisable", "new", "new_local" })
    -- A button has the functions of the movie clip, the base node and the engine node too.
    local button = ZrMovieClipFactory:getButtonByName("LayeredBtn")
    functionsOf(button, { "stop", "play", "getChildByLongTagStr", "setIsGrey", "cleanGrey",
        "getEventDispatcher", "setPosition", "getAlpha" })
    functionsOf(ZrAlphaTo, { "actionWithDuration" })
    functionsOf(ZrDrawTexture, { "drawTexture2DMutableFromNode" })
    functionsOf(MutableTexture, { "pixelAt", "setPixelAt", "fill", "copy", "copyMutable", "apply",
        "greyScale", "getBytesPerPixel", "isDirty" })
    functionsOf(ZrMovieClipFactory, { "getButtonByName", "getMovieClipByName",
        "getBimapDisplayByName" })
end)

test("a button's status, selection, identities and mask colour", function()
    local button = ZrMovieClipFactory:getButtonByName("LayeredBtn")
    expectEq(button:getButtonStatus(), 1)
    expectEq(button:getIsButtonEnable(), true)
    button:setButtonStatus(3)
    expectEq(button:getButtonStatus(), 3)
    button:setIsSelected(true)
    expectEq(button:getIsSelected(), true)
    button:touchUpCallback(nil)  -- held while selected
    expectEq(button:getButtonStatus(), 3)
    button:setIsSelected(false)
    expectEq(button:getButtonStatus(), 1)
    button:touchDownCallback(nil)
    expectEq(button:getButtonStatus(), 3)
    button:touchMoveCallback(nil)
    expectEq(button:getButtonStatus(), 2)

    expectEq(button.buttonIntName, -1)
    expectEq(button.buttonStrName, "")
    button.buttonIntName = 7
    button.buttonStrName = "play"
    expectEq(button.buttonIntName, 7)
    expectEq(button.buttonStrName, "play")

    local colour = button:getMaskColor()
    expectEq(colour.r, 126)
    expectEq(colour.a, 126)
    button:setMaskColor(EngineColor4B:create(1, 2, 3, 4))
    expectEq(button:getMaskColor().b, 3)
end)

test("constructed buttons start uninitialised; the class default reaches later ones", function()
    local button = ZrBaseButton:node("MaskBtn")
    expectEq(button:getButtonStatus(), -1)
    expectEq(button:getIsButtonEnable(), false)
    expectEq(button:init(), true)
    expectEq(button:getButtonStatus(), 1)
    expectEq(ZrBaseButton:node("Nowhere"):init(), false)
    expectEq(ZrMovieClipFactory:getButtonByName("Nowhere"), nil)

    expectEq(ZrBaseButton.defaultAutoColorMaskEnable, true)
    ZrBaseButton.defaultAutoColorMaskEnable = false
    local later = ZrMovieClipFactory:getButtonByName("MaskBtn")
    ZrBaseButton.defaultAutoColorMaskEnable = true
    expectEq(later:getIsAutoColorMaskEnable(), false)
    expectEq(button:getIsAutoColorMaskEnable(), true)
    button:setButtonStatus(3)
    expectEq(button:getColorMaskLayer():isVisible(), true)
end)

test("disabling greys the button and takes its listeners away", function()
    local button = ZrMovieClipFactory:getButtonByName("LayeredBtn")
    scene:addChild(button)
    button:setIsButtonDisable(true)
    expectEq(button:getIsButtonDisable(), true)
    expectEq(button:getIsGrey(), true)
    expectEq(button:getIsButtonEnable(), false)
    expectEq(button:getChildByLongTagStr("normal"):isVisible(), false)
    button:setIsButtonDisable(false)
    expectEq(button:getIsGrey(), false)
    expectEq(button:getChildByLongTagStr("normal"):isVisible(), true)
    button:removeFromParentAndCleanup(true)
end)

test("touch events name their button target", function()
    local button = ZrMovieClipFactory:getButtonByName("LayeredBtn")
    local plain = ZrBaseNode:node()
    local seen, calls = {}, 0
    local function remember(event)
        calls = calls + 1
        seen[calls] = event:getButtonTarget()
    end
    button:getEventDispatcher():addEventListenerScript(DOWN, 0, remember, 0)
    plain:getEventDispatcher():addEventListenerScript(DOWN, 0, remember, 0)
    button:getEventDispatcher():dispatchEvent(ZrTouchEvent(DOWN, nil, nil, button))
    plain:getEventDispatcher():dispatchEvent(ZrTouchEvent(DOWN, nil, nil, plain))
    expectEq(calls, 2)
    expectEq(seen[1].buttonStrName, "")
    expectEq(seen[1]:getButtonStatus(), 3, "the button's own listener ran too")
    expectEq(seen[2], nil)
end)

test("a fade at fixed steps", function()
    local node = ZrBaseNode:node()
    scene:addChild(node)
    node:setAlpha(0.8)
    node:runAction(ZrAlphaTo:actionWithDuration(1, 0))
    zrtest.step(0)
    local alphas = {}
    for _ = 1, 4 do
        zrtest.step(0.25)
        alphas[#alphas + 1] = string.format("%.2f", node:getAlpha())
    end
    expectEq(table.concat(alphas, " "), "0.60 0.40 0.20 0.00")
    node:removeFromParentAndCleanup(true)
end)

test("a node drawn into a pixel texture, read, written and greyed", function()
    local button = ZrMovieClipFactory:getButtonByName("LayeredBtn")
    scene:addChild(button)
    local texture = ZrDrawTexture:drawTexture2DMutableFromNode(button)
    expectTrue(texture ~= nil, "a texture")
    expectEq(texture:getPixelsWide(), 64)
    local p = texture:pixelAt(EnginePoint(10, 10))
    expectEq(string.format("%d %d %d %d", p.r, p.g, p.b, p.a), "0 255 0 255")
    expectEq(texture:pixelAt(EnginePoint(48, 0)).a, 0, "beyond the content")
    expectEq(texture:setPixelAt(EnginePoint(-1, 0), EngineColor4B:create(1, 1, 1, 1)), false)
    expectEq(texture:setPixelAt(EnginePoint(1, 1), EngineColor4B:create(255, 0, 0, 255)), true)
    expectEq(texture:isDirty(), true)
    texture:greyScale()
    expectEq(texture:isDirty(), false)
    expectEq(texture:pixelAt(EnginePoint(1, 1)).r, 76)
    expectEq(texture:pixelAt(EnginePoint(10, 10)).g, 150)
    local copy = texture:copy()
    expectEq(copy:pixelAt(EnginePoint(1, 1)).g, 76)
    expectEq(ZrDrawTexture:drawTexture2DMutableFromNode(ZrBaseNode:node()), nil, "nothing to draw")
    button:removeFromParentAndCleanup(true)
end)
