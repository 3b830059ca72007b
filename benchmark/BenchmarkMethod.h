#pragma once
// The stored choice of measuring method: "spec", the ten timed runs of each sub-benchmark whose
// fastest is the score, or "relative", each copy timed in short blocks that take turns with the
// same blocks of a fixed reference routine, scored by the ratio of their low percentiles.

#include "RelativeMeasurement.h"

#include <string>
#include <string_view>

namespace glyphtrace {

enum class TBenchmarkMethod { Spec, Relative };

struct TBenchmarkMethodResolution {
    TBenchmarkMethod Method = TBenchmarkMethod::Spec;
    std::string Problem; // empty unless the value is unusable
};

// value: the stored text (any case); empty means "spec". Anything else is a problem and means "spec".
TBenchmarkMethodResolution ResolveBenchmarkMethod(std::string_view value);

// The method's name as the setting and the exports spell it.
std::string_view BenchmarkMethodName(TBenchmarkMethod method);

// The relative method's cut, chosen by measurement on a shared virtual machine (tests/perf/RelativeSpread.cpp):
// blocks of about a fifth of a millisecond for the reference, stretches of a tenth of a second on
// one processor, and for a copy of the reference's speed about 1.3 times the Parts' measuring time.
inline constexpr TRelativePlan kRelativePlan{100, 50, 200, 22, 0.10};

} // namespace glyphtrace
