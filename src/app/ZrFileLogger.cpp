/*
 * Writes each accepted message as one line to a stdio stream the logger owns. setFileName replaces
 * the stream, emit writes to it and the destructor closes it, with a null stream meaning silent.
 */
#include "app/ZrFileLogger.h"

#include <ctime>

ZrFileLogger::~ZrFileLogger() {
    if (m_file_handler != nullptr) {
        std::fclose(m_file_handler);
    }
}

void ZrFileLogger::setFileName(const char* name) {
    m_log_filename = name != nullptr ? name : "";
    // The old stream is closed before the open, and the pointer cleared, so a null or empty name
    // leaves the logger silent.
    if (m_file_handler != nullptr) {
        std::fclose(m_file_handler);
        m_file_handler = nullptr;
    }
    if (!m_log_filename.empty()) {
        m_file_handler = std::fopen(m_log_filename.c_str(), "w");
    }
}

const char* ZrFileLogger::levelName(int level) {
    switch (level) {
        case 1:
            return "DEBUG";
        case 2:
            return "INFO";
        case 3:
            return "WARNING";
        default:
            return "ERROR";
    }
}

void ZrFileLogger::emit(int level, const char* text) {
    if (m_file_handler == nullptr || level < this->level) {
        return;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Stays empty if the local time cannot be obtained; the line is still written, starting with
    // "[]".
    char stamp[32] = "";
    if (localtime_r(&now, &local) != nullptr) {
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    }
    std::fprintf(m_file_handler, "[%s][%s]%s\n", stamp, levelName(level),
                 text != nullptr ? text : "");
    if (m_enable_fast_flush) {
        std::fflush(m_file_handler);
    }
}
