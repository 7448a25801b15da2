#include "example/ExampleTrace.h"

#include <cstdarg>
#include <cstdio>

#include "app/AppInformation.h"

namespace example {

std::vector<std::string>& trace() {
    static std::vector<std::string> lines;
    return lines;
}

void log(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    trace().push_back(buffer);
    AppInformation::getInstance()->log(2, "%s", buffer);
}

void mark(const std::string& what) {
    trace().push_back(what);
}

}  // namespace example
