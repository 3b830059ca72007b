#pragma once
// The statistics of the relative method: a copy's figure is a low percentile of its blocks' times
// over the same percentile of the reference's blocks, its uncertainty an interval from resampling
// its visits and, within each, the stretches.

#include "RowUncertainty.h"

#include <cstdint>
#include <span>
#include <vector>

namespace glyphtrace {

// The blocks measured in one stretch, on one processor: the reference's just before and just after
// a run of the copy's. Processor speed changes within seconds, so the blocks of one stretch are
// alike and stretches are what varies: they are resampled whole.
struct TBlockStretch {
    std::vector<std::uint64_t> Reference;
    std::vector<std::uint64_t> Copy;
};

// A copy's stretches of one visit, made at one moment of a run.
struct TRelativeVisit {
    std::vector<TBlockStretch> SubBench1;
    std::vector<TBlockStretch> SubBench2;
};

// Resamples for an interval, and its two tails (a 95 % interval).
inline constexpr int kBootstrapResamples = 400;
inline constexpr double kIntervalTail = 0.025;

// The element that `fraction` of `values` (not empty; reordered) lie at or below: the one of rank
// floor(fraction * (size - 1)).
std::uint64_t LowPercentile(std::vector<std::uint64_t>& values, double fraction);

// The copy's `fraction` percentile over the reference's, over every block of the stretches (at least
// one block of each).
double PercentileRatio(std::span<const TBlockStretch> stretches, double fraction);

// The ratios of both sub-benchmarks over every stretch of every visit, and their weighted sum (a row's
// Bench, with the reference's scores as weights), each with its interval: a resample draws as many
// visits as were made, with replacement, and within each drawn visit as many stretches as it has, with
// replacement, from each sub-benchmark independently. So a copy measured at moments that disagree gets
// an interval as wide as they disagree, which one visit's stretches alone cannot show. The draws are
// fixed by the seed.
struct TRelativeFigures {
    double SubBench1Ratio = 0;
    double SubBench2Ratio = 0;
    TScoreInterval SubBench1;
    TScoreInterval SubBench2;
    TScoreInterval Bench; // of SubBench1Ratio * weight1 + SubBench2Ratio * weight2
};
TRelativeFigures RelativeFigures(std::span<const TRelativeVisit> visits, double fraction, double weight1,
                                 double weight2, std::uint64_t seed);

} // namespace glyphtrace
