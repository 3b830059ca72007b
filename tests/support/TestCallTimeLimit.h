#pragma once
// The short time limit that tests cut endless routines with, how late a cut may come, and
// setting the limit and what it counts for one test.

#include "CallWatchdog.h"

#include <chrono>

namespace glyphtrace {

inline constexpr std::chrono::milliseconds kTestCallTimeLimit{300};
// In the cut thread's own processor time: the watchdog's look period, and its waking late on a
// machine busy with other tests while the endless routine runs on.
inline constexpr std::chrono::seconds kTestCallTimeLateness{1};

// Sets the limit and puts the earlier one back.
class ScopedCallTimeLimit {
public:
    explicit ScopedCallTimeLimit(std::chrono::nanoseconds limit) : earlier_(CallTimeLimit()) {
        SetCallTimeLimit(limit);
    }
    ~ScopedCallTimeLimit() { SetCallTimeLimit(earlier_); }
    ScopedCallTimeLimit(const ScopedCallTimeLimit&) = delete;
    ScopedCallTimeLimit& operator=(const ScopedCallTimeLimit&) = delete;

private:
    std::chrono::nanoseconds earlier_;
};

// Counts the regions in `clock` and puts the program's clock back.
class ScopedRegionClock {
public:
    explicit ScopedRegionClock(call_watchdog_detail::TRegionClock clock) {
        call_watchdog_detail::SetRegionClock(clock);
    }
    ~ScopedRegionClock() { call_watchdog_detail::SetRegionClock(call_watchdog_detail::TRegionClock::PassingTime); }
    ScopedRegionClock(const ScopedRegionClock&) = delete;
    ScopedRegionClock& operator=(const ScopedRegionClock&) = delete;
};

// What the tests count: the work a routine does, not how busy the machine is.
inline constexpr auto kTestRegionClock = call_watchdog_detail::TRegionClock::ThreadProcessorTime;

} // namespace glyphtrace
