-- The shop popup: a tab per category over a list of its items, made row by row as they scroll
-- into view; Buy pays from the purse into the inventory.

local common = require "common"
local popups = require "popups"
local store = require "store"

local shop = {}
shop.__index = shop

local CATEGORIES = { "Tools", "Seeds", "Decor" }
local ITEMS_PER_CATEGORY = 120
local CHANGE = InitStaticInt:getEventTypeFromStr("EVT_TABCONTROL_CHANGE_SELECT")
local PANEL_W, PANEL_H = 300, 420
local LIST_W, LIST_H, ROW_H = 280, 300, 40

-- The item of a category: the same name and price every run.
function shop.item(category, index)
    local name = string.format("%s %d", CATEGORIES[category], index + 1)
    return name, 10 + (index * 37 + category * 11) % 90
end

-- onBought(name, price, x, y) runs after a purchase, with where the button was (GL points).
function shop.open(scene, onBought)
    local self = setmetatable({ onBought = onBought, category = 1 }, shop)
    local panel = ZrBaseNode:node()
    panel:setContentSize(PANEL_W, PANEL_H)
    panel:setPosition((common.size.width - PANEL_W) / 2, (common.size.height - PANEL_H) / 2)
    local back = ZrMovieClipFactory:getSimpleSpriteByName("Panel")
    back:setScaleX(PANEL_W / 32)
    back:setScaleY(PANEL_H / 32)
    panel:addChild(back)
    self.panel = panel

    local buttons = EngineArray:create()
    for i, name in ipairs(CATEGORIES) do
        local tab = common.button("Tab", name, 14)
        common.onClick(tab, self, function(self) self.tabs:changeSelected(i - 1) end)
        tab:setPosition(56 + (i - 1) * 94, PANEL_H - 26)
        panel:addChild(tab, 2)
        buttons:addObject(tab)
    end
    -- The tab control is no node: the shop holds it while it is open.
    self.tabs = ZrTabControl:node(buttons, 0, 0)
    self.tabs:retain()
    ZrObjectEventDispathcerCenter:instance():createOrGetEventDispatcherByNode(self.tabs)
        :addEventListenerScript(CHANGE, self, function(self, event)
            self:showCategory(event.intData + 1)
        end, 0)

    local close = common.button("CloseButton", "Close")
    close:setPosition(PANEL_W / 2, 26)
    panel:addChild(close, 2)
    common.onClick(close, self, function(self) self:close() end)

    popups.push(scene, panel)
    self:showCategory(1)
    common.log("shop open: %d categories of %d items", #CATEGORIES, ITEMS_PER_CATEGORY)
    return self
end

function shop:close()
    common.log("shop closed")
    self.tabs:release()
    popups.pop()
end

-- The list of the category, replacing the one shown.
function shop:showCategory(category)
    if self.list ~= nil then
        self.list:removeFromParentAndCleanup(true)
    end
    self.category = category
    self.made = 0
    local list = ZrVerSingleColScroller:node(0, ITEMS_PER_CATEGORY)
    list:setPosition(10, 50)
    list:setVisibleRect(EngineRect(0, 0, LIST_W, LIST_H), 0, 0, 2)
    list:setLuaRequestElementCallback(self, function(self, index, scroller)
        scroller:insertElement(self:row(index), index, false)
        self.made = self.made + 1
        scroller:checkAndRequestElements(true)
    end)
    list:setLuaElementInVisibleNotifyCallback(self, function(self, index, scroller)
        scroller:removeElementByIndex(index, false, false)
    end)
    self.panel:addChild(list, 1)
    self.list = list
    list:refresh(true)
    common.log("category %s: %d rows made", CATEGORIES[category], self.made)
end

function shop:row(index)
    local name, price = shop.item(self.category, index)
    local row = ZrBaseNode:node()
    row:setContentSize(LIST_W, ROW_H)
    local back = ZrMovieClipFactory:getSimpleSpriteByName("Row")
    back:setPosition(0, 2)
    row:addChild(back)
    local label = ZrTextNode:node(name, EngineSize(120, ROW_H), ZrAlignLeft,
                                  common.FONT, 14)
    label:setAnchorPoint(0, 0)
    label:setPosition(8, 0)
    row:addChild(label)
    local cost = ZrTextNode:node(price .. " c", EngineSize(50, ROW_H), ZrAlignLeft, common.FONT, 14)
    cost:setAnchorPoint(0, 0)
    cost:setPosition(130, 0)
    row:addChild(cost)
    local buy = common.button("BuyButton", "Buy", 18)
    buy:setScale(0.7)
    buy:setPosition(LIST_W - 40, ROW_H / 2)
    row:addChild(buy)
    common.onClick(buy, self, function(self)
        local p = buy:convertToWorldSpace(EnginePoint(0, 0))
        if store.buy(name, price) then
            self.onBought(name, price, p.x, p.y)
        else
            common.log("too dear: %s (%d coins)", name, store.coins())
        end
    end)
    return row
end

return shop
