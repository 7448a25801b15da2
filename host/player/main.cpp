// zrplayer: runs a game on the desktop, headless or in a window, the way the phone does.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "NewGame.h"
#include "Player.h"
#include "PlayerOptions.h"
#include "app/BuildConfig.h"
#include "net/CommunicationManager.h"

namespace {
void onSignal(int) {
    Player::requestStop();
}

int runPlayer(const PlayerOptions& options, int argc, char** argv) {
    Player player(options, std::vector<std::string>(argv, argv + argc));
    return player.run();
}
}  // namespace

int main(int argc, char** argv) {
    // Line by line even into a file or a pipe, so that the game's prints and the log lines of
    // stderr keep their order.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    PlayerOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        // The mistake stays in view: the options are one --help away.
        std::fprintf(stderr, "zrplayer: %s\nRun zrplayer --help for the options.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(PlayerOptions::usage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("zrplayer %s (build configuration: %s %s, build %s)\n", ZR_VERSION,
                    BuildConfig::shared().get("app_build_id").c_str(),
                    BuildConfig::shared().get("APP_VERSION_TEXT").c_str(),
                    BuildConfig::shared().get("APP_BUILD_NUM").c_str());
        return 0;
    }
    if (!options.newGameDir.empty()) {
        std::string error;
        if (!NewGame::write(options.newGameDir, error)) {
            std::fprintf(stderr, "zrplayer: %s\n", error.c_str());
            return 1;
        }
        std::printf("zrplayer: a new game is in %s; play it with: zrplayer --dev %s\n",
                    options.newGameDir.c_str(), options.newGameDir.c_str());
        return 0;
    }
    // Interrupting a run ends it like closing the window: paused, with its files written.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    int status = runPlayer(options, argc, argv);
    // A script error's report may still be on its way: the workers stop here, before the
    // statics they use are torn down.
    CommunicationManager::shutdown();
    return status;
}
