#pragma once

#include <string>

/// What the host's native calls do, apart from converting their arguments: the JNI natives and
/// the desktop player both come through here. GL thread only.
class HostEntryPoints {
  public:
    /// Where the package's files are and where the game may write. The settings store fixes
    /// its paths when it is first built, which another native may do earlier: it takes these.
    static void setPaths(const std::string& packageRoot, const std::string& writablePath);
    /// On: the engine's message boxes (the settings store's, the resource resolver's) become
    /// the installed Java host's alert(title, text), a dialog on the device and a line on the
    /// player's terminal; the host is looked up for each box. Off: the engine logs them again.
    static void showMessageBoxesThroughHost(bool on);
    /// Calls the script function held under the handle with no arguments.
    static void executeFunctionByHandler(int handler);
    /// Calls it with one text argument (an entered input, a button's text).
    static void executeFunctionByHandlerWithString(int handler, const std::string& text);
    static void executeGlobalFunction(const std::string& name);
    static void executeGlobalFunctionWithString(const std::string& name, const std::string& text);
    /// The director drops its cached data (textures, sprite frames and the like).
    static void purgeCacheData();
    /// The connectivity listener's status: "wifi" and "mobile", compared exactly; anything
    /// else means no network.
    static void updateNetworkStatus(const std::string& status);
    /// The network type code for a status text (APP_NETWORK_*).
    static int networkTypeForStatus(const std::string& status);

    /// The activity paused: the application's background hook.
    static void pause();
    /// The activity resumed: the application's foreground hook.
    static void resume();
    /// The back key; true when something in the game took it (the host leaves otherwise).
    static bool backKey();
    /// The menu key; true when something in the game took it.
    static bool menuKey();

  private:
    HostEntryPoints() = delete;
};
