/*
 * Writes frame statistics as text lines and keeps a failed write in failed_, so the caller can
 * write frame after frame unchecked and learn the outcome from close().
 */
#include "StatsFile.h"

#include <cerrno>
#include <cstring>

#include "engine/EngineFrameStats.h"

StatsFile::~StatsFile() {
    close();
}

bool StatsFile::open(const std::string& path, std::string& error) {
    close();
    out_ = std::fopen(path.c_str(), "w");
    if (out_ == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    failed_ = std::fputs("# frame update_ms draw_ms nodes draw_calls\n", out_) < 0;
    return true;
}

void StatsFile::write(long frame, const engine::EngineFrameStats& stats) {
    if (out_ == nullptr) {
        return;
    }
    if (std::fprintf(out_, "%ld %.3f %.3f %u %u\n", frame, stats.updateMs, stats.drawMs,
                     stats.nodes, stats.drawCalls) < 0) {
        failed_ = true;
    }
}

bool StatsFile::close() {
    if (out_ == nullptr) {
        return !failed_;
    }
    // fclose comes first so that it runs even after an earlier failure; it also reports errors in
    // flushing the last buffered lines.
    bool ok = std::fclose(out_) == 0 && !failed_;
    out_ = nullptr;
    failed_ = !ok;
    return ok;
}
