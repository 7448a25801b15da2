#pragma once

// Shared fixture of the boot tests: a fresh package and writable folder, the desktop Java host
// with a known device id and storage folder, and the renderer initialisation on a headless
// surface. Each test case runs in a process of its own, so the boot's singletons are new.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppInformation.h"
#include "app/DevModeSettings.h"
#include "app/ZrDesktopJavaHost.h"
#include "boot/GameApplication.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineMessageBox.h"
#include "script/LuaErrorReport.h"
#include "script/ScriptHost.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace boottest {

using zrtest::writeFile;

inline bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/// A main module that marks that it ran and keeps what a button hands it.
inline const char* kRecordingMain =
    "bootMainRuns = (bootMainRuns or 0) + 1\n"
    "function bootMainRunCount() return bootMainRuns end\n";

class BootTest : public ::testing::Test {
  protected:
    void SetUp() override {
        package = root + "/package/";
        data = root + "/data/";
        storage = root + "/sdcard";
        std::filesystem::create_directories(package);
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(storage);
        engine::EngineFileUtils* files = engine::EngineFileUtils::sharedFileUtils();
        files->setPackageRoot(package);
        files->setWritablePath(data);
        engine::EngineMessageBox::setHandler(
            [this](const std::string& text, const std::string& title) {
                messages.emplace_back(text, title);
            });
        host = std::make_unique<ZrDesktopJavaHost>(storage);
        host->setEcho(false);
        host->setDeviceId("device-under-test");
        ZrJavaHost::setInstance(host.get());
        // Script errors are reported here rather than posted to the error server.
        LuaErrorReport::setPoster(
            [this](const std::string&, const std::vector<std::pair<std::string, std::string>>& f) {
                for (const auto& field : f) {
                    if (field.first == "error_message") {
                        reports.push_back(field.second);
                    }
                }
            });
        GameApplication::HostValues values;
        values.devResourcePath = package;
        GameApplication::setHostValues(values);
    }

    void TearDown() override {
        ZrJavaHost::setInstance(nullptr);
        LuaErrorReport::setPoster(nullptr);
        engine::EngineMessageBox::setHandler(nullptr);
    }

    /// A source folder whose main module is the given text, forced into development mode.
    void devGame(const std::string& main = kRecordingMain) {
        writeFile(package + "script/main.lua", main);
        std::string error;
        ASSERT_TRUE(DevModeSettings::force(data, &error)) << error;
    }

    /// The renderer initialisation on a headless surface, as the host calls it.
    bool boot(int width = 480, int height = 800) {
        return GameApplication::initRenderer(width, height, [width, height] {
            return engine::EngineHeadlessGLView::create(width, height);
        });
    }

    /// How often the main module ran (0 when it never did).
    static int mainRuns() {
        ScriptHost* script = ScriptHost::registeredHost();
        return script != nullptr ? script->executeGlobalFunction("bootMainRunCount") : 0;
    }

    /// The names of the host calls, in order.
    std::vector<std::string> callNames() const {
        std::vector<std::string> names;
        for (const auto& call : host->calls()) {
            names.push_back(call.name);
        }
        return names;
    }

    zrtest::ScratchDir scratch{zrtest::ScratchDir::inBinaryDir("boottest")};
    const std::string root = scratch.path();
    std::string package;
    std::string data;
    std::string storage;
    std::unique_ptr<ZrDesktopJavaHost> host;
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<std::string> reports;
};

}  // namespace boottest
