#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/AESCrypt.h"
#include "app/AppInformation.h"
#include "engine/EngineFileUtils.h"
#include "script/ScriptHost.h"

namespace {

// Fills the chunk for the module or leaves a reason; kept apart from loader_Torvish so that no
// native object is alive when that raises its error.
enum class LoadResult { kLoaded, kNotFound, kError };

LoadResult loadModule(lua_State* L, const char* name) {
    AppInformation* info = AppInformation::getInstance();
    if (!info->enable_custom_lua_loader) {
        return LoadResult::kNotFound;
    }
    std::string path = info->getRealFileName(name, "script");
    std::string text;
    if (!engine::EngineFileUtils::sharedFileUtils()->getFileData(path, text) || text.empty()) {
        info->log(3, "can not get file data of %s", path.c_str());
        return LoadResult::kNotFound;
    }
    bool decoded = true;
    if (info->need_decrypt) {
        unsigned char key[32];
        info->generate_key(key);
        decoded = AESDecryptText(text, key);
    } else {
        text.resize(std::strlen(text.c_str()));
    }
    if (!decoded) {
        lua_pushfstring(L, "error loading module %s from file %s :\n\t%s", name, path.c_str(),
                        "cannot decrypt the file");
        return LoadResult::kError;
    }
    // Messages name the module by its file in the game folder (script/ui/menu.lua:12),
    // whichever real file the resolver read.
    std::string chunkName = std::string("@script/") + name + ".lua";
    std::replace(chunkName.begin() + 8, chunkName.end() - 4, '.', '/');
    if (luaL_loadbuffer(L, text.data(), text.size(), chunkName.c_str()) != 0) {
        const char* message = lua_tostring(L, -1);
        lua_pushfstring(L, "error loading module %s from file %s :\n\t%s", name, path.c_str(),
                        message != nullptr ? message : "");
        lua_remove(L, -2);
        return LoadResult::kError;
    }
    return LoadResult::kLoaded;
}

}  // namespace

int loader_Torvish(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    switch (loadModule(L, name)) {
        case LoadResult::kLoaded:
            return 1;
        case LoadResult::kError:
            return lua_error(L);
        case LoadResult::kNotFound:
            break;
    }
    lua_pushstring(L, name);
    return 1;
}
