/*
 * Prints progress to standard error, thinning out counted lines.
 */
#include "zrclip/Progress.h"

#include <cstdio>

namespace clip {

void Progress::say(const std::string& line) const {
    if (!quiet_) {
        std::fprintf(stderr, "zrclip: %s\n", line.c_str());
    }
}

void Progress::count(const std::string& what, size_t done, size_t total) const {
    // A total of 250 gives a step of 25; the minimum of 1 avoids dividing by zero.
    size_t step = total / 10 == 0 ? 1 : total / 10;
    if (total >= 20 && (done % step == 0 || done == total)) {
        say(what + " " + std::to_string(done) + "/" + std::to_string(total));
    }
}

}  // namespace clip
