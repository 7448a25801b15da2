#include "engine/EngineLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace engine {

void engineLog(const char* format, ...) {
    char stackBuffer[512];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    std::string line;
    if (static_cast<size_t>(length) < sizeof stackBuffer) {
        line.assign(stackBuffer, static_cast<size_t>(length));
    } else {
        // Long lines (whole paths, parser messages) are kept whole rather than cut.
        line.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(&line[0], line.size(), format, again);
        line.resize(static_cast<size_t>(length));
    }
    va_end(again);
    line += '\n';
    // One write per line, so that lines of several threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace engine
