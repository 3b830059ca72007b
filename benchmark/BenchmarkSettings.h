#pragma once
// What the benchmark commands measure with, resolved once at start-up from the settings file and the
// switches: where (anywhere, one processor, or "auto") and how (the ten-run or the relative method).

#include "BenchmarkMethod.h"
#include "ProcessorSetting.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

struct TBenchmarkSettings {
    TProcessorResolution Placement;
    TBenchmarkMethod Method = TBenchmarkMethod::TenRuns;
    // Why a stored value was not usable, one message each; its default holds.
    std::vector<std::string> Problems;
};

// processorValue, methodValue: the stored texts ("auto" and "relative" when switches P and R say so).
// allowed: the processors the process may use, ascending; configuredCount: the machine's processors.
TBenchmarkSettings ResolveBenchmarkSettings(std::string_view processorValue, std::string_view methodValue,
                                            const std::vector<unsigned>& allowed, unsigned configuredCount);

} // namespace glyphtrace
