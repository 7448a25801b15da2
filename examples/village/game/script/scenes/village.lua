-- The village: the isometric map, the hero walking where the player taps, the purse and the
-- shop; each purchase rolls the purse, sparkles and clinks.

local common = require "common"
local popups = require "popups"
local shop = require "shop"
local store = require "store"
local world = require "world"

local village = {}

local FADE_SECONDS = 0.5

function village.create(player, network)
    local size = common.size
    local scene = EngineScene:node()
    scene:addChild(EngineLayerColor:create(EngineColor4B:create(110, 170, 220, 255)))
    local root = ZrBaseNode:node()
    root:setContentSize(size.width, size.height)
    scene:addChild(root)
    popups.clear()

    local map = world.new(size.width / 2, size.height / 2 + 110, 1.35)
    root:addChild(map.holder)
    common.log("map ready, depth order %s", map:depthOrder())

    -- Taps on the map walk the hero; a popup over the map takes them itself.
    local taps = EngineLayer:node()
    root:addChild(taps)
    taps:registerScriptTouchHandler(function(event, x, y)
        if event == common.TOUCH_BEGAN then
            return not popups.isOpen()
        end
        if event == common.TOUCH_ENDED and not popups.isOpen() then
            local cell = map:cellAt(x, y)
            if cell ~= nil then
                local steps = map:walkTo(cell, function(at)
                    common.log("arrived at (%d, %d), depth order %s", at.x, at.y, map:depthOrder())
                    network.report("walked", at.x .. "," .. at.y)
                end)
                common.log("walk to (%d, %d): %d steps", cell.x, cell.y, steps)
            end
        end
        return false
    end)
    taps:setTouchEnabled(true)

    -- The purse, the player's name and the shop button along the top.
    local hud = ZrBaseNode:node()
    hud:setContentSize(size.width, size.height)
    root:addChild(hud, 10)
    local coin = ZrMovieClipFactory:getMovieClipByName("Coin")
    coin:setPosition(24, size.height - 24)
    hud:addChild(coin)
    local purse = ZrNumberTextNode:node(store.coins(), common.FONT, 20)
    purse:setTheInt(store.coins(), false)
    purse:setAnchorPoint(0, 0.5)
    purse:setScale(1.6)
    purse:setPosition(40, size.height - 24)
    hud:addChild(purse)
    hud:addChild(common.text(player, 16, size.width / 2, size.height - 24))
    local status = common.text(network.status(), 12, size.width / 2, 20)
    hud:addChild(status)
    network.onStatus(function(text) status:setString(text) end)
    network.onCoins = function(coins) purse:setTheInt(coins, true) end
    local feed = common.text("", 12, size.width / 2, 40)
    hud:addChild(feed)
    network.onFeed = function(line) feed:setString(line) end

    local open = common.button("ShopButton", "Shop")
    open:setPosition(size.width - 56, size.height - 24)
    hud:addChild(open)
    common.onClick(open, root, function()
        if popups.isOpen() then
            return
        end
        shop.open(scene, function(name, price, x, y)
            local coins = store.coins()
            purse:setTheInt(coins, true)
            local _, rows = store.inventory()
            common.log("bought %s for %d, coins %d, inventory rows %d", name, price, coins, rows)
            local sparkle = EngineParticleSystemQuad:create(common.asset("particles/sparkle.plist"))
            if sparkle ~= nil then
                sparkle:setAutoRemoveOnFinish(true)
                sparkle:setPosition(x, y)
                scene:addChild(sparkle, 200)
            end
            EngineAudio:getInstance():playEffect(common.asset("sound/tap.wav"))
            network.save({ coins = coins, items = store.inventory() })
        end)
    end)

    common.attachRouter(scene)
    common.fadeIn(root, FADE_SECONDS)
    common.log("scene village: %s with %d coins", player, store.coins())
    return scene
end

return village
