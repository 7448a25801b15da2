-- Movie clips from scripts (run by movieclip_script_test.cpp, with a GL context and the test
-- content of data/movieclip loaded). Counter: 10 frames at 20 fps, so 1/60 s steps of three
-- make a frame. Callbacks receive their target first (nil here), then the clip.

local step = 1 / 60

local function counter()
    local clip = ZrMovieClipFactory:getMovieClipByName("Counter")
    zrtest.show(clip)
    return clip
end

test("the factory makes clips, sprites, bitmaps and particles by name", function()
    local clip = counter()
    expectEq(tolua.type(clip), "ZrMovieClip")
    expectEq(clip:getFrameLength(), 10)
    expectEq(clip:getSymbolLibNameStr(), "Counter")
    expectEq(clip:getCurrentFrameIndex(), 0)
    expectEq(ZrMovieClipFactory:getMovieClipByName("Nope"), nil)
    expectEq(tolua.type(ZrMovieClipFactory:getSimpleSpriteByName("Panel")), "ZrSimpleSprite")
    expectEq(tolua.type(ZrMovieClipFactory:getBimapDisplayByName("red.png")), "EngineSprite")
    expectEq(ZrMovieClipFactory:getBimapDisplayByName("nope.png"), nil)
    expectEq(tolua.type(ZrMovieClipFactory:getParticleByName("spark", 1)), "EngineParticleSystem")
    expectTrue(ZrMovieClipFactory:checkExistByName("Tween"))
    expectTrue(ZrMovieClipFactory:checkExistByName("green.png"))
    expectTrue(not ZrMovieClipFactory:checkExistByName("nothing"))
    expectEq(tolua.type(ZrMovieClip:node("Tween")), "ZrMovieClip")
    expectEq(tolua.type(ZrSimpleSprite:node("Tween")), "ZrSimpleSprite")
end)

test("play, stop, jumps and the clip's own frame rate", function()
    local clip = counter()
    zrtest.step(0.25)
    expectEq(clip:getCurrentFrameIndex(), 5)
    clip:stop()
    zrtest.step(0.25)
    expectEq(clip:getCurrentFrameIndex(), 5)
    clip:gotoAndStop(8)
    expectEq(clip:getCurrentFrameIndex(), 8)
    clip:gotoAndStop(10)
    clip:gotoAndStop(-1)
    expectEq(clip:getCurrentFrameIndex(), 8, "frames out of range are ignored")
    clip:setSelfInstanceFrameRate(40)
    expectEq(clip:getSelfInstanceFrameRate(), 40)
    clip:gotoAndPlay(0)
    zrtest.step(step, 7) -- from a stopped clip at once: 2/3 of a frame a step at 40 fps
    expectEq(clip:getCurrentFrameIndex(), 4)
    clip:resetToFrame(5)
    expectEq(clip:getCurrentFrameIndex(), 4, "resetToFrame shows a frame without moving to it")
end)

test("a script callback runs once with its frame shown, and receives the clip", function()
    local clip = counter()
    local owner = { seen = {} }
    clip:setLuaCallbackAtFrame(3, owner, function(self, c)
        self.seen[#self.seen + 1] = c:getCurrentFrameIndex()
        expectEq(tolua.type(c), "ZrMovieClip")
        expectTrue(c == clip)
    end)
    zrtest.step(0.25)
    expectEq(#owner.seen, 1)
    expectEq(owner.seen[1], 3)
    expectEq(clip:getCurrentFrameIndex(), 5)
end)

test("a callback set again replaces the old one and releases its handles", function()
    local clip = counter()
    local calls = {}
    local first = function() calls[#calls + 1] = "first" end
    clip:setLuaCallbackAtFrame(2, nil, first)
    clip:setLuaCallbackAtFrame(2, nil, function() calls[#calls + 1] = "second" end)
    zrtest.drainPool()
    expectEq(functionRegistry.ids[first], nil, "the replaced function's handle is released")
    clip:setLuaEndCallback(nil, function() calls[#calls + 1] = "end" end)
    clip:setLuaCallbackAtFrame(12, nil, function() end) -- out of range: ignored, released
    zrtest.step(0.5)
    expectEq(table.concat(calls, " "), "second end")
end)

test("a failing callback is reported and the clip goes on", function()
    local clip = counter()
    clip:setLuaCallbackAtFrame(1, nil, function() error("boom") end)
    zrtest.step(0.25)
    expectEq(clip:getCurrentFrameIndex(), 5)
end)

test("gotoAndPlay from a callback starts the timing again", function()
    local clip = counter()
    local jumped = false
    clip:setLuaCallbackAtFrame(3, nil, function(_, c)
        if not jumped then
            jumped = true
            c:gotoAndPlay(0)
        end
    end)
    zrtest.step(step, 9)
    expectEq(clip:getCurrentFrameIndex(), 0)
    zrtest.step(step, 5)
    expectEq(clip:getCurrentFrameIndex(), 0)
    zrtest.step(step, 1)
    expectEq(clip:getCurrentFrameIndex(), 1)
end)

test("a callback that takes its clip away, and one that clears the library", function()
    local clip = counter()
    zrtest.drainPool()
    local f = function(_, c) c:removeFromParentAndCleanup(true) end
    clip:setLuaCallbackAtFrame(2, nil, f)
    zrtest.step(0.25)
    zrtest.drainPool()
    expectEq(functionRegistry.ids[f], nil, "the dead clip released its callback")

    local host = ZrMovieClipFactory:getMovieClipByName("Host")
    zrtest.show(host)
    host:setLuaCallbackAtFrame(1, nil, function() LoadInfoLib:clearInfoLib() end)
    zrtest.step(0.5)
    zrtest.draw()
    expectEq(host:getCurrentFrameIndex(), 1)
    expectEq(ZrMovieClipFactory:getMovieClipByName("Host"), nil)
    -- As a game loads zrclip's output: its index keys leave the extension out.
    ZrMovieClipInfoLib.animFileUrlPreStr = zrtest.content
    ZrMovieClipInfoLib.animFileExtensionStr = ".plist"
    ZrTextureInfoLib.textureFileUrlPreStr = zrtest.content
    ZrTextureInfoLib.textureFileExtensionStr = ".plist"
    LoadInfoLib:loadInfoLib(zrtest.content .. "clips.symbols.plist",
                            zrtest.content .. "clips.textures.plist")
    ZrMovieClipInfoLib.animFileUrlPreStr = ""
    ZrMovieClipInfoLib.animFileExtensionStr = ""
    ZrTextureInfoLib.textureFileUrlPreStr = ""
    ZrTextureInfoLib.textureFileExtensionStr = ""
    expectEq(tolua.type(ZrMovieClipFactory:getMovieClipByName("Host")), "ZrMovieClip")
end)

test("children by instance name, and clips as touch targets", function()
    local host = ZrMovieClipFactory:getMovieClipByName("Host")
    expectEq(tolua.type(host:getChildByLongTagStr("panel.title")), "EngineNode")
    expectEq(tolua.type(host:getChildTextByLongTagStr("panel.title")), "ZrTextNode")
    expectEq(tolua.type(host:getChildMovieClipByLongTagStr("spinner")), "ZrMovieClip")
    expectEq(host:getChildMovieClipByLongTagStr("panel"), nil)
    expectEq(host:getChildByLongTagStr("panel.nothing"), nil)
    expectEq(tolua.type(host:getEventDispatcher()), "ZrBaseEventDispatcher", "a base node")
    local extra = EngineNode:node()
    host:addChildByTagStr(extra, 1, "extra")
    expectTrue(host:getChildByTagStr("extra") == extra)
    host:removeChildByTagStr("extra")
    expectEq(host:getChildByTagStr("extra"), nil)

    local event = ZrTouchEvent(1)
    event.pTargert = host
    expectTrue(event:getMovieClipTarget() == host)
    expectTrue(event:getSimpleSpriteTarget() == host)
    local panel = host:getChildSimpleSpriteByLongTagStr("panel")
    event.pTargert = panel
    expectEq(event:getMovieClipTarget(), nil)
    expectTrue(event:getSimpleSpriteTarget() == panel)
end)

test("clips made by scripts are initialised by them", function()
    local clip = ZrMovieClip:new_local("Counter")
    expectTrue(clip:init())
    expectEq(clip:getFrameLength(), 10)
    zrtest.show(clip)
    local bad = ZrSimpleSprite:new_local("Nope")
    expectTrue(not bad:init())
end)
