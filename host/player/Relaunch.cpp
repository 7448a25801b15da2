/*
 * Carries the frame and window position across a restart in two environment variables. exec() sets
 * them and replaces the process image, so on success it does not return. The new process calls
 * takeResumed(), which checks the values and removes the variables.
 */
#include "Relaunch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char kFrameVar[] = "ZRPLAYER_RESUME_FRAME";
const char kWindowVar[] = "ZRPLAYER_RESUME_WINDOW";
}  // namespace

bool Relaunch::exec(long frame, bool hasWindow, int windowX, int windowY,
                    std::string& error) const {
    if (argv_.empty()) {
        error = "no command line to restart with";
        return false;
    }
    ::setenv(kFrameVar, std::to_string(frame).c_str(), 1);
    if (hasWindow) {
        ::setenv(kWindowVar, (std::to_string(windowX) + "," + std::to_string(windowY)).c_str(), 1);
    }
    // These pointers borrow the strings of argv_, and execv needs a null pointer at the end.
    std::vector<char*> args;
    for (const std::string& arg : argv_) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    // Output still in stdio buffers would be lost when the process image is replaced.
    std::fflush(nullptr);
    // The player's own file, wherever it was started from; a player rebuilt meanwhile is the
    // new file at that path. /proc/self/exe itself is the fallback (the process would then
    // be named "exe").
    char self[4096];
    // readlink does not end the text with a zero, so the length it returns is used.
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string path(self, static_cast<size_t>(length));
        // Linux adds this suffix when the running file was removed or replaced: "/opt/p (deleted)"
        // becomes "/opt/p".
        const std::string deleted = " (deleted)";
        if (path.size() > deleted.size() &&
            path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
            path.resize(path.size() - deleted.size());
        }
        ::execv(path.c_str(), args.data());
    }
    ::execv("/proc/self/exe", args.data());
    error = std::string("cannot restart: ") + std::strerror(errno);
    ::unsetenv(kFrameVar);
    ::unsetenv(kWindowVar);
    return false;
}

Relaunch::Resumed Relaunch::takeResumed() {
    Resumed r;
    const char* frame = std::getenv(kFrameVar);
    if (frame != nullptr) {
        char* end = nullptr;
        long value = std::strtol(frame, &end, 10);
        // "120" is taken; "", "12x" and "-1" leave resumed false, and then the window is ignored
        // too.
        if (*frame != '\0' && *end == '\0' && value >= 0) {
            r.resumed = true;
            r.frame = value;
        }
    }
    const char* window = std::getenv(kWindowVar);
    if (r.resumed && window != nullptr &&
        std::sscanf(window, "%d,%d", &r.windowX, &r.windowY) == 2) {
        r.hasWindow = true;
    }
    // Not for the game's own child processes.
    ::unsetenv(kFrameVar);
    ::unsetenv(kWindowVar);
    return r;
}
