#pragma once

#include <string>
#include <vector>

#include "ErrorOverlay.h"
#include "GameWatcher.h"
#include "PlayerOptions.h"
#include "Relaunch.h"

/// What the player adds to a run for the game's developer: script errors counted (--strict),
/// shown over the game in development mode, their reports to the server switched off on
/// request, and the game folder watched for changes that restart the game.
class DevelopmentSession {
  public:
    DevelopmentSession(const PlayerOptions& options, std::vector<std::string> argv);
    ~DevelopmentSession();
    DevelopmentSession(const DevelopmentSession&) = delete;
    DevelopmentSession& operator=(const DevelopmentSession&) = delete;

    /// Hooks into the script host's error reports and starts watching gameDir, leaving out
    /// dataDir (empty: nothing); both end in "/". A folder that cannot be watched is said on
    /// the terminal and leaves the game running without restarts.
    void start(const std::string& gameDir, const std::string& dataDir);

    /// Script errors reported so far.
    int errorCount() const { return errors_; }
    /// --strict and a script error since the boot: the run must end.
    bool strictStop() const { return options_.strict && errors_ > bootErrors_; }
    /// Marks the end of the boot: errors before it are the boot's (a failed main).
    void bootDone() { bootErrors_ = errors_; }
    bool watching() const { return watching_; }

    /// The overlay, brought up to date before each frame.
    void beforeFrame() { overlay_.update(); }
    ErrorOverlay& overlay() { return overlay_; }
    /// A touch began or a key went down: true when it dismissed the overlay, and so must not
    /// reach the game.
    bool dismissOverlay();

    /// A settled change of the game folder, with the first file that changed.
    bool changed(std::string& file) { return watching_ && watcher_.poll(file); }
    /// Restarts the game (a new player process); returns only when that failed.
    bool restart(long frame, bool hasWindow, int windowX, int windowY, std::string& error) {
        overlay_.detach();
        return relaunch_.exec(frame, hasWindow, windowX, windowY, error);
    }

  private:
    PlayerOptions options_;
    ErrorOverlay overlay_;
    GameWatcher watcher_;
    Relaunch relaunch_;
    bool watching_ = false;
    int errors_ = 0;
    int bootErrors_ = 0;
};
