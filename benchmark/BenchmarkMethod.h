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

// The relative method's cut of one visit, chosen by measurement on a shared virtual machine
// (tests/perf/RelativeSpread.cpp, docs/relative-method-measurements.md): every copy block between two reference
// blocks, about 0.15 ms each, 200 copy blocks a stretch, the 10th percentile. Long runs of the copy moved
// more from run to run and came no nearer the ten-run method's figures. A copy measured once had 30
// stretches of each sub-benchmark; it now has 10 a visit, and usually three visits.
inline constexpr TRelativePlan kRelativePlan{.SubBench1BlockPasses = 100,
                                             .SubBench2BlockPasses = 50,
                                             .SubBench1CopyBlocks = 1,
                                             .SubBench2CopyBlocks = 1,
                                             .ReferenceBlocks = 1,
                                             .RunsPerStretch = 200,
                                             .Stretches = 10,
                                             .Percentile = 0.10};

} // namespace glyphtrace
