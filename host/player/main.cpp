// zrplayer: runs a game on the desktop, headless or in a window, the way the phone does.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Player.h"
#include "PlayerOptions.h"

// Present when the sanitizers' leak checker is linked in.
extern "C" void __lsan_do_leak_check(void) __attribute__((weak));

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
    // The HTTP workers run until the process ends, and a script error's report may still be
    // on its way: the process ends here rather than tearing down statics under them.
    std::fflush(nullptr);
    if (__lsan_do_leak_check != nullptr) {
        __lsan_do_leak_check();
    }
    std::_Exit(status);
}
