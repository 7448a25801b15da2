#pragma once

struct lua_State;

/// Opens the scripts' "sqlite3" module (the common LuaSQLite3 interface on the real SQLite)
/// and leaves its table on the stack. The script host makes it the global "sqlite3".
///
/// Module: open(filename[, flags]), open_memory(), version(), complete(sql) and the result-code
/// and open-flag constants. A database offers exec(sql[, callback[, udata]]), prepare(sql),
/// nrows/rows/urows(sql), errcode/error_code, errmsg/error_message, changes, total_changes,
/// last_insert_rowid, busy_timeout, interrupt, close, isopen. A statement offers bind(n[, v]),
/// bind_values(...), bind_names(t), bind_parameter_count, bind_parameter_name, step, reset,
/// finalize, columns, get_value, get_name, get_values, get_named_values, get_names,
/// get_uvalues, get_unames, nrows, rows, urows, isopen.
///
/// Failures come back the LuaSQLite3 way: open and prepare return nil, the error code and the
/// message; the other operations return a result code; the row iterators and calls on a
/// closed database or statement raise script errors.
int luaopen_zr_sqlite3(lua_State* L);
