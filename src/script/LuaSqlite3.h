#pragma once

struct lua_State;

/// Opens the scripts' "sqlite3" module (the LuaSQLite3 interface on the real SQLite) and leaves
/// its table on the stack. The script host makes it the global "sqlite3".
///
/// Module: open(filename[, flags]), open_memory(), backup_init(target, name, source, name),
/// version(), lversion(), complete(sql), temp_directory([dir]) and the result-code, open-flag and
/// action-code constants. A database offers exec, prepare, nrows/rows/urows(sql), the error and
/// change queries, busy_timeout, busy_handler, progress_handler, trace, commit_hook,
/// rollback_hook, update_hook, create_function, create_aggregate, create_collation, db_filename,
/// load_extension (refused unless the build configuration sets sqlite_load_extension = yes),
/// interrupt, close, close_vm and isopen. A statement offers the bind forms, step, reset,
/// finalize, the value, name and declared-type lists (get_*, and idata, inames, itypes, data,
/// type), last_insert_rowid, the row iterators and isopen.
///
/// Failures come back the LuaSQLite3 way: open and prepare return nil, the error code and the
/// message; the other operations return a result code; the row iterators and calls on a closed
/// object raise script errors. Script callbacks run protected: an error in a function or
/// aggregate is the SQL error of its statement; one in a hook, handler or collation is raised
/// in the script when SQLite returns. Closing a database from its own callback is refused.
int luaopen_zr_sqlite3(lua_State* L);
