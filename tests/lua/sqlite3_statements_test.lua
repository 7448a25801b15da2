-- The sqlite3 module's statements as scripts written for LuaSQLite3 use them: the module's
-- functions, binding, column lists and declared types, iteration, and the errors.

local function memoryDb(sql)
    local db = assert(sqlite3.open_memory())
    if sql then
        expectEq(db:exec(sql), sqlite3.OK, sql)
    end
    return db
end

test("module functions", function()
    expectEq(sqlite3.lversion(), "0.9.5")
    expectTrue(string.find(sqlite3.version(), "^3%.") ~= nil, "an SQLite 3 version")
    local cases = {
        { "select 1;", true }, { "select 1", false }, { "create table t(a); select", false },
        { "", false }, { "select 'a;'", false }, { "select 'a;';", true },
    }
    for _, case in ipairs(cases) do
        expectEq(sqlite3.complete(case[1]), case[2], case[1])
    end
    expectEq(sqlite3.INSERT, 18)
    expectEq(sqlite3.UPDATE, 23)
    expectEq(sqlite3.DELETE, 9)
    local before = sqlite3.temp_directory()
    local folder = zrtest.root() .. "/writable"
    expectEq(sqlite3.temp_directory(folder), before, "setting returns the previous folder")
    expectEq(sqlite3.temp_directory(), folder)
    expectEq(sqlite3.temp_directory(nil), folder)
    expectEq(sqlite3.temp_directory(), nil)
end)

test("binding: every Lua type and every bind form", function()
    local db = memoryDb("create table t(v)")
    local insert = db:prepare("insert into t values(?)")
    local read = db:prepare("select v, typeof(v) from t where rowid = ?")
    local cases = {
        { 42, 42, "integer" }, { -7, -7, "integer" }, { 2.5, 2.5, "real" },
        { 2^53, 2^53, "integer" }, { "text", "text", "text" }, { "", "", "text" },
        { "a\0b", "a\0b", "text" }, { true, 1, "integer" }, { false, 0, "integer" },
        { nil, nil, "null" },
    }
    for i, case in ipairs(cases) do
        expectEq(insert:bind(1, case[1]), sqlite3.OK)
        expectEq(insert:step(), sqlite3.DONE)
        expectEq(insert:reset(), sqlite3.OK)
        expectEq(insert:last_insert_rowid(), i, "statement row id")
        read:bind_values(i)
        expectEq(read:step(), sqlite3.ROW)
        expectEq(read:get_value(0), case[2], "value " .. i)
        expectEq(read:get_value(1), case[3], "type " .. i)
        read:reset()
    end
    expectEq(insert:bind_blob(1, "\0\1\2"), sqlite3.OK)
    insert:step()
    insert:reset()
    local blob = db:prepare("select v, typeof(v), length(v) from t where rowid = last_insert_rowid()")
    expectEq(blob:step(), sqlite3.ROW)
    local value, kind, length = blob:get_uvalues()
    expectEq(value, "\0\1\2")
    expectEq(kind, "blob")
    expectEq(length, 3)
    expectError(function() insert:bind(2, 1) end, "index out of range")
    expectError(function() insert:bind(1, {}) end, "cannot bind")
    expectError(function() insert:bind_values(1, 2) end, "incorrect number of parameters")
    db:close()
end)

test("named parameters", function()
    local db = memoryDb("create table t(a, b, c)")
    local stmt = db:prepare("insert into t values(:a, $b, @c)")
    expectEq(stmt:bind_parameter_count(), 3)
    local names = { ":a", "$b", "@c" }
    for i, name in ipairs(names) do
        expectEq(stmt:bind_parameter_name(i), name)
    end
    local positional = db:prepare("select ?")
    expectEq(positional:bind_parameter_name(1), nil, "a nameless parameter")
    expectEq(stmt:bind_names({ a = 1, b = "two", c = 3.5 }), sqlite3.OK)
    expectEq(stmt:step(), sqlite3.DONE)
    for row in db:nrows("select * from t") do
        expectEq(row.a, 1)
        expectEq(row.b, "two")
        expectEq(row.c, 3.5)
    end
    db:close()
end)

test("column lists: values, names and declared types under every name", function()
    local db = memoryDb([[
        create table t(id integer primary key, name text, score real, data blob);
        insert into t values(1, 'one', 1.5, x'00ff');
    ]])
    local stmt = db:prepare("select id, name, score, data, id + 1 as next from t")
    expectEq(stmt:columns(), 5)
    expectEq(stmt:step(), sqlite3.ROW)
    local names = { "id", "name", "score", "data", "next" }
    local types = { "INTEGER", "TEXT", "REAL", "BLOB" }  -- an expression has no declared type
    local values = { 1, "one", 1.5, "\0\255", 2 }
    local lists = {
        { "get_values", values }, { "idata", values }, { "get_names", names },
        { "inames", names }, { "get_types", types }, { "itypes", types },
    }
    for _, list in ipairs(lists) do
        local got = stmt[list[1]](stmt)
        for i = 1, 5 do
            expectEq(got[i], list[2][i], list[1] .. "[" .. i .. "]")
        end
    end
    local named = { { "get_named_values", values }, { "data", values },
                    { "get_named_types", types }, { "type", types } }
    for _, list in ipairs(named) do
        local got = stmt[list[1]](stmt)
        for i, name in ipairs(names) do
            expectEq(got[name], list[2][i], list[1] .. "." .. name)
        end
    end
    local unpacked = { { "get_uvalues", values }, { "get_unames", names }, { "get_utypes", types } }
    for _, list in ipairs(unpacked) do
        local got = { stmt[list[1]](stmt) }
        expectEq(select("#", stmt[list[1]](stmt)), 5, list[1] .. " count")
        for i = 1, 5 do
            expectEq(got[i], list[2][i], list[1] .. " " .. i)
        end
    end
    expectEq(stmt:get_name(1), "name")
    expectEq(stmt:get_type(2), "REAL")
    expectEq(stmt:get_type(4), nil)
    expectError(function() stmt:get_value(5) end, "index out of range")
    expectEq(stmt:step(), sqlite3.DONE)
    stmt:finalize()
    db:close()
end)

test("iteration: database and statement iterators in their three forms", function()
    local db = memoryDb([[
        create table t(k, v);
        insert into t values('a', 1); insert into t values('b', 2); insert into t values('c', 3);
    ]])
    local keys = {}
    for row in db:nrows("select * from t order by k") do keys[#keys + 1] = row.k end
    expectEq(table.concat(keys), "abc")
    local sum = 0
    for row in db:rows("select v from t") do sum = sum + row[1] end
    expectEq(sum, 6)
    local pairsSeen = {}
    for k, v in db:urows("select k, v from t order by v desc") do pairsSeen[#pairsSeen + 1] = k .. v end
    expectEq(table.concat(pairsSeen, ","), "c3,b2,a1")
    local stmt = db:prepare("select k from t where v > ? order by k")
    for round = 1, 2 do  -- a statement's iterator resets it at the end, so it runs again
        stmt:bind_values(1)
        local got = {}
        for k in stmt:urows() do got[#got + 1] = k end
        expectEq(table.concat(got), "bc", "round " .. round)
    end
    expectError(function() for _ in db:rows("select * from missing") do end end, "no such table")
    local failing = db:prepare("select abs(-9223372036854775807 - 1)")
    expectError(function() for _ in failing:rows() do end end, "integer overflow")
    expectTrue(failing:isopen(), "a statement survives its iterator's error")
    db:close()
end)

test("errors: codes, messages, prepare tails and closed objects", function()
    local db = memoryDb()
    local stmt, code, message = db:prepare("select * from missing")
    expectEq(stmt, nil)
    expectEq(code, sqlite3.ERROR)
    expectContains(message, "no such table")
    expectEq(db:errcode(), sqlite3.ERROR)
    expectEq(db:error_code(), sqlite3.ERROR)
    expectContains(db:errmsg(), "no such table")
    expectContains(db:error_message(), "no such table")
    local first, tail = db:prepare("select 1; select 2")
    expectEq(tail, " select 2")
    first:finalize()
    local none, noneCode, noneMessage = db:prepare("  -- nothing")
    expectEq(none, nil)
    expectEq(noneCode, sqlite3.MISUSE)
    expectEq(noneMessage, "no SQL statement")
    expectEq(db:exec("create table t(a unique)"), sqlite3.OK)
    expectEq(db:exec("insert into t values(1)"), sqlite3.OK)
    expectEq(db:exec("insert into t values(1)"), sqlite3.CONSTRAINT)
    local dead = db:prepare("select 1")
    expectEq(dead:finalize(), sqlite3.OK)
    expectEq(dead:isopen(), false)
    expectError(function() dead:step() end, "closed sqlite statement")
    expectEq(tostring(dead), "sqlite statement (closed)")
    local open = db:prepare("select 1")
    expectEq(db:close(), sqlite3.OK)
    expectEq(open:isopen(), false, "closing a database finalizes its statements")
    expectEq(db:isopen(), false)
    expectError(function() db:exec("select 1") end, "closed sqlite database")
    expectEq(tostring(db), "sqlite database (closed)")
end)

test("close_vm finalizes every statement or only the iterators' own", function()
    local db = memoryDb("create table t(a); insert into t values(1); insert into t values(2)")
    local kept = db:prepare("select a from t")
    local iterator = db:rows("select a from t")
    iterator()  -- its statement stays open in the middle of the rows
    db:close_vm(true)
    expectTrue(kept:isopen(), "a prepared statement is not temporary")
    expectEq(iterator(), nil, "the iterator's statement was finalized")
    db:close_vm()
    expectEq(kept:isopen(), false)
    db:close()
end)

test("files: db_filename and the open flags", function()
    local path = zrtest.root() .. "/writable/filename.sqlite"
    os.remove(path)
    local db = assert(sqlite3.open(path))
    expectEq(db:db_filename("main"), path)
    expectEq(db:db_filename("nosuch"), nil)
    db:exec("create table t(a)")
    db:close()
    local readonly = assert(sqlite3.open(path, sqlite3.OPEN_READONLY))
    expectEq(readonly:exec("insert into t values(1)"), sqlite3.READONLY)
    readonly:close()
    local missing, code = sqlite3.open(zrtest.root() .. "/writable/none.sqlite", sqlite3.OPEN_READWRITE)
    expectEq(missing, nil)
    expectEq(code, sqlite3.CANTOPEN)
    local memory = memoryDb()
    local ok, why = memory:load_extension("libanything")
    expectEq(ok, nil)
    expectContains(why, "turned off")
    memory:close()
end)
