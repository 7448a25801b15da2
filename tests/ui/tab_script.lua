-- Tabs and navigation as scripts drive them (run by tab_script_test.cpp): steps and the states
-- they leave, over buttons from the button game's library.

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
local CHANGE = InitStaticInt:getEventTypeFromStr("EVT_TABCONTROL_CHANGE_SELECT")
local CLICK = InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_CLICK")

-- Three buttons named b0, b1, b2 (strData), in an array.
local function buttons()
    local list = EngineArray:create()
    for i = 0, 2 do
        local button = ZrMovieClipFactory:getButtonByName("LayeredBtn")
        button.strData = "b" .. i
        list:addObject(button)
    end
    return list
end

-- The names of the selected buttons in list order, and the list's order.
local function state(tabs)
    local selected, order = {}, {}
    local list = tabs:getButtons()
    for i = 0, list:count() - 1 do
        local button = tabs:getBtnByIndex(i)
        order[#order + 1] = button.strData
        if button:getIsSelected() then
            selected[#selected + 1] = button.strData
        end
    end
    return table.concat(selected, " "), table.concat(order, " ")
end

test("a tab control step by step", function()
    local tabs = ZrTabControl:node(buttons(), 5, 1)
    expectEq(tabs:getCurrentIndex(), 1, "current 5 falls back to the default")
    expectEq((state(tabs)), "b1")
    local events = {}
    ZrObjectEventDispathcerCenter:instance():createOrGetEventDispatcherByNode(tabs)
        :addEventListenerScript(CHANGE, 0, function(event)
            events[#events + 1] = tolua.cast(event, "ZrEventInt").intData
        end, 0)
    local steps = {
        { "changeSelected 2", function() tabs:changeSelected(2) end, 2, "b2", "2" },
        { "again", function() tabs:changeSelected(2) end, 2, "b2", "" },
        { "out of range", function() tabs:changeSelected(9) end, 2, "b2", "" },
        { "a button", function() tabs:changeSelected(tabs:getBtnByIndex(0)) end, 0, "b0", "0" },
        -- nil is no button: a script error names the function, and nothing changes.
        { "nil", function() expectError(function() tabs:changeSelected(nil) end,
                                        "changeSelected") end, 0, "b0", "" },
        { "unselectAll", function() tabs:unselectAll() end, -2, "", "" },
        { "refreshStatus", function() tabs:refreshStatus() end, -2, "", "" },
        { "setCurrentIndex -1", function() tabs:setCurrentIndex(-1) end, 1, "b1", "1" },
        { "exchange the current", function() tabs:exchangeElements(1, 2) end, 2, "b1", "",
            "b0 b2 b1" },
        { "remove one before", function() tabs:removeElement(0) end, 1, "b1", "", "b2 b1" },
        { "add one before", function() tabs:addElement(ZrMovieClipFactory:getButtonByName("LayeredBtn"), 0) end,
            2, "b1", "" },
        { "setDefaultIndex", function() tabs:setDefaultIndex(0) end, 2, "b1", "" },
    }
    for _, step in ipairs(steps) do
        events = {}
        step[2]()
        expectEq(tabs:getCurrentIndex(), step[3], step[1] .. ": current")
        local selected, order = state(tabs)
        expectEq(selected, step[4], step[1] .. ": selected")
        expectEq(table.concat(events, " "), step[5], step[1] .. ": events")
        if step[6] then
            expectEq(order, step[6], step[1] .. ": order")
        end
    end
    expectEq(tabs:getDefaultIndex(), 0)
    expectEq(tabs:getBtnByIndex(7), nil)
end)

test("navigation follows the tabs and brings scroll positions back", function()
    local container = EngineNode:node()
    local list = buttons()
    local views = EngineArray:create()
    for _ = 1, 3 do
        views:addObject(ZrScroller:node(nil, EngineRect(0, 0, 100, 100), false, 1, 1, 100, 50, 0,
            0, EngineSize(100, 100)))
    end
    local nav = ZrViewNavController:node(container, list, views, 0, true)
    local function shown()
        return container:getChildren():objectAtIndex(0)
    end
    local function click(i)
        local button = nav:getTabControl():getBtnByIndex(i)
        button:getEventDispatcher():dispatchEvent(ZrTouchEvent:new_local(CLICK, nil, nil, button))
    end
    local view = function(i) return tolua.cast(views:objectAtIndex(i), "ZrScroller") end
    local steps = {
        { "made at 0", function() end, 0 },
        { "scrolled", function() view(0):setContainerPosition(EnginePoint(0, 120)) end, 0 },
        { "click 1", function() click(1) end, 1 },
        { "view 0 reset", function() view(0):setContainerPosition(EnginePoint(0, 0)) end, 1 },
        { "click 0", function() click(0) end, 0, 120 },
        { "changeSelectIndex 2", function() nav:changeSelectIndex(2) end, 2 },
        { "out of range", function() nav:changeSelectIndex(5) end, 2 },
        { "changeNav 0", function() nav:changeNav(nav:getTabControl():getBtnByIndex(0)) end, 0, 120 },
    }
    for _, step in ipairs(steps) do
        step[2]()
        local index = step[3]
        expectEq(nav:getCurrentSelectIndex(), index, step[1] .. ": index")
        expectEq(nav:getStackView():getCurrentShowIndex(), index, step[1] .. ": shown")
        expectTrue(tolua.cast(shown(), "ZrScroller") == view(index), step[1] .. ": view")
        expectEq(nav:getTabControl():getCurrentIndex(), index, step[1] .. ": tab")
        if step[4] then
            expectEq(view(index):getContainerPosition().y, step[4], step[1] .. ": position")
        end
    end
end)
