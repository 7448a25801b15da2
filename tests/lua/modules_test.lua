-- The cjson and sqlite3 modules as the scripts see them.

test("cjson round trip and decode errors", function()
    local text = cjson.encode({ name = "x", list = { 1, 2, 3 }, flag = true })
    local back = cjson.decode(text)
    expectEq(back.name, "x")
    expectEq(#back.list, 3)
    expectEq(back.flag, true)
    expectTrue(require("cjson") == cjson, "also a loaded module")
    expectError(function() cjson.decode("{broken") end, "Expected")
end)

test("sqlite3 module: version, constants, open_memory", function()
    expectTrue(type(sqlite3.version()) == "string")
    expectEq(sqlite3.OK, 0)
    expectEq(sqlite3.ROW, 100)
    expectEq(sqlite3.DONE, 101)
    expectEq(sqlite3.ERROR, 1)
    local db = sqlite3.open_memory()
    expectEq(db:isopen(), true)
    expectEq(db:close(), sqlite3.OK)
    expectEq(db:isopen(), false)
    expectError(function() db:exec("select 1") end, "closed")
    expectTrue(require("sqlite3") == sqlite3)
end)

test("sqlite3 exec with a row callback, changes and row ids", function()
    local db = sqlite3.open_memory()
    expectEq(db:exec("create table t(id integer primary key, name text, score real)"), sqlite3.OK)
    expectEq(db:exec("insert into t(name, score) values('a', 1.5); insert into t(name, score) values('b', 2)"), sqlite3.OK)
    expectEq(db:last_insert_rowid(), 2)
    expectEq(db:changes(), 1)
    expectEq(db:total_changes(), 2)
    local rows = {}
    expectEq(db:exec("select name, score from t order by id", function(udata, cols, values, names)
        expectEq(udata, "u")
        expectEq(cols, 2)
        rows[#rows + 1] = names[1] .. "=" .. values[1] .. "," .. names[2] .. "=" .. values[2]
        return 0
    end, "u"), sqlite3.OK)
    expectEq(table.concat(rows, ";"), "name=a,score=1.5;name=b,score=2.0")
    -- A non-zero callback result stops the statement.
    local seen = 0
    expectEq(db:exec("select * from t", function() seen = seen + 1 return 1 end), sqlite3.ABORT)
    expectEq(seen, 1)
    -- An error inside the callback reaches the script after SQLite is done.
    expectError(function() db:exec("select * from t", function() error("row failed") end) end, "row failed")
    db:close()
end)

test("sqlite3 errors come back as codes and messages", function()
    local db = sqlite3.open_memory()
    expectEq(db:exec("select * from missing"), sqlite3.ERROR)
    expectEq(db:errcode(), sqlite3.ERROR)
    expectContains(db:errmsg(), "no such table")
    local stmt, code, message = db:prepare("select * from missing")
    expectEq(stmt, nil)
    expectEq(code, sqlite3.ERROR)
    expectContains(message, "no such table")
    expectError(function() for _ in db:nrows("select * from missing") do end end, "no such table")
    local bad, badCode, badMessage = sqlite3.open(zrtest.root() .. "/no/such/dir/db.sqlite")
    expectEq(bad, nil)
    expectEq(badCode, sqlite3.CANTOPEN)
    expectTrue(type(badMessage) == "string")
    db:close()
end)

test("sqlite3 statements: bind forms, step, values and iterators", function()
    local db = sqlite3.open(zrtest.root() .. "/writable/test.sqlite")
    db:exec("create table kv(k text, v)")
    local insert, tail = db:prepare("insert into kv values(?, ?); select 1")
    expectEq(tail, " select 1", "the rest of the SQL")
    expectEq(insert:bind_values("one", 1), sqlite3.OK)
    expectEq(insert:step(), sqlite3.DONE)
    expectEq(insert:reset(), sqlite3.OK)
    expectEq(insert:bind(1, "two"), sqlite3.OK)
    expectEq(insert:bind(2, 2.5), sqlite3.OK)
    expectEq(insert:step(), sqlite3.DONE)
    insert:reset()
    expectError(function() insert:bind_values("only one") end, "incorrect number of parameters")
    expectEq(insert:finalize(), sqlite3.OK)
    local named = db:prepare("insert into kv values(:k, :v)")
    expectEq(named:bind_names({ k = "three", v = "drei" }), sqlite3.OK)
    expectEq(named:step(), sqlite3.DONE)
    named:finalize()
    -- Injection stays data: bound text is never SQL.
    local evil = db:prepare("insert into kv values(?, 0)")
    evil:bind_values("x'); drop table kv; --")
    evil:step()
    evil:finalize()

    local select = db:prepare("select k, v from kv order by rowid")
    expectEq(select:step(), sqlite3.ROW)
    local values = select:get_values()
    expectEq(values[1], "one")
    expectEq(values[2], 1)
    local names = select:get_names()
    expectEq(names[1] .. names[2], "kv")
    expectEq(select:step(), sqlite3.ROW)
    expectEq(select:get_named_values().v, 2.5)
    select:reset()
    local ks = {}
    for row in select:nrows() do ks[#ks + 1] = row.k end
    expectEq(table.concat(ks, ","), "one,two,three,x'); drop table kv; --")
    select:reset()
    local count = 0
    for row in select:rows() do count = count + (row[1] and 1 or 0) end
    expectEq(count, 4)
    select:reset()
    local pairsSeen = {}
    for k, v in select:urows() do pairsSeen[#pairsSeen + 1] = k .. ":" .. tostring(v) end
    expectEq(pairsSeen[3], "three:drei")
    select:finalize()
    expectError(function() select:step() end, "closed")

    local total = 0
    for n in db:urows("select count(*) from kv") do total = n end
    expectEq(total, 4)
    local keys = {}
    for row in db:rows("select k from kv where v = 2.5") do keys[#keys + 1] = row[1] end
    expectEq(keys[1], "two")
    db:close()
end)
