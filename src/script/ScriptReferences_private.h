#pragma once

// The references scripts hold of engine objects themselves: those they took with retain() and
// those of objects they made with new. A script may give back (release, autorelease) only
// these, so that it can never drop a reference the engine counts on.

struct lua_State;

namespace engine {
class EngineObject;
}

/// retain() from a script: one more reference, the script's own.
void scriptRetain(engine::EngineObject* object);
/// release() from a script: gives back one of the script's own references; a script error
/// (raised on L) when it holds none.
void scriptRelease(lua_State* L, engine::EngineObject* object);
/// autorelease() from a script: the same, the reference going at the end of the frame.
engine::EngineObject* scriptAutorelease(lua_State* L, engine::EngineObject* object);
/// An object a script made with new: its first reference is the script's.
void noteScriptCreated(engine::EngineObject* object);
/// The references the script holds of the object with this unique id.
unsigned int scriptReferenceCount(unsigned int uniqueId);
/// Forgets a destroyed object.
void forgetScriptReferences(unsigned int uniqueId);
