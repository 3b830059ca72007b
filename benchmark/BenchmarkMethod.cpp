/*
 * Turns the stored method text into an enum value and back; unknown text yields the ten-run method
 * plus a problem message, so the caller still gets a usable method.
 */
#include "BenchmarkMethod.h"

#include <algorithm>

namespace glyphtrace {

namespace {
bool SameLetters(std::string_view value, std::string_view lowerCase) {
    // Setting bit 0x20 turns 'S' (0x53) into 's' (0x73); only value is folded, so lowerCase must
    // already be lower case.
    return std::ranges::equal(value, lowerCase, [](char a, char b) { return (a | 0x20) == b; });
}
} // namespace

TBenchmarkMethodResolution ResolveBenchmarkMethod(std::string_view value) {
    if (value.empty() || SameLetters(value, "spec"))
        return {};
    if (SameLetters(value, "relative"))
        return {TBenchmarkMethod::Relative, {}};
    return {TBenchmarkMethod::TenRuns, "Benchmark Method \"" + std::string(value) +
                                           "\" is neither \"spec\" nor \"relative\"; the benchmarks use \"spec\""};
}

std::string_view BenchmarkMethodName(TBenchmarkMethod method) {
    return method == TBenchmarkMethod::Relative ? "relative" : "spec";
}

} // namespace glyphtrace
