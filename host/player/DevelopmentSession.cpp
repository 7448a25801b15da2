#include "DevelopmentSession.h"

#include "app/AppInformation.h"
#include "app/BuildConfig.h"
#include "script/LuaErrorReport.h"

DevelopmentSession::DevelopmentSession(const PlayerOptions& options, std::vector<std::string> argv)
    : options_(options), relaunch_(std::move(argv)) {}

DevelopmentSession::~DevelopmentSession() {
    LuaErrorReport::setObserver({});
    LuaErrorReport::setPoster({});
    overlay_.detach();
}

bool DevelopmentSession::start(const std::string& gameDir, const std::string& dataDir,
                               std::string& error) {
    LuaErrorReport::setObserver([this](const std::string& function, int, const std::string& text) {
        ++errors_;
        if (options_.dev) {
            overlay_.report(function, text);
        }
    });
    // A report goes out only where the build names an address for it: a build without one
    // has no server to tell.
    if (!options_.errorReport || BuildConfig::shared().get("error_submit_url").empty()) {
        LuaErrorReport::setPoster([](const std::string&, const auto&) {});
    }
    if (options_.dev && options_.watch) {
        if (!watcher_.start(gameDir, dataDir, error)) {
            return false;
        }
        watching_ = true;
    }
    return true;
}

bool DevelopmentSession::dismissOverlay() {
    if (!overlay_.isShown()) {
        return false;
    }
    overlay_.dismiss();
    return true;
}
