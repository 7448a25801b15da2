#pragma once

#include <cstring>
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
    /// Registry references of the interned strings "tolua_ubox" and "tolua_super", the keys of
    /// tolua's value caches and class table, once a push has made them.
    int uboxKey;
    int superKey;

    /// What an asked type name is pushed under.
    struct PushType {
        /// The binding type, or null when the binding has none to offer.
        const char* name = nullptr;
        /// The name as an interned string by registry reference, LUA_NOREF until made.
        int nameRef = -2;
    };

    /// The type `asked` was resolved to by `resolve` the first time its text was asked for; the
    /// binding's types are all registered when the state opens.
    template <typename Resolve>
    PushType& pushType(const char* asked, Resolve resolve) {
        const size_t length = std::strlen(asked);
        for (Type& t : types_) {
            if (t.asked.size() == length && std::memcmp(t.asked.data(), asked, length) == 0) {
                return t.push;
            }
        }
        const char* resolved = resolve(asked);
        types_.push_back(Type{asked, resolved == nullptr ? std::string() : resolved, PushType()});
        Type& t = types_.back();
        // Resolutions are the asked text or a fixed name: either way the kept text serves.
        t.push.name = resolved == nullptr ? nullptr : t.resolvedText.c_str();
        return t.push;
    }

    /// Pushes the string `name`, interned once and then taken from the registry: for the few
    /// fixed names of the globals the host calls on every frame.
    void pushName(lua_State* L, const char* name);

  private:
    ScriptStateCache();

    struct Type {
        std::string asked;
        std::string resolvedText;
        PushType push;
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
