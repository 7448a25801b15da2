#pragma once

namespace engine {

/// Writes one diagnostic line to stderr, printf-style; the newline is added.
///
/// Call sites keep one form: "<subsystem>: <resource or id>: <what failed>".
void engineLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
