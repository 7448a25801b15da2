/*
 * Reads and writes recordings of touches, accelerometer readings, keys and dialog answers as text
 * lines. load() parses a file into four lists and sorts them by frame; the take functions then
 * hand out entries through one cursor per list, which only moves forward. The writing side is
 * separate: openForWriting() starts a stream, the write() overloads add lines and do nothing
 * without a stream, and close() reports whether an earlier write failed.
 */
#include "TouchRecording.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

const char* TouchRecording::keyName(Key key) {
    return key == kMenu ? "menu" : "back";
}

namespace {

// Dialog texts stay on one line: a line break is written as \n, a backslash as \\.
std::string escapeText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Reverses escapeText(): the four characters a, \, n, b become a, a line break, b. On false, out
// holds only the part read so far.
bool unescapeText(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps to the character after the backslash; a backslash at the end of the text or before
        // another character is refused.
        if (++i >= text.size() || (text[i] != 'n' && text[i] != '\\')) {
            return false;
        }
        out += text[i] == 'n' ? '\n' : '\\';
    }
    return true;
}

// The stable order of a frame's entries is their file order; hand-written files need not be
// sorted by frame.
template <typename Entry>
void sortByFrame(std::vector<Entry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
}

// Returns the entries from the cursor up to and including the given frame, and moves the cursor
// past them. It relies on the list being sorted. With entries at frames 2, 2 and 5, asking for 3
// gives the first two, 4 gives none and 5 gives the last. Entries of a frame that was not asked
// for come with the next later one.
template <typename Entry>
std::vector<Entry> take(const std::vector<Entry>& entries, size_t& next, long frame) {
    std::vector<Entry> out;
    while (next < entries.size() && entries[next].frame <= frame) {
        out.push_back(entries[next]);
        ++next;
    }
    return out;
}

// Compares with phaseName(), so the reader and the writer share one spelling. phase is left alone
// when no name fits.
bool parsePhase(const std::string& word, TouchRecording::Phase& phase) {
    static const TouchRecording::Phase phases[] = {TouchRecording::kBegan, TouchRecording::kMoved,
                                                   TouchRecording::kEnded,
                                                   TouchRecording::kCancelled};
    for (TouchRecording::Phase p : phases) {
        if (word == TouchRecording::phaseName(p)) {
            phase = p;
            return true;
        }
    }
    return false;
}

// The shortest text that reads back as the very same double, so that a replay delivers the
// recorded values and a hand-written 0.1 stays 0.1.
std::string exactText(double value) {
    char text[32];
    // 17 significant digits are enough for any IEEE double, so the loop ends with an exact text at
    // the latest there. 0.1 is done at 15 digits, while the sum 0.1 + 0.2 needs all 17 and gives
    // 0.30000000000000004.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

}  // namespace

// A file that cannot be opened leaves the earlier recording as it was. A bad line stops the
// reading with the lists partly filled and not yet sorted, so the entries are for use only after
// true.
bool TouchRecording::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    touches_.clear();
    next_ = 0;
    readings_.clear();
    nextReading_ = 0;
    keys_.clear();
    nextKey_ = 0;
    answers_.clear();
    nextAnswer_ = 0;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Counting \r as blank lets empty lines of a file with Windows line ends be skipped.
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        const std::string where = path + ":" + std::to_string(number) + ": ";
        std::istringstream fields(line);
        long frame = 0;
        std::string kind;
        std::string extra;
        if (!(fields >> frame >> kind) || frame < 0) {
            error = where + "expected FRAME PHASE ID X Y or FRAME accel X Y Z TIMESTAMP";
            return false;
        }
        if (kind == "accel") {
            Reading r{frame, 0, 0, 0, 0};
            // Reading one more word must fail: if it succeeds, the line has something after the
            // timestamp.
            if (!(fields >> r.x >> r.y >> r.z >> r.timestamp) || (fields >> extra) ||
                !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z) ||
                !std::isfinite(r.timestamp)) {
                error = where + "expected FRAME accel X Y Z TIMESTAMP (finite numbers)";
                return false;
            }
            readings_.push_back(r);
            continue;
        }
        if (kind == "key") {
            std::string name;
            KeyPress k{frame, kBack};
            if (!(fields >> name) || (fields >> extra) || (name != "back" && name != "menu")) {
                error = where + "expected FRAME key back or FRAME key menu";
                return false;
            }
            k.key = name == "menu" ? kMenu : kBack;
            keys_.push_back(k);
            continue;
        }
        if (kind == "dialog") {
            DialogAnswer a{frame, 0, false, ""};
            std::string rest;
            if (!(fields >> a.button) || a.button < 1) {
                error = where + "expected FRAME dialog N [TEXT] with N from 1";
                return false;
            }
            // Takes the rest of the line with its leading space, since spaces belong to the text.
            // Unlike >>, getline keeps a \r from a Windows line end, so it is removed by hand.
            std::getline(fields, rest);
            if (!rest.empty() && rest.back() == '\r') {
                rest.pop_back();
            }
            if (!rest.empty()) {
                // The first space is only the separator: "5 dialog 1 hi" gives the text "hi". With
                // nothing after that space the text is empty but hasText is true, which differs
                // from a line that ends at the number.
                if (rest[0] != ' ' || !unescapeText(rest.substr(1), a.text)) {
                    error =
                        where + "expected FRAME dialog N [TEXT] (TEXT escapes only \\n and \\\\)";
                    return false;
                }
                a.hasText = true;
            }
            answers_.push_back(a);
            continue;
        }
        // A word that is none of the kinds above has to be a touch phase.
        Touch t{};
        t.frame = frame;
        if (!parsePhase(kind, t.phase)) {
            error = where + "unknown phase " + kind;
            return false;
        }
        if (!(fields >> t.id >> t.x >> t.y) || (fields >> extra) || !std::isfinite(t.x) ||
            !std::isfinite(t.y)) {
            error = where + "expected FRAME PHASE ID X Y";
            return false;
        }
        touches_.push_back(t);
    }
    // take() stops at the first entry of a later frame, so an unsorted list would hold back
    // entries behind it.
    sortByFrame(touches_);
    sortByFrame(readings_);
    sortByFrame(keys_);
    sortByFrame(answers_);
    return true;
}

// Keys have their own cursor, so taking them does not move the touches, readings or answers.
std::vector<TouchRecording::KeyPress> TouchRecording::takeKeys(long frame) {
    return take(keys_, nextKey_, frame);
}

std::vector<TouchRecording::DialogAnswer> TouchRecording::takeDialogAnswers(long frame) {
    return take(answers_, nextAnswer_, frame);
}

std::vector<TouchRecording::Touch> TouchRecording::takeFrame(long frame) {
    return take(touches_, next_, frame);
}

std::vector<TouchRecording::Reading> TouchRecording::takeReadings(long frame) {
    return take(readings_, nextReading_, frame);
}

void TouchRecording::skipTo(long frame) {
    take(touches_, next_, frame - 1);
    take(readings_, nextReading_, frame - 1);
}

bool TouchRecording::openForWriting(const std::string& path, std::string& error, bool append) {
    close();
    out_ = std::fopen(path.c_str(), append ? "a" : "w");
    if (out_ == nullptr) {
        error = path + ": cannot be written";
        return false;
    }
    writeFailed_ = false;
    // An appended file gets no second header; load() skips such lines and does not need them.
    if (!append && std::fputs("# zrplayer touches: FRAME PHASE ID X Y (surface pixels, y down)\n"
                              "# accelerometer: FRAME accel X Y Z TIMESTAMP (g, seconds)\n"
                              "# keys: FRAME key back|menu; dialogs: FRAME dialog N [TEXT]\n",
                              out_) < 0) {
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

void TouchRecording::write(const Reading& r) {
    if (out_ == nullptr) {
        return;
    }
    if (std::fprintf(out_, "%ld accel %s %s %s %s\n", r.frame, exactText(r.x).c_str(),
                     exactText(r.y).c_str(), exactText(r.z).c_str(),
                     exactText(r.timestamp).c_str()) < 0) {
        writeFailed_ = true;
    }
}

void TouchRecording::write(const KeyPress& k) {
    if (out_ != nullptr && std::fprintf(out_, "%ld key %s\n", k.frame, keyName(k.key)) < 0) {
        writeFailed_ = true;
    }
}

void TouchRecording::write(const DialogAnswer& a) {
    if (out_ == nullptr) {
        return;
    }
    // An empty text still writes the separating space, which is how load() tells it from an answer
    // without text.
    std::string text = a.hasText ? " " + escapeText(a.text) : std::string();
    if (std::fprintf(out_, "%ld dialog %d%s\n", a.frame, a.button, text.c_str()) < 0) {
        writeFailed_ = true;
    }
}

// Without an open stream this repeats the last known result, so a second call after a failed write
// is still false.
bool TouchRecording::close() {
    if (out_ == nullptr) {
        return !writeFailed_;
    }
    bool ok = std::fflush(out_) == 0 && !writeFailed_;
    // fclose stands before ok so that the stream is released even when the flush or an earlier
    // write failed.
    ok = std::fclose(out_) == 0 && ok;
    out_ = nullptr;
    return ok;
}

TouchRecording::~TouchRecording() {
    close();
}
