-- The sqlite3 module's callbacks as scripts written for LuaSQLite3 use them: functions,
-- aggregates, collations, hooks and handlers, backups, and what happens when one of them fails.

local function memoryDb(sql)
    local db = assert(sqlite3.open_memory())
    if sql then
        expectEq(db:exec(sql), sqlite3.OK, sql)
    end
    return db
end

local function value(db, sql)
    local stmt = assert(db:prepare(sql))
    local rc = stmt:step()
    local v = rc == sqlite3.ROW and stmt:get_value(0) or nil
    stmt:finalize()
    return v, rc
end

test("functions: arguments, every result form and the user value", function()
    local db = memoryDb()
    local seenUdata
    expectEq(db:create_function("echo", -1, function(ctx, ...)
        seenUdata = ctx:user_data()
        ctx:result(select(1, ...))
    end, "udata"), true)
    local results = {
        { "result_null", nil, "null" }, { "result_number", 2, "real" }, { "result_int", 7.9, "integer" },
        { "result_text", "a\0b", "text" }, { "result_blob", "\1\2", "blob" },
    }
    for _, case in ipairs(results) do
        db:create_function(case[1], 0, function(ctx) ctx[case[1]](ctx, case[2]) end)
        expectEq(value(db, "select typeof(" .. case[1] .. "())"), case[3], case[1])
    end
    expectEq(value(db, "select result_int()"), 7, "result_int truncates")
    expectEq(value(db, "select length(result_text())"), 1, "SQL text stops at the zero byte")
    expectEq(value(db, "select length(cast(result_text() as blob))"), 3, "all three bytes are stored")
    local args = { { "1", 1 }, { "2.5", 2.5 }, { "'s'", "s" }, { "x'0001'", "\0\1" }, { "null", nil } }
    for _, case in ipairs(args) do
        expectEq(value(db, "select echo(" .. case[1] .. ")"), case[2], "echo " .. case[1])
    end
    expectEq(seenUdata, "udata")
    expectEq(value(db, "select typeof(echo(3))"), "integer", "whole numbers come back as integers")
    expectEq(value(db, "select typeof(echo(3.5))"), "real")
    db:close()
end)

test("functions: a script error is the SQL error of the statement", function()
    local db = memoryDb("create table t(a); insert into t values(1)")
    db:create_function("boom", 0, function() error("kaboom") end)
    db:create_function("refuse", 0, function(ctx) ctx:result_error("refused here") end)
    local cases = { { "select boom()", "kaboom" }, { "select refuse()", "refused here" } }
    for _, case in ipairs(cases) do
        local stmt = db:prepare(case[1])
        expectEq(stmt:step(), sqlite3.ERROR, case[1])
        expectContains(db:errmsg(), case[2])
        stmt:finalize()
        expectEq(db:exec(case[1]), sqlite3.ERROR)
        expectError(function() for _ in db:rows(case[1]) do end end, case[2])
    end
    local kept
    db:create_function("keep", 0, function(ctx) kept = ctx end)
    value(db, "select keep()")
    expectError(function() kept:result(1) end, "outside its function")
    expectEq(value(db, "select count(*) from t"), 1, "the database still works")
    db:close()
end)

test("aggregates: step and final with per-group data and counts", function()
    local db = memoryDb([[
        create table t(g, v);
        insert into t values('a', 1); insert into t values('a', 2); insert into t values('b', 5);
    ]])
    expectEq(db:create_aggregate("listing", 1, function(ctx, v)
        local list = ctx:get_aggregate_data() or {}
        list[#list + 1] = v
        ctx:set_aggregate_data(list)
    end, function(ctx)
        local list = ctx:get_aggregate_data() or {}
        ctx:result_text(ctx:user_data() .. table.concat(list, "+") .. "#" .. ctx:aggregate_count())
    end, "sum:"), true)
    local got = {}
    for g, s in db:urows("select g, listing(v) from t group by g order by g") do
        got[#got + 1] = g .. "=" .. s
    end
    expectEq(table.concat(got, " "), "a=sum:1+2#2 b=sum:5#1")
    expectEq(value(db, "select listing(v) from t where 0"), "sum:#0", "final runs for no rows")
    db:create_aggregate("badstep", 1, function() error("step failed") end, function(ctx) ctx:result(1) end)
    db:create_aggregate("badfinal", 1, function() end, function() error("final failed") end)
    local cases = { { "badstep", "step failed" }, { "badfinal", "final failed" } }
    for _, case in ipairs(cases) do
        local _, rc = value(db, "select " .. case[1] .. "(v) from t")
        expectEq(rc, sqlite3.ERROR, case[1])
        expectContains(db:errmsg(), case[2])
    end
    db:create_function("plain", 0, function(ctx) ctx:aggregate_count() end)
    value(db, "select plain()")
    expectContains(db:errmsg(), "not the context of an aggregate")
    db:close()
end)

test("collations order by a script comparison; an error in one is raised", function()
    local db = memoryDb([[
        create table t(s);
        insert into t values('b'); insert into t values('C'); insert into t values('a');
    ]])
    expectEq(db:create_collation("nocase_rev", function(a, b)
        a, b = a:lower(), b:lower()
        if a == b then return 0 end
        return a < b and 1 or -1
    end), true)
    local got = {}
    for s in db:urows("select s from t order by s collate nocase_rev") do got[#got + 1] = s end
    expectEq(table.concat(got), "Cba")
    db:create_collation("broken", function() error("cannot compare") end)
    expectError(function()
        for _ in db:urows("select s from t order by s collate broken") do end
    end, "cannot compare")
    expectEq(db:create_collation("nocase_rev", nil), true, "a collation is removed with nil")
    expectEq(db:exec("select s from t order by s collate nocase_rev"), sqlite3.ERROR)
    db:close()
end)

test("hooks: update, commit, rollback and trace", function()
    local db = memoryDb("create table t(id integer primary key, v)")
    local log = {}
    db:update_hook(function(udata, op, dbName, tableName, rowid)
        log[#log + 1] = udata .. ":" .. op .. ":" .. dbName .. "." .. tableName .. ":" .. rowid
    end, "u")
    db:commit_hook(function(udata) log[#log + 1] = "commit " .. udata return false end, "c")
    db:rollback_hook(function(udata) log[#log + 1] = "rollback " .. udata end, "r")
    db:exec("insert into t(v) values(1)")
    db:exec("update t set v = 2 where id = 1")
    db:exec("delete from t where id = 1")
    expectEq(table.concat(log, ","), string.format(
        "u:%d:main.t:1,commit c,u:%d:main.t:1,commit c,u:%d:main.t:1,commit c",
        sqlite3.INSERT, sqlite3.UPDATE, sqlite3.DELETE))
    log = {}
    db:commit_hook(function() return true end)  -- a yes turns the commit into a rollback
    expectEq(db:exec("insert into t(v) values(9)"), sqlite3.CONSTRAINT)
    expectEq(value(db, "select count(*) from t"), 0)
    expectEq(log[#log], "rollback r")
    db:commit_hook(nil)
    db:update_hook(nil)
    db:rollback_hook(nil)
    local traced = {}
    db:trace(function(udata, sql) traced[#traced + 1] = udata .. sql end, ">")
    db:exec("select 1")
    expectEq(traced[1], ">select 1")
    db:trace(nil)
    db:exec("select 2")
    expectEq(#traced, 1, "trace removed")
    db:close()
end)

test("a hook that raises: the commit is rolled back and the error reaches the script", function()
    local db = memoryDb("create table t(v)")
    db:commit_hook(function() error("no commits today") end)
    expectError(function() db:exec("insert into t values(1)") end, "no commits today")
    local stmt = db:prepare("insert into t values(2)")
    expectError(function() stmt:step() end, "no commits today")
    stmt:finalize()
    db:commit_hook(nil)
    expectEq(value(db, "select count(*) from t"), 0, "both inserts were rolled back")
    db:update_hook(function() error("update hook failed") end)
    expectError(function() db:exec("insert into t values(3)") end, "update hook failed")
    db:update_hook(nil)
    expectEq(value(db, "select count(*) from t"), 1, "an update hook's error does not undo the row")
    db:close()
end)

test("handlers: progress interrupts, busy retries until told to stop", function()
    local db = memoryDb()
    local calls = 0
    db:progress_handler(10, function(udata)
        calls = calls + 1
        return calls >= udata
    end, 3)
    local big = "with recursive c(x) as (select 1 union all select x + 1 from c where x < 100000) select count(*) from c"
    expectEq(db:exec(big), sqlite3.INTERRUPT)
    expectEq(calls, 3)
    db:progress_handler(10, nil)
    expectEq(db:exec(big), sqlite3.OK, "progress handler removed")
    db:progress_handler(10, function() error("progress failed") end)
    expectError(function() db:exec(big) end, "progress failed")
    db:progress_handler(0, nil)
    db:close()

    local path = zrtest.root() .. "/writable/busy.sqlite"
    os.remove(path)
    local a = assert(sqlite3.open(path))
    local b = assert(sqlite3.open(path))
    a:exec("create table t(v); begin exclusive; insert into t values(1)")
    local tries = {}
    b:busy_handler(function(udata, n)
        tries[#tries + 1] = udata .. n
        return n < 2
    end, "try")
    expectEq(b:exec("select * from t"), sqlite3.BUSY)
    expectEq(table.concat(tries, ","), "try0,try1,try2")
    b:busy_handler(function() error("busy failed") end)
    expectError(function() b:exec("select * from t") end, "busy failed")
    b:busy_handler(nil)
    a:exec("commit")
    expectEq(value(b, "select count(*) from t"), 1)
    a:close()
    b:close()
end)

test("callbacks may not close their own database or finalize their running statement", function()
    local db = memoryDb("create table t(v); insert into t values(1)")
    local stmt
    db:create_function("closer", 0, function() db:close() end)
    db:create_function("finisher", 0, function() stmt:finalize() end)
    local _, rc = value(db, "select closer()")
    expectEq(rc, sqlite3.ERROR)
    expectContains(db:errmsg(), "from inside one of its own callbacks")
    stmt = db:prepare("select finisher()")
    expectEq(stmt:step(), sqlite3.ERROR)
    expectContains(db:errmsg(), "statement is running")
    expectTrue(stmt:isopen())
    stmt:finalize()
    expectTrue(db:isopen())
    db:update_hook(function() db:close() end)
    expectError(function() db:exec("insert into t values(2)") end, "own callbacks")
    db:update_hook(nil)
    db:close()
end)

test("backup: copies a database page by page", function()
    local source = memoryDb("create table t(v)")
    for i = 1, 200 do source:exec("insert into t values('" .. string.rep("x", 200) .. i .. "')") end
    local target = memoryDb()
    local backup = assert(sqlite3.backup_init(target, "main", source, "main"))
    expectEq(backup:step(1), sqlite3.OK)
    expectTrue(backup:pagecount() > 1, "more than one page")
    expectEq(backup:remaining(), backup:pagecount() - 1)
    expectEq(backup:step(-1), sqlite3.DONE)
    expectEq(backup:remaining(), 0)
    expectEq(backup:finish(), sqlite3.OK)
    expectError(function() backup:step(1) end, "finished sqlite backup")
    expectEq(value(target, "select count(*) from t"), 200)
    local bad, code = sqlite3.backup_init(target, "nosuch", source, "main")
    expectEq(bad, nil)
    expectEq(code, sqlite3.ERROR)
    local again = assert(sqlite3.backup_init(target, "main", source, "main"))
    source:close()
    expectEq(again:step(-1), sqlite3.MISUSE, "a closed source leaves nothing to copy")
    expectEq(again:finish(), sqlite3.OK)
    target:close()
end)

test("collected while in use: databases with live statements, backups and functions", function()
    for _ = 1, 3 do
        local db = memoryDb("create table t(v); insert into t values(1); insert into t values(2)")
        db:create_function("f", 1, function(ctx, v) ctx:result(v) end)
        db:create_aggregate("agg", 1, function() end, function(ctx) ctx:result(1) end)
        db:commit_hook(function() return false end)
        local other = memoryDb()
        local stmt = db:prepare("select f(v) from t")
        stmt:step()
        local agg = db:prepare("select agg(v) from t")
        agg:step()
        local backup = sqlite3.backup_init(other, "main", db, "main")
        backup:step(1)
        local iterator = db:rows("select v from t")
        iterator()
    end
    collectgarbage("collect")
    collectgarbage("collect")
    local db = memoryDb()
    expectEq(value(db, "select 1"), 1, "the module works after the collection")
    db:close()
end)
