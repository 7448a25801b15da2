-- Menus from a script: items made and tapped the way a game does, the tap handler called with
-- the item. (No GL view here: touch locations are GL points, and items show plain nodes.)

local director = EngineDirector:getInstance()

local function runningScene()
    local scene = EngineScene:node()
    if director:getRunningScene() == nil then
        director:runWithScene(scene)
    else
        director:replaceScene(scene)
    end
    zrtest.frame()
    return scene
end

local function box(w, h)
    local node = EngineNode:node()
    node:setContentSize(w, h)
    return node
end

local function tap(x, y)
    zrtest.touch("began", x, y)
    zrtest.touch("ended", x, y)
end

test("a tap calls the handler of the item under the finger, with the item", function()
    local scene = runningScene()
    local taps = {}
    local play = EngineMenuItemSprite:create(box(40, 20))
    local quit = EngineMenuItemLabel:create(box(40, 20))
    play:registerScriptTapHandler(function(item) taps[#taps + 1] = { "play", item } end)
    quit:registerScriptTapHandler(function(item) taps[#taps + 1] = { "quit", item } end)
    local items = EngineArray:create()
    items:addObject(play)
    items:addObject(quit)
    items:addObject(EngineNode:node()) -- not an item: left out
    local menu = EngineMenu:createWithArray(items)
    expectEq(menu:getChildrenCount(), 2)
    menu:setPosition(100, 100)
    menu:alignItemsVertically(10) -- play at (100, 115), quit at (100, 85)
    scene:addChild(menu)
    expectEq(play:getPositionY(), 15)
    tap(100, 115)
    tap(100, 85)
    tap(100, 100) -- the padding
    expectEq(#taps, 2)
    expectEq(taps[1][1], "play")
    expectTrue(taps[1][2] == play, "the handler gets the item's own script value")
    expectEq(tolua.type(taps[2][2]), "EngineMenuItemLabel", "typed as the script first saw it")
    quit:setEnabled(false)
    tap(100, 85)
    expectEq(#taps, 2, "a disabled item is not activated")
    quit:unregisterScriptTapHandler()
    quit:setEnabled(true)
    tap(100, 85)
    expectEq(#taps, 2, "no handler after unregister")
    menu:setEnabled(false)
    tap(100, 115)
    expectEq(#taps, 2, "a disabled menu takes no touch")
end)

test("a handler that fails is reported and the menu goes on", function()
    local scene = runningScene()
    local item = EngineMenuItemSprite:create(box(40, 40))
    item:registerScriptTapHandler(function() error("tap broke") end)
    local menu = EngineMenu:createWithItem(item)
    item:setPosition(50, 50)
    scene:addChild(menu)
    tap(50, 50)
    local seen = 0
    item:registerScriptTapHandler(function() seen = seen + 1 end)
    tap(50, 50)
    expectEq(seen, 1)
end)

test("items of every kind and their arguments", function()
    local normal, selected = box(30, 10), box(30, 10)
    local item = EngineMenuItemSprite:create(normal, selected)
    expectTrue(item:getNormalImage() == normal)
    expectTrue(item:getSelectedImage() == selected)
    expectEq(item:getDisabledImage(), nil)
    expectEq(item:getContentSize().width, 30)
    item:selected()
    expectEq(item:isSelected(), true)
    expectEq(normal:isVisible(), false, "the selected image shows")
    item:unselected()
    expectEq(normal:isVisible(), true)
    item:setSelectedImage(nil)
    expectEq(item:getSelectedImage(), nil)
    local r = item:rect()
    expectEq(r:getMaxX() - r:getMinX(), 30)
    expectEq(EngineMenuItemImage:create("no/such/image.png"), nil, "nil when the image is missing")
    expectError(function() EngineMenuItemLabel:create(nil) end,
                "bad argument #1 to 'EngineMenuItemLabel:create' (EngineNode expected, got nil)")
    expectError(function() EngineMenu:createWithItem(box(1, 1)) end, "(EngineMenuItem expected, got EngineNode)")
    expectEq(tolua.type(EngineMenu:create()), "EngineMenu")
end)
