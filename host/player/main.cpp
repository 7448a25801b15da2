// zrplayer: runs a game on the desktop, headless or in a window, the way the phone does.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Player.h"
#include "PlayerOptions.h"
#include "net/CommunicationManager.h"

namespace {
void onSignal(int) {
    Player::requestStop();
}

int runPlayer(const PlayerOptions& options) {
    Player player(options);
    return player.run();
}
}  // namespace

int main(int argc, char** argv) {
    PlayerOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "zrplayer: %s\n\n%s", error.c_str(), PlayerOptions::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(PlayerOptions::usage(), stdout);
        return 0;
    }
    // Interrupting a run ends it like closing the window: paused, with its files written.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    int status = runPlayer(options);
    // A script error's report may still be on its way: the workers stop here, before the
    // statics they use are torn down.
    CommunicationManager::shutdown();
    return status;
}
