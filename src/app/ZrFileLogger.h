#pragma once

#include <cstdio>
#include <string>

#include "app/ZrLogger.h"

/// A logger that writes time-stamped lines "[time][LEVEL]text" to one file.
///
/// Silent until it is given a file; each setFileName starts the file afresh.
class ZrFileLogger : public ZrLogger {
  public:
    ZrFileLogger() = default;
    ~ZrFileLogger() override;

    /// Closes the current file and opens the named one, truncated. Stays silent when the file
    /// cannot be opened.
    void setFileName(const char* name);
    const std::string& getFileName() const { return m_log_filename; }
    /// Flush after every line instead of when the stream's buffer fills.
    void setFastFlush(bool on) { m_enable_fast_flush = on; }
    void emit(int level, const char* text) override;

    /// The text of a level in a line: "DEBUG", "INFO", "WARNING", otherwise "ERROR".
    static const char* levelName(int level);

    std::string m_log_filename;
    std::FILE* m_file_handler = nullptr;
    bool m_enable_fast_flush = false;
};
