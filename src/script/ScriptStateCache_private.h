#pragma once

#include <deque>
#include <string>

struct lua_State;

namespace zrscript {

/// What the host keeps beside its script state so that the steps of every native-to-script
/// call skip name lookups: the two object-record tables by registry reference, the type each
/// asked type name is pushed under, and the interned names of the globals it calls. It is the
/// state's allocator data, so reaching it costs no lookup; a state made elsewhere has none and
/// its callers take the lookups by name.
class ScriptStateCache {
  public:
    /// A new state with a cache of its own; null when Lua cannot make one.
    static lua_State* newState();
    /// Closes a state made by newState, and its cache.
    static void closeState(lua_State* L);
    /// The state's cache, or null for a state newState did not make.
    static ScriptStateCache* of(lua_State* L);

    /// Registry references of "refid_ptr_mapping" and "refid_type_mapping" once they are made.
    int objectAddressTable;
    int objectTypeTable;

    /// The type `asked` was resolved to by `resolve` the first time its text was asked for; the
    /// binding's types are all registered when the state opens.
    template <typename Resolve>
    const char* resolvedType(const char* asked, Resolve resolve) {
        if (asked == nullptr) {
            return resolve(asked);
        }
        for (const Type& t : types_) {
            if (t.asked == asked) {
                return t.resolved;
            }
        }
        const char* resolved = resolve(asked);
        types_.push_back(Type{asked, resolved == nullptr ? std::string() : resolved});
        Type& t = types_.back();
        // Resolutions are the asked text or a fixed name: either way the kept text serves.
        t.resolved = resolved == nullptr ? nullptr : t.resolvedText.c_str();
        return t.resolved;
    }

    /// Pushes the string `name`, interned once and then taken from the registry: for the few
    /// fixed names of the globals the host calls on every frame.
    void pushName(lua_State* L, const char* name);

  private:
    ScriptStateCache();

    struct Type {
        std::string asked;
        std::string resolvedText;
        const char* resolved = nullptr;
    };
    struct Name {
        std::string text;
        int ref;
    };
    static constexpr size_t kMaxNames = 16;
    std::deque<Type> types_;
    std::deque<Name> names_;
};

}  // namespace zrscript
