#pragma once
// Whether the repetitions of one sub-benchmark agree well enough for its
// score to be trusted: the score is their fastest, and a median far above
// it means the runs were disturbed.

#include <cstdint>
#include <span>

namespace glyphtrace {

// Fastest and median more than this many percent apart (spread as the analyses measure it).
inline constexpr double kUnsteadySpreadPercent = 5.0;

// True when the fastest timing and the median of `timings` (not empty) spread by more than kUnsteadySpreadPercent.
bool IsUnsteady(std::span<const std::int64_t> timings);

// True when the processor's probe after a measurement took more than a tenth longer than when
// the processor was chosen: something started sharing its core and may have slowed every run
// alike, which the runs' own spread cannot show.
bool ProcessorSlowedDown(std::int64_t probeWhenChosen, std::int64_t probeAfterwards);

} // namespace glyphtrace
