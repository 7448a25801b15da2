#pragma once

#include <memory>
#include <string>

#include <vector>

#include "DevelopmentSession.h"
#include "DialogOverlay.h"
#include "FingerTouches.h"
#include "KeyTilt.h"
#include "PlayerDialogs.h"
#include "PlayerJavaHost.h"
#include "PlayerOptions.h"
#include "StatsFile.h"
#include "TouchRecording.h"

union SDL_Event;

namespace engine {
class EngineGLView;
}

/// One run of a game: the folders, the host, the boot as the activity does it (renderer
/// initialisation with the surface size, then the launch hook), the frame loop, and the
/// screenshot at the end.
class Player {
  public:
    /// argv is the command line, which a restart after a change of the game runs again.
    Player(const PlayerOptions& options, std::vector<std::string> argv);
    ~Player();

    /// The process exit status: 0 after a clean run, 1 when the game could not be booted or
    /// its main module failed.
    int run();

    /// Asks a running loop to stop after the current frame (signal handlers may call it).
    static void requestStop();

  private:
    bool prepare(std::string& error);
    engine::EngineGLView* makeView();
    void pollWindow(long frame);
    bool toOverlay(const SDL_Event& event, long frame, int windowW, int windowH);
    void deliver(const TouchRecording::Touch& touch);
    void deliver(const TouchRecording::Reading& reading);
    void deliver(const TouchRecording::KeyPress& key);
    void feedTilt(long frame, double timestamp);
    void answerDialogs(long frame);
    bool saveScreenshot(const std::string& path);
    void shutdown();
    void restart(long frame);

    PlayerOptions options_;
    std::string gameDir_;    // ends in "/"
    std::string dataDir_;    // ends in "/"
    PlayerDialogs dialogs_;  // before the host, which refers to it
    std::unique_ptr<PlayerJavaHost> host_;
    TouchRecording replay_;
    TouchRecording record_;
    bool recording_ = false;
    bool mouseDown_ = false;
    KeyTilt tilt_;
    FingerTouches fingers_;
    bool closed_ = false;
    StatsFile statsFile_;
    std::unique_ptr<DialogOverlay> overlay_;  // in a window
    long frame_ = 0;                          // the frame about to be played
    unsigned int unanswerable_ = 0;           // the last dialog --dialog-answer could not answer
    DevelopmentSession dev_;
    Relaunch::Resumed resumed_;
    int swallowedTouch_ = -1;  // the touch that dismissed the error overlay
};
