#pragma once

#include <string>

/// The command line of zrplayer.
struct PlayerOptions {
    std::string gameDir;
    std::string dataDir;  // empty: the per-game folder under the user's data directory
    bool dev = false;
    bool headless = false;
    int width = 480;
    int height = 800;
    long frames = -1;     // -1: until the window closes (or the process is interrupted)
    double fixedDt = -1;  // -1: real time in a window, the frame interval headless
    std::string screenshot;
    std::string record;
    std::string replay;
    bool help = false;
    bool version = false;

    // Development: what a script error does, what is logged, what is watched.
    bool strict = false;      // the first runtime script error ends the run (status 3)
    int logLevel = 2;         // the terminal shows log lines of this level and above (1 debug)
    bool errorReport = true;  // post script errors to the configuration's report address
    bool watch = true;        // with --dev: restart the game when its folder changes
    std::string newGameDir;   // --new DIR: write a starting game there and stop

    // Frame statistics, dialogs.
    bool stats = false;      // draw them in the corner
    bool batch = false;      // the director's sprite batching
    std::string statsFile;   // one line per frame
    int dialogAnswer = 0;    // press this button (1 = first) of every dialog; 0: leave them
    std::string dialogText;  // the text an answered input box is closed with
    bool hasDialogText = false;

    /// Fills the options from argv. False with a message for the user on bad input.
    bool parse(int argc, char** argv, std::string& error);
    static const char* usage();
};
