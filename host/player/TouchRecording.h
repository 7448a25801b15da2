#pragma once

#include <cstdio>
#include <string>
#include <vector>

/// Touches with the frame they arrived before, as a text file: one touch a line,
/// "FRAME PHASE ID X Y" with PHASE one of began, moved, ended, cancelled and X, Y in surface
/// pixels (y down). Lines starting with "#" and blank lines are ignored.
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

    /// Reads a file. False with a message naming the line on bad input.
    bool load(const std::string& path, std::string& error);
    /// The touches of one frame, in file order. Frames must be asked for in increasing order.
    std::vector<Touch> takeFrame(long frame);
    /// Touches left for frames after the last one asked for.
    size_t remaining() const { return touches_.size() - next_; }

    /// Starts writing a file (truncated). False with a message when it cannot be opened.
    bool openForWriting(const std::string& path, std::string& error);
    void write(const Touch& touch);
    /// Flushes and closes; false when something could not be written.
    bool close();
    ~TouchRecording();

    static const char* phaseName(Phase phase);

  private:
    std::vector<Touch> touches_;
    size_t next_ = 0;
    std::FILE* out_ = nullptr;
    bool writeFailed_ = false;
};
