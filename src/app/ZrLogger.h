#pragma once

/// A log sink with a level threshold: lines below the level are dropped by the sink.
///
/// Levels: 1 debug, 2 info, 3 warning, 4 error (any other number is shown as an error).
class ZrLogger {
  public:
    ZrLogger() = default;
    virtual ~ZrLogger() = default;
    ZrLogger(const ZrLogger&) = delete;
    ZrLogger& operator=(const ZrLogger&) = delete;

    /// Writes one line at the given level.
    virtual void emit(int level, const char* text) = 0;
    void setLevel(int newLevel) { level = newLevel; }

    int level = 1;
};
