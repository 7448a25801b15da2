#pragma once

#include <cstdint>

namespace velk {

/// Wall-clock time for scripts.
class ZrMSUtils {
  public:
    /// Milliseconds since the epoch from the system clock: seconds * 1000 + microseconds / 1000.
    static int64_t getMillisecond();

  private:
    ZrMSUtils() = delete;
};

}  // namespace velk
