-- Values across the script boundary as a game passes them: strings with UTF-8 and zero bytes,
-- numbers at the limits of int, handles, objects of derived classes typed by the declared class,
-- and nil where a function allows it.

test("strings keep every byte both ways", function()
    local texts = { "", "plain", "h\195\169llo w\195\182rld \226\130\172", "a\0b\0", "\0", "\255\254\0\1",
        string.rep("x", 70000) }
    for _, text in ipairs(texts) do
        local what = string.format("%q", string.sub(text, 1, 20))
        expectEq(PlatformTool:base64_decode(PlatformTool:base64_encode(text)), text, "base64 " .. what)
        local key = string.rep("k", 32)
        expectEq(PlatformTool:base64_decode_aes_decrypt(PlatformTool:aes_encrypt_base64_encode(text, key), key),
                 text, "aes " .. what)
        local info = AppInformation:getInstance()
        info:setValue("bytes", text)
        expectEq(info:getValue("bytes"), text, "value map " .. what)
        local event = ZrEventString(1, text)
        expectEq(event.stringData, text, "string variable " .. what)
        local node = ZrBaseNode:node()
        node.strData = text
        expectEq(node.strData, text, "node variable " .. what)
    end
    expectEq(#PlatformTool:md5sum("a\0b"), 32)
    expectTrue(PlatformTool:md5sum("a\0b") ~= PlatformTool:md5sum("a"), "md5 reads past a zero byte")
end)

test("numbers at the limits of int", function()
    local node = EngineNode:node()
    for _, tag in ipairs({ 0, -1, 1, 2147483647, -2147483648 }) do
        node:setTag(tag)
        expectEq(node:getTag(), tag, "tag " .. tag)
    end
    local event = ZrEventInt(2147483647, -2147483648)
    expectEq(event.eventType, 2147483647)
    expectEq(event.intData, -2147483648)
    node:setTag(7.9)
    expectEq(node:getTag(), 7, "integer parameters truncate")
    local base = ZrBaseNode:node()
    base.intData = -2147483648
    expectEq(base.intData, -2147483648)
    expectEq(ZrRandomUtils:getRandom(5, 5), 5)
    local ms = ZrMSUtils:getMillisecond()
    expectTrue(ms > 1e12 and ms == math.floor(ms), "milliseconds are whole and beyond 32 bits")
end)

test("objects come back typed by the declared class", function()
    local event = ZrEvent:gerZrEvent(5, "x")
    expectEq(tolua.type(event), "ZrEvent", "a string event is typed as the factory declares")
    expectEq(tolua.cast(event, "ZrEventString").stringData, "x")
    expectEq(tolua.cast(event, "ZrEventInt"), nil, "a checked cast refuses the wrong class")
    expectEq(tolua.type(ZrEvent:gerZrEvent(5, 3)), "ZrEvent")
    local node = ZrBaseNode:node()
    local parent = EngineNode:node()
    parent:addChild(node)
    expectTrue(parent:getChildByTag(-1) == node, "one script value per object")
    expectEq(tolua.type(parent:getChildByTag(-1)), "ZrBaseNode", "typed as first seen")
    local list = EngineArray:create()
    local fresh = EngineSprite:create()
    list:addObject(fresh)
    expectEq(tolua.type(list:objectAtIndex(0)), "EngineSprite")
    local dispatcher = ZrObjectEventDispathcerCenter:instance():createOrGetEventDispatcherByNode(parent)
    expectEq(tolua.type(dispatcher), "ZrBaseEventDispatcher")
    expectEq(type(dispatcher.dispatchEvent), "function", "a derived class has its base's methods")
end)

test("handles: targets and functions as a game passes them", function()
    local seen = {}
    local dispatcher = ZrBaseEventDispatcher()
    local owner = { name = "owner" }
    dispatcher:addEventListenerScript(9, owner, function(self, event) seen[#seen + 1] = self.name end, 0)
    dispatcher:addEventListenerScript(9, 1000, function(event) seen[#seen + 1] = event.eventType end, 1)
    expectEq(dispatcher:hasEventListener(9), true)
    dispatcher:dispatchEvent(ZrEvent:gerZrEvent(9))
    expectEq(#seen, 2)
    local event = ZrEvent:gerZrEventLuaEvent(9, { payload = "\0z" })
    expectEq(tolua.type(event), "ZrEvent")
    expectTrue(event.luaEventIndex ~= 0, "the script value became a handle")
end)

test("nil where the binding allows it, and only there", function()
    local node = EngineNode:node()
    node:setUserObject(EngineNode:node())
    node:setUserObject(nil)
    expectEq(node:getUserObject(), nil, "nil clears the user object")
    local base = ZrBaseNode:node()
    base:setScissorMaskNode(nil)
    expectEq(base:getScissorMaskNode(), nil)
    local touch = ZrTouchEvent(1)
    expectEq(touch:getTouchLocationLocal(nil).x, touch:getTouchLocation().x)
    expectEq(ZrEventZrCObject(1, nil).pObject, nil)
    expectError(function() node:addChild(nil) end, "EngineNode:addChild")
    expectError(function() node:removeChild(nil) end, "EngineNode:removeChild")
    expectError(function() EngineArray:create():addObject(nil) end,
                "bad argument #1 to 'EngineArray:addObject' (EngineObject expected, got nil)")
    expectError(function() AppInformation:getInstance():setValue("k", nil) end,
                "bad argument #2 to 'AppInformation:setValue' (string expected, got nil)")
end)
