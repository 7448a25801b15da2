/*
 * Turns the command line into a checked PlayerOptions and holds the help text. parse() walks the
 * arguments once, left to right: flags set a field, options with a value pull in the next
 * argument, and a plain word becomes the game folder. The small parsers above it write their
 * outputs only on success, so a value they reject leaves the field as it was. Rules that join
 * several options are checked after the loop, where the order of the arguments no longer matters.
 * The first failure ends parsing with a message, and fields set before it keep their new values.
 */
#include "PlayerOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Succeeds only if strtol consumes the whole text: "12" gives 12, while "12a" leaves end at the
// 'a' and fails. Negative numbers pass, so each caller checks its own range.
bool parseLong(const char* text, long& out) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    // strtol reports overflow through errno and does not clear it on success, so an error left by
    // an earlier call would otherwise reject a good number.
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0') {
        return false;
    }
    out = value;
    return true;
}

// Splits at the first 'x': "480x800" gives 480 and 800, while "480x800x2" fails because "800x2" is
// not a number.
bool parseSize(const char* text, int& width, int& height) {
    const char* x = text != nullptr ? std::strchr(text, 'x') : nullptr;
    if (x == nullptr) {
        return false;
    }
    long w = 0;
    long h = 0;
    // The temporary string lives until the whole condition has been evaluated, so its c_str()
    // stays valid during the call. The limits of 1 to 16384 also keep the casts to int below
    // exact.
    if (!parseLong(std::string(text, x).c_str(), w) || !parseLong(x + 1, h) || w <= 0 || h <= 0 ||
        w > 16384 || h > 16384) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "N" or "N:TEXT", N from 1.
bool parseDialogAnswer(const char* text, int& button, std::string& entered, bool& hasText) {
    std::string all = text;
    size_t colon = all.find(':');
    long n = 0;
    // Without a colon find returns npos and substr(0, npos) is the whole text, so "2" and "2:Bob"
    // both give button 2.
    if (!parseLong(all.substr(0, colon).c_str(), n) || n < 1 || n > 1000) {
        return false;
    }
    button = static_cast<int>(n);
    // The colon itself, not the text after it, sets hasText: "2:" asks for an empty text, while
    // "2" gives none. Only the first colon splits, so "1:a:b" enters "a:b".
    hasText = colon != std::string::npos;
    entered = hasText ? all.substr(colon + 1) : std::string();
    return true;
}

bool parseLogLevel(const char* text, int& level) {
    // Names must match exactly, in lower case. Numbers rise with severity, and "warn" and
    // "warning" share level 3.
    static const struct {
        const char* name;
        int level;
    } kLevels[] = {{"debug", 1}, {"info", 2}, {"warn", 3}, {"warning", 3}, {"error", 4}};
    for (const auto& entry : kLevels) {
        if (std::strcmp(text, entry.name) == 0) {
            level = entry.level;
            return true;
        }
    }
    return false;
}

}  // namespace

// The defaults quoted in this text, such as 480x800 and info, repeat the member initialisers of
// PlayerOptions and have to change together with them.
const char* PlayerOptions::usage() {
    return "usage: zrplayer [options] GAME_DIR\n"
           "       zrplayer --new DIR\n"
           "\n"
           "Runs a game: a package made by zrpack (release mode), or with --dev a source\n"
           "folder (development mode: scripts under script/, assets by their names).\n"
           "\n"
           "Game:\n"
           "  --dev             run a source folder in development mode\n"
           "  --data DIR        the game's writable folder (default: NAME, or NAME-dev\n"
           "                    with --dev, under $XDG_DATA_HOME/zrplayer or\n"
           "                    ~/.local/share/zrplayer)\n"
           "  --new DIR         write a small playable game into DIR (new or empty) and stop\n"
           "\n"
           "Surface and frames:\n"
           "  --headless        draw off screen, without a window\n"
           "  --size WxH        surface size in pixels (default 480x800)\n"
           "  --frames N        stop after N frames\n"
           "  --fixed-dt S      advance every frame by S seconds (default headless: 1/30)\n"
           "  --screenshot F    write the last frame to the PNG file F\n"
           "  --batch           draw runs of sprites that share a texture as one GL call\n"
           "                    (sprite batching; edges may differ by a colour level)\n"
           "\n"
           "Input:\n"
           "  --record F        write every touch and accelerometer reading, with its frame\n"
           "                    number, to F\n"
           "  --replay F        play the touches and readings of F at their frames\n"
           "  --stats           show the frame statistics (frames per second, update and\n"
           "                    draw time, draw calls, nodes, texture memory) in the corner\n"
           "  --stats-file F    write one line per frame to F: frame, update ms, draw ms,\n"
           "                    nodes, draw calls\n"
           "  --dialog-answer N[:TEXT]\n"
           "                    press button N (1 = first) of every alert and input box as it\n"
           "                    opens; an input box is closed with TEXT (default: its text)\n"
           "\n"
           "Development (script errors, logs, reloading):\n"
           "  --strict          end the run at the first script error (exit status 3)\n"
           "  --log-level L     debug, info, warn or error: the least level of the log lines\n"
           "                    shown (default info)\n"
           "  --no-error-report do not post script errors to the build configuration's\n"
           "                    report address (error_submit_url; none is posted when it\n"
           "                    is empty)\n"
           "  --no-watch        with --dev, do not restart the game when a file of its\n"
           "                    folder changes\n"
           "\n"
           "Other:\n"
           "  --help            show this text\n"
           "  --version         show the player's version and the build it was made with\n"
           "\n"
           "In a window the mouse is the finger, typed text goes to the attached text field,\n"
           "Escape is the back key, Menu or F2 the menu key, and the arrow keys tilt the\n"
           "device (accelerometer); dialogs are drawn over the game and sound plays.\n"
           "With --dev a script error shows over the game until a tap or a key dismisses it.\n"
           "Exit status: 0 after a clean run, 1 when the boot or require 'main' failed (or a\n"
           "file could not be read or written), 2 for bad usage, 3 for a script error under\n"
           "--strict.\n";
}

bool PlayerOptions::parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Holds i by reference, so taking a value also moves the loop past it and it is not read
        // again as an option. The next argument is taken as it stands, even with a leading dash:
        // "--frames -5" gets as far as the range check and fails there.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--dev") {
            dev = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--data") {
            if (!value(v)) {
                return false;
            }
            dataDir = v;
        } else if (arg == "--size") {
            if (!value(v)) {
                return false;
            }
            if (!parseSize(v, width, height)) {
                error = std::string("--size wants WIDTHxHEIGHT in pixels, not ") + v;
                return false;
            }
        } else if (arg == "--frames") {
            if (!value(v)) {
                return false;
            }
            // 0 is a valid count. The default of -1, meaning no limit, cannot be typed, because
            // negative counts are refused.
            if (!parseLong(v, frames) || frames < 0) {
                error = std::string("--frames wants a count, not ") + v;
                return false;
            }
        } else if (arg == "--fixed-dt") {
            if (!value(v)) {
                return false;
            }
            char* end = nullptr;
            fixedDt = std::strtod(v, &end);
            // strtod raises no complaint about an empty string, whose end is already the
            // terminator, and it parses "nan" and "inf", so these are ruled out separately. 0 is
            // allowed; the negative default remains the mark of an option that was not given.
            if (*v == '\0' || *end != '\0' || !std::isfinite(fixedDt) || fixedDt < 0 ||
                fixedDt > 10) {
                error = std::string("--fixed-dt wants seconds between 0 and 10, not ") + v;
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!value(v)) {
                return false;
            }
            screenshot = v;
        } else if (arg == "--record") {
            if (!value(v)) {
                return false;
            }
            record = v;
        } else if (arg == "--replay") {
            if (!value(v)) {
                return false;
            }
            replay = v;
        } else if (arg == "--batch") {
            batch = true;
        } else if (arg == "--stats") {
            stats = true;
        } else if (arg == "--stats-file") {
            if (!value(v)) {
                return false;
            }
            statsFile = v;
        } else if (arg == "--dialog-answer") {
            if (!value(v)) {
                return false;
            }
            if (!parseDialogAnswer(v, dialogAnswer, dialogText, hasDialogText)) {
                error = std::string(
                            "--dialog-answer wants a button number from 1, optionally "
                            "followed by :TEXT for input boxes, not ") +
                        v;
                return false;
            }
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--strict") {
            strict = true;
        } else if (arg == "--no-error-report") {
            errorReport = false;
        } else if (arg == "--no-watch") {
            watch = false;
        } else if (arg == "--log-level") {
            if (!value(v)) {
                return false;
            }
            if (!parseLogLevel(v, logLevel)) {
                error = std::string("--log-level wants debug, info, warn or error, not ") + v;
                return false;
            }
        } else if (arg == "--new") {
            if (!value(v)) {
                return false;
            }
            newGameDir = v;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Reached once every known option has failed to match. A lone "-" is too short for
            // this branch and is taken as a folder name below.
            error = "unknown option " + arg;
            return false;
        } else if (gameDir.empty()) {
            gameDir = arg;
        } else {
            error = "one game folder only (" + gameDir + ", then " + arg + ")";
            return false;
        }
    }
    // Tested after the loop so that "--new A B" and "B --new A" are refused alike.
    if (!newGameDir.empty() && !gameDir.empty()) {
        error = "--new writes a game and runs none: " + gameDir + " is one folder too many";
        return false;
    }
    // --help and --version need no folder, but they do not cut parsing short: "--help --bogus"
    // still fails on the unknown option.
    if (!help && !version && newGameDir.empty() && gameDir.empty()) {
        error = "no game folder given";
        return false;
    }
    // Both names are empty when neither option is given, and so equal; the first test keeps that
    // case from being refused. The names are compared as typed.
    if (!record.empty() && record == replay) {
        error = "--record and --replay name the same file";
        return false;
    }
    return true;
}
