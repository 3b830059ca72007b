#pragma once
// The high-resolution counter: CLOCK_MONOTONIC_RAW in nanoseconds.

#include <cstdint>

namespace glyphtrace {

inline constexpr std::int64_t kPerformanceFrequency = 1'000'000'000;

// Both return false when the clock cannot be read.
bool QueryPerformanceCounter(std::int64_t& count);
bool QueryPerformanceFrequency(std::int64_t& frequency);

} // namespace glyphtrace
