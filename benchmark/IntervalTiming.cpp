/*
 * Reads the platform's performance counter and turns the tick differences into a score. The
 * readers go through TCounter, so another counter can take the platform's place, and they turn a
 * false return into an exception. ScoreFromTimings needs the frequency of the same counter that
 * gave the timings.
 */
#include "IntervalTiming.h"

#include "PerformanceCounter.h"

#include <cmath>
#include <stdexcept>

namespace glyphtrace {

namespace {

class TPlatformCounter : public TCounter {
public:
    bool QueryFrequency(std::int64_t& frequency) override { return QueryPerformanceFrequency(frequency); }
    bool QueryCounter(std::int64_t& count) override { return QueryPerformanceCounter(count); }
};

} // namespace

TCounter& PerformanceCounter() {
    // Built on the first call and shared by later callers; it has no data members.
    static TPlatformCounter counter;
    return counter;
}

std::int64_t ReadCounterFrequency(TCounter& counter) {
    std::int64_t frequency = 0;
    if (!counter.QueryFrequency(frequency))
        throw std::runtime_error("QueryPerformanceFrequency failed");
    return frequency;
}

std::int64_t ReadCounter(TCounter& counter) {
    std::int64_t count = 0;
    if (!counter.QueryCounter(count))
        throw std::runtime_error("QueryPerformanceCounter failed");
    return count;
}

std::int64_t CounterDifference(std::int64_t start, std::int64_t end) {
    if (end < start)
        throw std::runtime_error("Tick counter wrapped around");
    return end - start;
}

// timings must hold at least one entry, since the search starts from the first. A minimum of
// 3,000,000 ticks at 10,000,000 per second is 0.3 s, which scores 300 at scale 1000.
double ScoreFromTimings(std::span<const std::int64_t> timings, std::int64_t frequency, double scale) {
    std::int64_t minimum = timings[0];
    for (std::size_t i = 1; i < timings.size(); ++i)
        if (timings[i] < minimum)
            minimum = timings[i];
    const double seconds = static_cast<double>(minimum) / static_cast<double>(frequency);
    // llrint rounds in the current mode, round to nearest even: the process never changes it.
    return static_cast<double>(std::llrint(seconds * scale));
}

} // namespace glyphtrace
