#pragma once

#include <string>
#include <vector>

/// Restarts the player as a fresh process with the same command line, for a game whose files
/// changed: the core's singletons (script host, settings, registries, network workers) live
/// until the process ends, so a new process is the one clean second boot.
///
/// What the restarted player needs of the one before travels in its environment: the frame
/// the session was at (frame numbers, --frames, the recording and the replay go on from
/// there) and where the window stood.
class Relaunch {
  public:
    explicit Relaunch(std::vector<std::string> argv) : argv_(std::move(argv)) {}

    /// Replaces the process; returns only when that failed, with the reason.
    bool exec(long frame, bool hasWindow, int windowX, int windowY, std::string& error) const;

    /// What the player before this one left, read (and cleared) once at start.
    struct Resumed {
        bool resumed = false;
        long frame = 0;
        bool hasWindow = false;
        int windowX = 0;
        int windowY = 0;
    };
    static Resumed takeResumed();

  private:
    std::vector<std::string> argv_;
};
