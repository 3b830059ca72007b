#pragma once
// Interval timing over an injected counter: a block is run BenchRuns times,
// the counter read once before and once after each run, and the fastest run
// becomes the score.

#include <cstdint>
#include <span>

namespace glyphtrace {

inline constexpr int BenchRuns = 10;
inline constexpr double SubBench1Scale = 1000.0;
inline constexpr double SubBench2Scale = 980.0;

// The high-resolution counter and its frequency; false when a reading fails.
class TCounter {
public:
    virtual ~TCounter() = default;
    virtual bool QueryFrequency(std::int64_t& frequency) = 0;
    virtual bool QueryCounter(std::int64_t& count) = 0;
};

// The platform's performance counter.
TCounter& PerformanceCounter();

// Raises "QueryPerformanceFrequency failed".
std::int64_t ReadCounterFrequency(TCounter& counter);
// Raises "QueryPerformanceCounter failed".
std::int64_t ReadCounter(TCounter& counter);
// Raises "Tick counter wrapped around" when end < start; 0 is a valid difference.
std::int64_t CounterDifference(std::int64_t start, std::int64_t end);

// Runs block() once per entry of timings, keeping each run's counter difference.
// An error ends the measurement; the entries written before it keep their values.
// Nothing here owns resources: a fault guard around it may jump straight out.
template <class Block>
void MeasureBlock(TCounter& counter, std::span<std::int64_t> timings, Block&& block) {
    for (std::int64_t& timing : timings) {
        const std::int64_t start = ReadCounter(counter);
        block();
        const std::int64_t end = ReadCounter(counter);
        timing = CounterDifference(start, end);
    }
}

// The smallest timing in seconds times scale, rounded half to even, as a whole-number double.
double ScoreFromTimings(std::span<const std::int64_t> timings, std::int64_t frequency, double scale);

} // namespace glyphtrace
