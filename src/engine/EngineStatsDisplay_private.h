#pragma once

#include <chrono>
#include <string>

#include "engine/EngineFrameStats.h"
#include "engine/EngineGeometry.h"

namespace engine {

class EngineLabelTTF;
class EngineLayerColor;

/// The frame statistics in the lower left corner of the window: a label on a dark plate,
/// drawn by the director after everything else. The text is rendered again at most four times
/// a second, so that it can be read and costs little.
class EngineStatsDisplay {
  public:
    EngineStatsDisplay() = default;
    ~EngineStatsDisplay();
    EngineStatsDisplay(const EngineStatsDisplay&) = delete;
    EngineStatsDisplay& operator=(const EngineStatsDisplay&) = delete;

    /// Draws the statistics of the frame in the current projection (points).
    void draw(const EngineFrameStats& stats);

    /// The text shown for the statistics.
    static std::string text(const EngineFrameStats& stats);

  private:
    bool ensureNodes();

    EngineLabelTTF* label_ = nullptr;    // retained
    EngineLayerColor* plate_ = nullptr;  // retained
    bool failed_ = false;                // no font: logged once, nothing drawn
    std::string shown_;
    bool shownWithoutRate_ = false;
    std::chrono::steady_clock::time_point rendered_;
};

}  // namespace engine
