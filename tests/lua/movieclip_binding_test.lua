-- The bound surface of the movie-clip player and factory, and what scripts get for names that
-- are not loaded (no content is loaded here; movieclip_script.lua in tests/ui plays clips).

local function expectFunctions(class, className, names)
    for _, name in ipairs(names) do
        expectEq(type(class[name]), "function", className .. "." .. name)
    end
end

test("the bound surface", function()
    expectFunctions(LoadInfoLib, "LoadInfoLib", { "loadInfoLib", "clearInfoLib" })
    expectFunctions(ZrSimpleSprite, "ZrSimpleSprite", { "node", "init", "addChildByTagStr",
        "removeChildByTagStr", "getChildByTagStr", "setTagStr", "getChildByLongTagStr",
        "getChildSpriteByLongTagStr", "getChildSimpleSpriteByLongTagStr",
        "getChildMovieClipByLongTagStr", "getChildButtonByLongTagStr", "getChildTextByLongTagStr",
        "getChildNumerTextByLongTagStr", "getChildInputTextByLongTagStr", "getSymbolLibNameStr",
        "resetToFrame", "new", "new_local" })
    expectFunctions(ZrMovieClip, "ZrMovieClip", { "node", "init", "play", "stop", "gotoAndPlay",
        "gotoAndStop", "getCurrentFrameIndex", "getFrameLength", "resetToFrame",
        "getSelfInstanceFrameRate", "setSelfInstanceFrameRate", "setLuaCallbackAtFrame",
        "setLuaEndCallback", "new", "new_local" })
    expectFunctions(ZrMovieClipFactory, "ZrMovieClipFactory", { "getMovieClipByName",
        "getSimpleSpriteByName", "getButtonByName", "getBimapDisplayByName", "getParticleByName",
        "checkExistByName" })
    expectEq(ZrMovieClip.delete, nil, "clips are not deleted by scripts")
end)

test("names that are not loaded give nil and false", function()
    expectEq(ZrMovieClipFactory:getMovieClipByName("Nothing"), nil)
    expectEq(ZrMovieClipFactory:getSimpleSpriteByName("Nothing"), nil)
    expectEq(ZrMovieClipFactory:getButtonByName("Nothing"), nil)
    expectEq(ZrMovieClip:node("Nothing"), nil)
    expectEq(ZrMovieClip:node(360001), nil)
    expectEq(ZrMovieClipFactory:getBimapDisplayByName("nothing.png"), nil)
    expectEq(ZrMovieClipFactory:getParticleByName("nothing", 1), nil)
    expectEq(ZrMovieClipFactory:checkExistByName("Nothing"), false)
    expectEq(ZrMovieClipInfoLib:instance():isSymbolInfoExist("Nothing"), false,
        "asking interned no name")
    LoadInfoLib:loadInfoLib("no_such_index.plist", "no_such_atlas_index.plist")
    LoadInfoLib:clearInfoLib()
    local clip = ZrMovieClip:new_local("Nothing")
    expectEq(clip:init(), false)
    expectEq(clip:getFrameLength(), 0)
    expectEq(clip:getSymbolLibNameStr(), "Nothing")
    clip:gotoAndPlay(0)
    local callback = function() end
    clip:setLuaCallbackAtFrame(0, nil, callback)
    expectEq(functionRegistry.ids[callback], nil, "a callback the clip cannot keep is released")
    expectEq(targetRegistry.counts[targetRegistry.ids[targetRegistry]], nil,
        "and so is its target")
end)
