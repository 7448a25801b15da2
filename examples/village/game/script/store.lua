-- What the village keeps between runs: the player's name and options in the app settings,
-- the purse and the inventory in a SQLite database in the writable folder.

local store = {}

local info = AppInformation:getInstance()
local STARTING_COINS = 500

function store.setting(name, default)
    local value = info:getAppSetting(name)
    if value == AppInformation.setting_not_exists then
        return default
    end
    return value
end

function store.setSetting(name, value)
    info:setAppSetting(name, tostring(value))
end

local db

function store.open()
    local path = EngineFileUtils:getInstance():getWritablePath() .. "village.db"
    local message
    db, _, message = sqlite3.open(path)
    if db == nil then
        error("the village database cannot be opened: " .. tostring(message))
    end
    db:exec([[
        CREATE TABLE IF NOT EXISTS purse (id INTEGER PRIMARY KEY CHECK (id = 1), coins INTEGER);
        CREATE TABLE IF NOT EXISTS inventory (item TEXT PRIMARY KEY, count INTEGER NOT NULL);
    ]])
    db:exec("INSERT OR IGNORE INTO purse (id, coins) VALUES (1, " .. STARTING_COINS .. ")")
end

function store.coins()
    for row in db:nrows("SELECT coins FROM purse WHERE id = 1") do
        return row.coins
    end
    return 0
end

-- Takes the price from the purse and adds the item, in one transaction; false when the purse
-- is too light.
function store.buy(item, price)
    if store.coins() < price then
        return false
    end
    db:exec("BEGIN")
    local pay = db:prepare("UPDATE purse SET coins = coins - ? WHERE id = 1")
    pay:bind_values(price)
    pay:step()
    pay:finalize()
    local add = db:prepare([[INSERT INTO inventory (item, count) VALUES (?, 1)
        ON CONFLICT(item) DO UPDATE SET count = count + 1]])
    add:bind_values(item)
    add:step()
    add:finalize()
    db:exec("COMMIT")
    return true
end

-- Takes the progress of another device (coins and { item = count }) when this one has none of
-- its own yet; true when it did.
function store.restore(progress)
    local _, rows = store.inventory()
    local coins = tonumber(progress.coins)
    if rows > 0 or coins == nil or type(progress.items) ~= "table" then
        return false
    end
    db:exec("BEGIN")
    local pay = db:prepare("UPDATE purse SET coins = ? WHERE id = 1")
    pay:bind_values(math.floor(coins))
    pay:step()
    pay:finalize()
    local add = db:prepare("INSERT INTO inventory (item, count) VALUES (?, ?)")
    for item, count in pairs(progress.items) do
        if type(item) == "string" and tonumber(count) then
            add:bind_values(item, math.floor(tonumber(count)))
            add:step()
            add:reset()
        end
    end
    add:finalize()
    db:exec("COMMIT")
    return true
end

-- { item = count } and the number of rows.
function store.inventory()
    local items, rows = {}, 0
    for row in db:nrows("SELECT item, count FROM inventory ORDER BY item") do
        items[row.item] = row.count
        rows = rows + 1
    end
    return items, rows
end

return store
