-- Layouts from scripts: cells in both directions, the delay-init map over a long list, and
-- what bad arguments do.

local function box(w, h)
    local node = EngineNode:node()
    node:setContentSize(EngineSize(w, h))
    return node
end

local function positions(layout)
    local text = ""
    for i = 0, layout:getElementCount() - 1 do
        local node = layout:getElementAtIndex(i)
        if node ~= nil then
            text = text .. string.format("(%d,%d)", node:getPositionX(), node:getPositionY())
        end
    end
    return text
end

test("rows and columns place their elements, each bottom-left at its cell's", function()
    local cases = {
        { 2, 100, 10, 10, 2, 4, 40, 20, "(0,-20)(50,-20)(0,-50)(50,-50)" },
        { 2, 100, 10, 10, 0, 4, 40, 20, "(0,-20)(50,-20)(100,-20)(0,-50)" },
        { 1, 50, 5, 5, 2, 3, 10, 20, "(0,-20)(0,-45)(15,-20)" },
    }
    for _, c in ipairs(cases) do
        local elements = EngineArray:create()
        for _ = 1, c[6] do
            elements:addObject(box(c[7], c[8]))
        end
        local layout = ZrLayoutBase:node(c[1], c[2], c[3], c[4], c[5], elements)
        expectEq(tolua.type(layout), "ZrLayoutBase")
        expectTrue(layout:getIsPosDirty())
        layout:refresh()
        expectEq(layout:getIsPosDirty(), false)
        expectEq(positions(layout), c[9])
        expectEq(layout:getElementAtIndex(0):getParent(), layout, "adopted by the layout")
    end
end)

test("elements are inserted, offset and removed", function()
    local layout = ZrLayoutBase:node(2, 100, 10, 10, 2)
    expectEq(layout:getElementCount(), 0)
    local a, b = box(40, 20), box(40, 20)
    expectTrue(layout:insertElement(a, -1, false))
    expectTrue(layout:insertElement(b, 0, true))
    expectTrue(layout:getElementAtIndex(0) == b)
    expectEq(tolua.type(layout:getElementAtIndex(1)), "EngineNode")
    layout:setFinalOffsetX(5, true)
    expectEq(layout:getFinalOffsetX(), 5)
    expectEq(positions(layout), "(5,-20)(55,-20)")
    layout:setIsAutoOffsetAnchorPoint(false, true)
    expectEq(layout:getIsAutoOffsetAnchorPoint(), false)
    expectEq(layout:removeElement(box(1, 1), true), false, "not an element")
    expectTrue(layout:removeElement(b, true))
    expectEq(b:getParent(), nil)
    expectEq(positions(layout), "(5,-20)")
    expectError(function() layout:insertElement(nil, 0, true) end,
                "bad argument #1 to 'ZrLayoutBase:insertElement' (EngineNode expected, got nil)")
    expectEq(layout:getElementCount(), 1)
end)

test("a delay-init layout of thousands of indices holds a few nodes", function()
    local layout = ZrLayoutWithDelayInit:node(2, 320, 0, 0, 64, 64, 2, 3000)
    expectEq(tolua.type(layout), "ZrLayoutWithDelayInit")
    for _, index in ipairs({ 0, 11, 2999 }) do
        local node = box(64, 64)
        node:setTag(index)
        expectTrue(layout:insertElement(node, index, false))
    end
    layout:refresh()
    expectEq(layout:getElementCount(), 3000)
    expectEq(layout:getChildrenCount(), 3)
    expectEq(layout:getElementAtIndex(5), nil)
    local last = layout:getActualElement(2999)
    expectEq(last:getTag(), 2999)
    expectEq(last:getPositionX(), 256)
    expectEq(last:getPositionY(), -599 * 64 - 64)

    expectTrue(layout:removeElementByIndex(11, true, true))
    expectEq(layout:getElementMaxCount(), 2999)
    expectEq(layout:getActualElement(2998):getTag(), 2999, "shifted down")
    expectEq(layout:removeElementByIndex(5000, true, true), false)
    expectTrue(layout:removeElement(layout:getActualElement(0), true))
    expectEq(layout:getElementMaxCount(), 2999, "no shift without the third argument")
    layout:setElementMaxCount(10)
    expectEq(layout:getChildrenCount(), 0)
    expectTrue(layout:removeAllExistElement(true))
    expectEq(layout:getElementCount(), 0)
end)

test("sizes and flags of a delay-init layout", function()
    local layout = ZrLayoutWithDelayInit:node(1, 100, 0, 0, 0, 0, 2, 4)
    layout:insertElement(box(30, 40), 1, true)
    expectEq(layout:getDefaultElementWidth(), 30)
    expectEq(layout:getDefaultElementHeight(), 40)
    layout:setFixedWidth(12)
    layout:setFixedHeight(8)
    expectEq(layout:getFixedWidth(), 12)
    expectEq(layout:getFixedHeight(), 8)
    expectTrue(layout:getIsPosDirty())
    layout:refresh()
    expectEq(layout:getActualElement(1):getPositionY(), -8 - 8)
    layout:setIgnoreActualElmentSize(true)
    expectTrue(layout:getIgnoreActualElmentSize())
    layout:setIsPosDirty(false)
    layout:setIsElementWithFixedSize(true)
    expectTrue(layout:getIsElementWithFixedSize())
    layout:setDefaultElementWidth(50)
    layout:setDefaultElementHeight(60)
    layout:forceCallNextPosition()
    expectEq(layout:getIsPosDirty(), false)
end)
