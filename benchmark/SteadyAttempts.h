#pragma once
// Measuring a copy again, on a freshly chosen processor, when its runs came
// out disturbed: the processors of a shared machine slow down and recover
// within seconds, so a second or third attempt usually finds a quiet moment.

#include <functional>
#include <optional>

namespace glyphtrace {

// One measurement of a copy: both sub-benchmarks on one processor (or anywhere).
struct TCopyAttempt {
    double SubBench1 = 0;
    double SubBench2 = 0;
    std::optional<unsigned> Processor; // none: the measurement ran anywhere
    bool Unsteady = false;             // either sub-benchmark's runs spread too far
    bool SlowedDown = false;           // the processor was slower after the measurement than when chosen
    double Bench() const { return SubBench1 + SubBench2; }
};

struct TCopyMeasurement {
    TCopyAttempt Kept;
    int Attempts = 0;
};

// How often "auto" measures a copy at most: the cost of a copy that stays disturbed is bounded to this many times.
inline constexpr int kMaxCopyAttempts = 3;

// Calls attempt() until one is neither unsteady nor slowed down, at most maxAttempts (>= 1) times,
// and keeps the fastest attempt (the lowest Bench; the earlier one on a tie): interference only ever
// slows a run down, so the fastest is the nearest to the copy's own speed. attempt()'s errors pass through.
TCopyMeasurement MeasureUntilSteady(int maxAttempts, const std::function<TCopyAttempt()>& attempt);

} // namespace glyphtrace
