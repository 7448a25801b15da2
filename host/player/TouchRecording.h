#pragma once

#include <cstdio>
#include <string>
#include <vector>

/// Touches and accelerometer readings with the frame they arrived before, as a text file: one
/// touch a line, "FRAME PHASE ID X Y" with PHASE one of began, moved, ended, cancelled and X, Y
/// in surface pixels (y down); one reading a line, "FRAME accel X Y Z TIMESTAMP" with the axes
/// in g and the timestamp in seconds. Lines starting with "#" and blank lines are ignored.
class TouchRecording {
  public:
    enum Phase { kBegan, kMoved, kEnded, kCancelled };
    struct Touch {
        long frame;
        Phase phase;
        int id;
        float x;
        float y;
    };
    struct Reading {
        long frame;
        double x;
        double y;
        double z;
        double timestamp;
    };

    /// Reads a file. False with a message naming the line on bad input.
    bool load(const std::string& path, std::string& error);
    /// The touches of one frame, in file order. Frames must be asked for in increasing order.
    std::vector<Touch> takeFrame(long frame);
    /// The readings of one frame, in file order; the same rule.
    std::vector<Reading> takeReadings(long frame);
    bool hasReadings() const { return !readings_.empty(); }
    /// Touches and readings left for frames after the last one asked for.
    size_t remaining() const { return touches_.size() - next_ + readings_.size() - nextReading_; }

    /// Drops what is left for frames before this one (played to the game before a restart).
    void skipTo(long frame);

    /// Starts writing a file: truncated, or continued (a restarted game's session) when
    /// append is set. False with a message when it cannot be opened.
    bool openForWriting(const std::string& path, std::string& error, bool append = false);
    void write(const Touch& touch);
    void write(const Reading& reading);
    /// Flushes and closes; false when something could not be written.
    bool close();
    ~TouchRecording();

    static const char* phaseName(Phase phase);

  private:
    std::vector<Touch> touches_;
    size_t next_ = 0;
    std::vector<Reading> readings_;
    size_t nextReading_ = 0;
    std::FILE* out_ = nullptr;
    bool writeFailed_ = false;
};
