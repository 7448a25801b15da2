#pragma once

struct lua_State;

/// Registers the generated binding (the engine's classes and the system's) and the script
/// names that go with it into the state. The script host's init runs it once.
void zrOpenScriptBinding(lua_State* L);
