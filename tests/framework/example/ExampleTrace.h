#pragma once

#include <string>
#include <vector>

namespace example {

/// What the example classes did, in order: their log lines and life-cycle marks.
std::vector<std::string>& trace();
/// A line for the app's debug log, also kept in the trace.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// A life-cycle mark ("~DrinkTeaCommand"), kept in the trace only.
void mark(const std::string& what);

}  // namespace example
