#pragma once

#include <cstdio>
#include <string>

namespace engine {
struct EngineFrameStats;
}

/// The --stats-file profile: one line per frame, "FRAME UPDATE_MS DRAW_MS NODES DRAW_CALLS",
/// after a header line starting with "#". FRAME counts from 0 as in the touch recording; times
/// have three decimals.
class StatsFile {
  public:
    StatsFile() = default;
    ~StatsFile();
    StatsFile(const StatsFile&) = delete;
    StatsFile& operator=(const StatsFile&) = delete;

    /// Starts the file (truncated). False with a message when it cannot be opened.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return out_ != nullptr; }
    void write(long frame, const engine::EngineFrameStats& stats);
    /// Flushes and closes; false when something could not be written.
    bool close();

  private:
    std::FILE* out_ = nullptr;
    bool failed_ = false;
};
