#include "DevelopmentSession.h"

#include <cstdio>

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

void DevelopmentSession::start(const std::string& gameDir, const std::string& dataDir) {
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
        // The game runs all the same; only the restarts on a change are lost.
        std::string reason;
        watching_ = watcher_.start(gameDir, dataDir, reason);
        if (!watching_) {
            std::fprintf(stderr, "zrplayer: %s: the game will not restart on changes\n",
                         reason.c_str());
        }
    }
}

bool DevelopmentSession::dismissOverlay() {
    if (!overlay_.isShown()) {
        return false;
    }
    overlay_.dismiss();
    return true;
}
