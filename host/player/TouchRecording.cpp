#include "TouchRecording.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

const char* TouchRecording::phaseName(Phase phase) {
    switch (phase) {
        case kBegan:
            return "began";
        case kMoved:
            return "moved";
        case kEnded:
            return "ended";
        default:
            return "cancelled";
    }
}

bool TouchRecording::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    touches_.clear();
    next_ = 0;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        std::istringstream fields(line);
        Touch t{};
        std::string phase;
        std::string extra;
        if (!(fields >> t.frame >> phase >> t.id >> t.x >> t.y) || (fields >> extra) ||
            t.frame < 0 || !std::isfinite(t.x) || !std::isfinite(t.y)) {
            error = path + ":" + std::to_string(number) + ": expected FRAME PHASE ID X Y";
            return false;
        }
        if (phase == "began") {
            t.phase = kBegan;
        } else if (phase == "moved") {
            t.phase = kMoved;
        } else if (phase == "ended") {
            t.phase = kEnded;
        } else if (phase == "cancelled") {
            t.phase = kCancelled;
        } else {
            error = path + ":" + std::to_string(number) + ": unknown phase " + phase;
            return false;
        }
        touches_.push_back(t);
    }
    // Hand-written files need not be in order; touches of one frame keep theirs.
    std::stable_sort(touches_.begin(), touches_.end(),
                     [](const Touch& a, const Touch& b) { return a.frame < b.frame; });
    return true;
}

std::vector<TouchRecording::Touch> TouchRecording::takeFrame(long frame) {
    std::vector<Touch> out;
    while (next_ < touches_.size() && touches_[next_].frame <= frame) {
        out.push_back(touches_[next_]);
        ++next_;
    }
    return out;
}

bool TouchRecording::openForWriting(const std::string& path, std::string& error) {
    close();
    out_ = std::fopen(path.c_str(), "w");
    if (out_ == nullptr) {
        error = path + ": cannot be written";
        return false;
    }
    writeFailed_ = false;
    if (std::fputs("# zrplayer touches: FRAME PHASE ID X Y (surface pixels, y down)\n", out_) < 0) {
        writeFailed_ = true;
    }
    return true;
}

void TouchRecording::write(const Touch& t) {
    if (out_ == nullptr) {
        return;
    }
    // %.9g keeps every float exactly, so a replay delivers the very same coordinates.
    if (std::fprintf(out_, "%ld %s %d %.9g %.9g\n", t.frame, phaseName(t.phase), t.id,
                     static_cast<double>(t.x), static_cast<double>(t.y)) < 0) {
        writeFailed_ = true;
    }
}

bool TouchRecording::close() {
    if (out_ == nullptr) {
        return !writeFailed_;
    }
    bool ok = std::fflush(out_) == 0 && !writeFailed_;
    ok = std::fclose(out_) == 0 && ok;
    out_ = nullptr;
    return ok;
}

TouchRecording::~TouchRecording() {
    close();
}
