/*
 * Reads the wall clock, widening the seconds to 64 bits before multiplying so the product cannot
 * overflow a 32-bit time_t.
 */
#include "app/ZrMSUtils.h"

#include <sys/time.h>

namespace velk {

int64_t ZrMSUtils::getMillisecond() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000 + static_cast<int64_t>(now.tv_usec) / 1000;
}

}  // namespace velk
