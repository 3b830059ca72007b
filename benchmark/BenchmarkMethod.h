#pragma once
// The stored choice of measuring method: "spec" (the setting's word for the ten-run method), the ten timed runs of each
// sub-benchmark whose fastest is the score, or "relative", each copy timed in short blocks that take turns with the
// same blocks of a fixed reference routine, scored by the ratio of their low percentiles.

#include "RelativeMeasurement.h"

#include <string>
#include <string_view>

namespace glyphtrace {

enum class TBenchmarkMethod { TenRuns, Relative };

struct TBenchmarkMethodResolution {
    TBenchmarkMethod Method = TBenchmarkMethod::TenRuns;
    std::string Problem; // empty unless the value is unusable
};

// value: the stored text (any case); empty means "spec". Anything else is a problem and means "spec".
TBenchmarkMethodResolution ResolveBenchmarkMethod(std::string_view value);

// The method's name as the setting and the exports spell it.
std::string_view BenchmarkMethodName(TBenchmarkMethod method);

// The relative method's cut, chosen by measurement on a shared virtual machine (tests/perf/RelativeSpread.cpp,
// docs/relative-method.md): blocks of about 0.15 ms for the reference, stretches of some 70 ms on one
// processor, the 10th percentile; Benchmark All took 1.2 to 1.4 times as long as with the ten runs.
inline constexpr TRelativePlan kRelativePlan{100, 50, 200, 30, 0.10};

} // namespace glyphtrace
