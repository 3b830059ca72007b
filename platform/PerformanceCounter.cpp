/*
 * Reads the raw monotonic clock as a single nanosecond count; on failure both functions leave
 * their output argument unchanged.
 */
#include "PerformanceCounter.h"

#include <ctime>

namespace glyphtrace {

bool QueryPerformanceCounter(std::int64_t& count) {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC_RAW, &now) != 0)
        return false;
    // For example, 2 s and 5 ns give 2000000005.
    count = static_cast<std::int64_t>(now.tv_sec) * kPerformanceFrequency + now.tv_nsec;
    return true;
}

bool QueryPerformanceFrequency(std::int64_t& frequency) {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC_RAW, &resolution) != 0)
        return false;
    frequency = kPerformanceFrequency;
    return true;
}

} // namespace glyphtrace
