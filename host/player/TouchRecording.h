#pragma once

#include <cstdio>
#include <string>
#include <vector>

/// Touches and accelerometer readings with the frame they arrived before, as a text file: one
/// touch a line, "FRAME PHASE ID X Y" with PHASE one of began, moved, ended, cancelled and X, Y
/// in surface pixels (y down); one reading a line, "FRAME accel X Y Z TIMESTAMP" with the axes
/// in g and the timestamp in seconds. Lines starting with "#" and blank lines are ignored.
///
/// Keys and dialog answers, one a line:
/// - "FRAME key back" or "FRAME key menu": the device's back or menu key.
/// - "FRAME dialog N" or "FRAME dialog N TEXT": button N (1 = first) of the dialog on top is
///   pressed; an input box is closed with TEXT, the rest of the line after one space, in which
///   "\n" stands for a line break and "\\" for a backslash (without TEXT: the box's own text).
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

    enum Key { kBack, kMenu };
    struct KeyPress {
        long frame;
        Key key;
    };
    struct DialogAnswer {
        long frame;
        int button;  // from 1
        bool hasText;
        std::string text;
    };

    /// Reads a file. False with a message naming the line on bad input.
    bool load(const std::string& path, std::string& error);
    /// The touches of one frame, in file order. Frames must be asked for in increasing order.
    std::vector<Touch> takeFrame(long frame);
    /// The readings of one frame, in file order; the same rule.
    std::vector<Reading> takeReadings(long frame);
    bool hasReadings() const { return !readings_.empty(); }
    std::vector<KeyPress> takeKeys(long frame);
    std::vector<DialogAnswer> takeDialogAnswers(long frame);
    /// Touches, readings, keys and answers left for frames after the last one asked for.
    size_t remaining() const {
        return touches_.size() - next_ + readings_.size() - nextReading_ + keys_.size() - nextKey_ +
               answers_.size() - nextAnswer_;
    }

    /// Drops what is left for frames before this one (played to the game before a restart).
    void skipTo(long frame);

    /// Starts writing a file: truncated, or continued (a restarted game's session) when
    /// append is set. False with a message when it cannot be opened.
    bool openForWriting(const std::string& path, std::string& error, bool append = false);
    void write(const Touch& touch);
    void write(const Reading& reading);
    void write(const KeyPress& key);
    void write(const DialogAnswer& answer);
    /// Flushes and closes; false when something could not be written.
    bool close();
    ~TouchRecording();

    static const char* phaseName(Phase phase);
    static const char* keyName(Key key);

  private:
    std::vector<Touch> touches_;
    size_t next_ = 0;
    std::vector<Reading> readings_;
    size_t nextReading_ = 0;
    std::vector<KeyPress> keys_;
    size_t nextKey_ = 0;
    std::vector<DialogAnswer> answers_;
    size_t nextAnswer_ = 0;
    std::FILE* out_ = nullptr;
    bool writeFailed_ = false;
};
