#pragma once
// A limit on how long one guarded region (FaultGuard.h) may stay open. One
// watchdog thread, started on first use, looks at every thread that has
// entered a guard a few times per limit; a region that is still the same open
// one after the limit is sent a signal, which the fault guard turns into
// ECallTimeLimitExceeded like a fault. Opening and closing a region costs one
// plain store: nothing is armed per call, and no system call is made.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace glyphtrace {

// Far above what a correct copy needs on a busy machine: 1.1 s for the longest
// single timed block of any copy, 1.4 s for the longest whole validation case,
// and much less for one validation call.
inline constexpr std::chrono::seconds kDefaultCallTimeLimit{30};

// Zero switches the watchdog off; it then only waits for a new limit.
void SetCallTimeLimit(std::chrono::nanoseconds limit);
std::chrono::nanoseconds CallTimeLimit();

// The limit in seconds as a person writes it: "0.3 s", "30 s".
std::string CallTimeLimitText(std::chrono::nanoseconds limit);

namespace call_watchdog_detail {
// What an open region's time is counted in. The program counts the time that passes: a call that
// waits counts, time in which the whole process stood still does not. Tests count each watched
// thread's own processor time instead, so that a correct call on a machine busy with other work is
// never cut, and an endless one is cut after the same running of its own however busy the machine.
enum class TRegionClock { PassingTime, ThreadProcessorTime };
void SetRegionClock(TRegionClock clock);
// Returns once the watchdog has looked at every watched thread after this call began; with no
// limit set it does not look, and this waits for one.
void WaitForNextLook();
// The real-time signal the watchdog sends to a thread whose region ran too long.
int WatchdogSignal();
// Watches the calling thread, whose guarded regions are counted in `region`, until the thread ends.
void WatchCallingThread(const std::atomic<std::uint64_t>& region);
} // namespace call_watchdog_detail

} // namespace glyphtrace
