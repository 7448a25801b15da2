#pragma once

// A fresh script world per test: temporary package and writable folders, a fresh settings
// object, and a script host registered as the engine's script engine.

#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppInformation.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineScriptEngineManager.h"
#include "script/ScriptHost.h"
#include "support/TestFiles.h"

namespace scripttest {

using zrtest::readFile;
using zrtest::writeFile;

class ScriptWorld {
  public:
    ScriptWorld() {
        root = zrtest::makeTempDir("/tmp/zr-script-");
        if (root.empty()) {
            root = "/tmp";
        }
        std::filesystem::create_directories(root + "/package");
        std::filesystem::create_directories(root + "/writable");
        auto* files = engine::EngineFileUtils::sharedFileUtils();
        files->setPackageRoot(root + "/package/");
        files->setWritablePath(root + "/writable/");
        AppInformation::resetInstanceForTests();
        AppInformation* info = AppInformation::getInstance();
        // Development layout: scripts resolve to <root>/dev/script/<module path>.lua.
        info->search_file_from_reslib = false;
        info->android_dev_res_path_prefix = root + "/dev/";
        info->catch_lua_error_in_c = false;
        info->enable_lua_error_alert = false;
        host = ScriptHost::create();
        engine::EngineScriptEngineManager::sharedManager()->setScriptEngine(host);
        L = host->getLuaState();
    }

    ~ScriptWorld() {
        // Objects of this test go before the host, so that their handles reach its registries.
        engine::EngineAutoreleasePool::instance()->drain();
        engine::EngineScriptEngineManager::sharedManager()->removeScriptEngine();
        engine::EngineAutoreleasePool::instance()->drain();
        AppInformation::resetInstanceForTests();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    ScriptWorld(const ScriptWorld&) = delete;
    ScriptWorld& operator=(const ScriptWorld&) = delete;

    /// Runs a chunk directly (not through the host), raising nothing; "" on success.
    std::string run(const std::string& code) {
        int top = lua_gettop(L);
        std::string error;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
        }
        lua_settop(L, top);
        return error;
    }

    /// The value of a global expression as text ("nil" for nil).
    std::string eval(const std::string& expression) {
        int top = lua_gettop(L);
        std::string result = "<error>";
        if (luaL_loadstring(L, ("return tostring(" + expression + ")").c_str()) == 0 &&
            lua_pcall(L, 0, 1, 0) == 0) {
            result = lua_tostring(L, -1);
        }
        lua_settop(L, top);
        return result;
    }

    std::string root;
    ScriptHost* host = nullptr;
    lua_State* L = nullptr;
};

/// Runs script case files (the prelude of tests/lua/support first, then each file's
/// test(name, body) cases through runTests) and fails the calling test for each failed case.
inline void runCaseFiles(lua_State* L, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        ASSERT_EQ(luaL_loadfile(L, file.c_str()) || lua_pcall(L, 0, 0, 0), 0)
            << file << ": " << lua_tostring(L, -1);
    }
    lua_getglobal(L, "runTests");
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    lua_getglobal(L, "testResults");
    const int count = static_cast<int>(lua_objlen(L, -1));
    EXPECT_GT(count, 0) << "no cases";
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, -1, i);
        lua_getfield(L, -1, "name");
        lua_getfield(L, -2, "ok");
        lua_getfield(L, -3, "message");
        EXPECT_TRUE(lua_toboolean(L, -2)) << lua_tostring(L, -3) << "\n"
                                          << (lua_isstring(L, -1) ? lua_tostring(L, -1) : "");
        lua_pop(L, 4);
    }
    lua_pop(L, 1);
}

}  // namespace scripttest
