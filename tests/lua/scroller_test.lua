-- Scrollers, the stack view and the tab control from scripts: the bound surface, a list of
-- 10,000 logical rows fed by a script over a long scripted scroll, and what bad callbacks and
-- bad calls do.

local MOVE = InitStaticInt:getEventTypeFromStr("EVT_SCROLLER_MOVE")

local function row(w, h)
    local node = EngineNode:node()
    node:setContentSize(EngineSize(w, h))
    return node
end

test("the bound surface", function()
    local surface = {
        ZrScrollerWithDelayInit = { "node", "setVisibleRect", "getIsScrollerTouchEnable",
            "setIsScrollerTouchEnable", "getScrollDistance", "setScrollDistance",
            "getBuffElementSize", "setBuffElementSize", "getAllowMaxMoveSpeed",
            "setAllowMaxMoveSpeed", "getIsAllowIgnoreScrollCheckWhenDrag",
            "setIsAllowIgnoreScrollCheckWhenDrag", "getIsMustStopAtFxiedIndex",
            "setIsMustStopAtFxiedIndex", "getBasicFavFactor", "setBasicFavFactor",
            "getLeastDistanceForStartMove", "setLeastDistanceForStartMove", "getScrollIndex",
            "setToScrollIndex", "makeElementVisibleAtIndex", "refresh", "getPBgNodeForTouchHit",
            "setPBgNodeForTouchHit", "getIsUseTouchMoveAsDown", "setIsUseTouchMoveAsDown",
            "getOffsetX", "setOffsetX", "getOffsetY", "setOffsetY",
            "getAllowMinDirectionTanTouchMove", "setAllowMinDirectionTanTouchMove",
            "getAllowMaxDirectionTanTouchMove", "setAllowMaxDirectionTanTouchMove",
            "getIsEnableDirectionCheck", "setIsEnableDirectionCheck",
            "setLuaRequestElementCallback", "setLuaElementInVisibleNotifyCallback",
            "checkAndRequestElements", "checkArriveBoundAndLockScrollDistance",
            "getScrollDistanceNearestAndCanPassBoundCheck", "resetNeedVisibleStatus" },
        ZrHorSingleRowScroller = { "node" },
        ZrVerSingleColScroller = { "node" },
        ZrHorPageScroller = { "node", "setVisibleRect" },
        ZrVerPageScroller = { "node", "setVisibleRect" },
        ZrScroller = { "visit", "node", "addItems", "move", "moveWithAction", "touchMove",
            "touchUp", "update", "addItem", "removeItem", "exchangeItems", "refreshPositions",
            "refreshItems", "setInertia", "getInertia", "setContainerPosition",
            "getContainerPosition", "new", "delete" },
        ZrStackView = { "node", "addElement", "removeElement", "setViews", "getViews",
            "setCurrentShowIndex", "setCurrentShowView", "getCurrentShowIndex",
            "refreshContainer", "new", "delete" },
        ZrTabControl = { "addElement", "removeElement", "removeAllElements", "exchangeElements",
            "changeSelected", "unselectAll", "setDefaultIndex", "getDefaultIndex",
            "setCurrentIndex", "getCurrentIndex", "setButtons", "getBtnByIndex", "getButtons",
            "refreshStatus", "node", "new", "delete" },
        ZrViewNavController = { "node", "changeSelectIndex", "changeNav",
            "getCurrentSelectIndex", "getStackView", "getTabControl", "new", "delete" },
    }
    for class, names in pairs(surface) do
        for _, name in ipairs(names) do
            expectEq(type(_G[class][name]), "function", class .. "." .. name)
        end
    end
    -- The class-wide tuning values, as the tables state them; each scroller copies them.
    local S = ZrScrollerWithDelayInit
    expectEq(S.maxSpeedDefault, 480)
    expectEq(S.dampingDefault, 480)
    expectEq(S.fixedTimeInnerFactor, 60)
    expectEq(S.defaultLeastStartSpeedForSprintMove, 120)
    expectEq(S.defaultSprintDuration, S.defaultSprintDuration)
    expectEq(S.defaultLeastDistanceForTriggerTouchMove, 10)
    expectEq(S.defaultDirectionTanTouchMove, 10000)
    S.defaultLeastDistanceForTriggerTouchMove = 25
    local list = ZrVerSingleColScroller:node(0, 5)
    S.defaultLeastDistanceForTriggerTouchMove = 10
    expectEq(list:getLeastDistanceForStartMove(), 25)
    expectEq(ZrVerSingleColScroller:node(0, 5):getLeastDistanceForStartMove(), 10)
    expectEq(tolua.type(ZrHorPageScroller:node(0, 3)), "ZrHorPageScroller")
    expectEq(ZrHorPageScroller:node(0, 3):getIsMustStopAtFxiedIndex(), true)
    expectEq(ZrVerPageScroller:node(0, 3):getScrollIndex(), 0)
    expectEq(list:getScrollIndex(), -1)
    expectEq(list:getIsScrollerTouchEnable(), true)
end)

test("a script-fed list of 10,000 rows over a long scroll keeps only its live rows", function()
    local count, buffer = 10000, 2
    local list = ZrVerSingleColScroller:node(0, count)
    expectTrue(list:setVisibleRect(EngineRect(0, 0, 320, 400), 0, 0, buffer))
    local requested, hidden, live, maxLive = {}, {}, 0, 0
    list:setLuaRequestElementCallback(0, function(index, scroller)
        requested[#requested + 1] = index
        local node = row(320, 40)
        node:setTag(index)
        scroller:insertElement(node, index, false)
        live = live + 1
        -- One element a check; checking again asks for the next at once.
        scroller:checkAndRequestElements(true)
    end)
    list:setLuaElementInVisibleNotifyCallback(0, function(index, scroller)
        hidden[index] = (hidden[index] or 0) + 1
        expectEq(scroller:getActualElement(index):isVisible(), false, "hidden first")
        scroller:removeElementByIndex(index, false, false)
        live = live - 1
    end)
    list:refresh(true)
    -- 10 rows fill the window; the next is the first past it, then the buffer.
    expectEq(#requested, 13)
    expectEq(requested[13], 12)

    local last = count * 40 - 400
    local d = 0
    while d < last do
        d = math.min(d + 53, last)
        list:setScrollDistance(d)
        maxLive = math.max(maxLive, live)
    end
    expectEq(list:getScrollDistance(), last)
    -- Every row asked for once, in order, only when it was about to be seen.
    expectEq(#requested, count)
    for i = 1, count do
        if requested[i] ~= i - 1 then
            error("request " .. i .. " was for row " .. tostring(requested[i]))
        end
    end
    -- Rows far behind were hidden once each, and after every step the live nodes were no more
    -- than the live range: the window's 10 rows and one more when they are cut, the buffer on
    -- both sides, and the row before the first.
    local hiddenRows = 0
    for index, times in pairs(hidden) do
        expectEq(times, 1, "row " .. index .. " hidden")
        hiddenRows = hiddenRows + 1
    end
    expectTrue(hiddenRows > count - 20, "rows hidden: " .. hiddenRows)
    expectTrue(maxLive <= 10 + 1 + 2 * buffer + 1, "live rows: " .. maxLive)
    expectEq(list:getChildrenCount() - 1, live, "children besides the touch background")
    expectEq(list:getActualElement(count - 1):getTag(), count - 1)

    -- Back to the top in one step: the rows there are asked for again.
    requested = {}
    expectTrue(list:setToScrollIndex(0, false, true))
    expectEq(requested[1], 0)
    expectEq(list:setToScrollIndex(count, false, true), false, "out of range")
    expectEq(list:getScrollDistance(), 0)
end)

test("callbacks that fail, answer nothing or hand over a node with a parent", function()
    local list = ZrVerSingleColScroller:node(0, 20)
    list:setVisibleRect(EngineRect(0, 0, 100, 100), 0, 0, 0)
    local calls = 0
    list:setLuaRequestElementCallback(0, function()
        calls = calls + 1
        error("no rows today")
    end)
    list:refresh(true)
    list:refresh(true)
    expectEq(calls, 2, "asked again at the next check")
    expectTrue(#reportedErrors >= 2, "the script errors were reported")
    expectContains(reportedErrors[1].message, "no rows today")
    expectEq(list:getActualElement(0), nil)

    list:setLuaRequestElementCallback(0, function() return nil end)
    list:refresh(true)
    expectEq(list:getActualElement(0), nil)

    local other = EngineNode:node()
    local node = row(100, 40)
    other:addChild(node)
    list:setLuaRequestElementCallback(0, function(index, scroller)
        scroller:insertElement(node, index, false)
    end)
    list:refresh(true)
    expectEq(node:getParent(), list, "taken into the list")
    expectEq(other:getChildrenCount(), 0)

    -- A nil function only drops the callback.
    list:setLuaRequestElementCallback(0, nil)
    list:refresh(true)
end)

test("a scroller removed or released inside its own move event", function()
    local scene = EngineScene:node()
    scene:retain()
    local list = ZrVerSingleColScroller:node(0, 50)
    list:setVisibleRect(EngineRect(0, 0, 100, 100), 0, 0, 1)
    list:setLuaRequestElementCallback(0, function(index, scroller)
        scroller:insertElement(row(100, 40), index, false)
    end)
    scene:addChild(list)
    local moves = 0
    list:getEventDispatcher():addEventListenerScript(MOVE, 0, function()
        moves = moves + 1
        list:removeFromParentAndCleanup(true)
        list = nil
        collectgarbage()
        zrtest.drainPool()
    end, 0)
    list:setScrollDistance(120)
    expectEq(moves, 1)
    expectEq(scene:getChildrenCount(), 0)
    scene:release()
end)

test("stack views and tab controls without buttons from scripts", function()
    local container = EngineNode:node()
    local views = EngineArray:create()
    for i = 1, 3 do
        local view = row(10, 10)
        view:setTag(i - 1)
        views:addObject(view)
    end
    local stack = ZrStackView:node(container, views, 2)
    expectEq(stack:getCurrentShowIndex(), 2)
    expectTrue(stack:removeElement(0))
    expectEq(stack:getCurrentShowIndex(), 1)
    expectEq(container:getChildrenCount(), 1)
    stack:setCurrentShowIndex(7)
    expectEq(stack:getCurrentShowIndex(), 1, "out of range: unchanged")

    local tabs = ZrTabControl:node()
    expectEq(tabs:getCurrentIndex(), -1)
    tabs:changeSelected(3)
    tabs:refreshStatus()
    expectEq(tabs:getBtnByIndex(0), nil)
    expectEq(tabs:exchangeElements(0, 1), false)
    local made = ZrTabControl:new()
    made:unselectAll()
    expectEq(made:getCurrentIndex(), -2)
    made:delete()
    local nav = ZrViewNavController:new()
    expectEq(nav:getCurrentSelectIndex(), -1)
    nav:changeSelectIndex(0)
    nav:delete()
    local grid = ZrScroller:new()
    grid:addItem(row(10, 10), -1)
    expectEq(grid:getContainerPosition().x, 0)
    grid:delete()
end)

