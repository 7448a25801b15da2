-- What the tour keeps between runs: a run counter in the app settings and a score table in a
-- SQLite database in the writable folder; the game's options travel as JSON.

local common = require "common"

local store = {}

function store.countRun()
    local info = AppInformation:getInstance()
    local runs = tonumber(info:getAppSetting("tour_runs")) or 0
    runs = runs + 1
    info:setAppSetting("tour_runs", tostring(runs))
    return runs
end

function store.options()
    local text = cjson.encode({ music = true, volume = 0.5, scenes = { "title", "play" } })
    local options = cjson.decode(text)
    common.log("options %s", text)
    return options
end

local function openScores()
    local path = EngineFileUtils:getInstance():getWritablePath() .. "tour_scores.db"
    local db, code, message = sqlite3.open(path)
    if db == nil then
        common.log("cannot open the scores (%s: %s)", tostring(code), tostring(message))
        return nil
    end
    db:exec("CREATE TABLE IF NOT EXISTS scores (run INTEGER PRIMARY KEY, points INTEGER NOT NULL)")
    return db
end

-- Records the points of this run and returns the best of all runs.
function store.recordScore(run, points)
    local db = openScores()
    if db == nil then
        return points
    end
    local insert = db:prepare("INSERT OR REPLACE INTO scores (run, points) VALUES (?, ?)")
    insert:bind_values(run, points)
    insert:step()
    insert:finalize()
    local best = points
    for row in db:nrows("SELECT MAX(points) AS best, COUNT(*) AS runs FROM scores") do
        best = row.best
        common.log("scores: %d runs, best %d", row.runs, row.best)
    end
    db:close()
    return best
end

return store
