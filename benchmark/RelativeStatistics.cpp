#include "RelativeStatistics.h"

#include <algorithm>
#include <cmath>

namespace glyphtrace {

namespace {

// A small generator of its own: the program's generator feeds the workloads and validation, whose
// draws must not depend on how often an interval was resampled.
class TSplitMix {
public:
    // Equal seeds give equal draws, which makes an interval repeatable for the same measurements.
    explicit TSplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // `bound` must not be 0. The modulo's bias towards low values is negligible for bounds as
    // small as a number of stretches.
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }

private:
    std::uint64_t state_;
};

// The percentile ratio over the stretches picked by `picks` (indices into `stretches`).
double RatioOf(std::span<const TBlockStretch> stretches, std::span<const std::size_t> picks, double fraction,
               std::vector<std::uint64_t>& copy, std::vector<std::uint64_t>& reference) {
    // Clearing keeps the capacity, so the resamples reuse the callers' buffers instead of
    // allocating each time.
    copy.clear();
    reference.clear();
    // A stretch picked twice contributes its blocks twice, which is what drawing with replacement
    // requires.
    for (const std::size_t pick : picks) {
        copy.insert(copy.end(), stretches[pick].Copy.begin(), stretches[pick].Copy.end());
        reference.insert(reference.end(), stretches[pick].Reference.begin(), stretches[pick].Reference.end());
    }
    // Raised to at least 1 so that a reference time of 0 ticks cannot cause a division by zero.
    const std::uint64_t referenceTicks = std::max<std::uint64_t>(LowPercentile(reference, fraction), 1);
    return static_cast<double>(LowPercentile(copy, fraction)) / static_cast<double>(referenceTicks);
}

// The interval's ends among the resampled values (reordered).
TScoreInterval IntervalOf(std::vector<double>& values) {
    std::ranges::sort(values);
    const auto at = [&values](double fraction) {
        return values[static_cast<std::size_t>(std::floor(fraction * static_cast<double>(values.size() - 1)))];
    };
    // With 400 resamples the ends are the sorted values at index floor(0.025 * 399) = 9 and
    // floor(0.975 * 399) = 389.
    return {at(kIntervalTail), at(1 - kIntervalTail)};
}

} // namespace

std::uint64_t LowPercentile(std::vector<std::uint64_t>& values, double fraction) {
    // For 40 values and a fraction of 0.1 the rank is floor(3.9) = 3, the fourth smallest. An
    // empty vector would make size() - 1 wrap around.
    const auto rank = static_cast<std::ptrdiff_t>(std::floor(fraction * static_cast<double>(values.size() - 1)));
    std::ranges::nth_element(values, values.begin() + rank);
    return values[static_cast<std::size_t>(rank)];
}

double PercentileRatio(std::span<const TBlockStretch> stretches, double fraction) {
    std::vector<std::size_t> all(stretches.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    std::vector<std::uint64_t> copy, reference;
    return RatioOf(stretches, all, fraction, copy, reference);
}

namespace {

// Every visit's stretches of one sub-benchmark in one list, and where each visit's begin.
struct TPooledStretches {
    std::vector<TBlockStretch> Stretches;
    std::vector<std::size_t> VisitStarts; // one more than there are visits: the last is the end

    TPooledStretches(std::span<const TRelativeVisit> visits, std::vector<TBlockStretch> TRelativeVisit::*subBench) {
        for (const TRelativeVisit& visit : visits) {
            VisitStarts.push_back(Stretches.size());
            Stretches.insert(Stretches.end(), (visit.*subBench).begin(), (visit.*subBench).end());
        }
        VisitStarts.push_back(Stretches.size());
    }
    // The stretches of the drawn visits, each drawn again within its visit.
    void Draw(std::span<const std::size_t> visitPicks, TSplitMix& generator, std::vector<std::size_t>& picks) const {
        picks.clear();
        for (const std::size_t visit : visitPicks) {
            const std::size_t begin = VisitStarts[visit], count = VisitStarts[visit + 1] - begin;
            for (std::size_t i = 0; i < count; ++i)
                picks.push_back(begin + generator.Below(count));
        }
    }
};

} // namespace

TRelativeFigures RelativeFigures(std::span<const TRelativeVisit> visits, double fraction, double weight1,
                                 double weight2, std::uint64_t seed) {
    const TPooledStretches pooled1(visits, &TRelativeVisit::SubBench1);
    const TPooledStretches pooled2(visits, &TRelativeVisit::SubBench2);
    TRelativeFigures figures;
    figures.SubBench1Ratio = PercentileRatio(pooled1.Stretches, fraction);
    figures.SubBench2Ratio = PercentileRatio(pooled2.Stretches, fraction);
    TSplitMix generator(seed);
    std::vector<std::size_t> visitPicks(visits.size()), picks1, picks2;
    std::vector<std::uint64_t> copy, reference;
    std::vector<double> ratios1, ratios2, benches;
    for (int resample = 0; resample < kBootstrapResamples; ++resample) {
        for (std::size_t& pick : visitPicks)
            pick = generator.Below(visits.size());
        pooled1.Draw(visitPicks, generator, picks1);
        pooled2.Draw(visitPicks, generator, picks2);
        const double ratio1 = RatioOf(pooled1.Stretches, picks1, fraction, copy, reference);
        const double ratio2 = RatioOf(pooled2.Stretches, picks2, fraction, copy, reference);
        ratios1.push_back(ratio1);
        ratios2.push_back(ratio2);
        benches.push_back(ratio1 * weight1 + ratio2 * weight2);
    }
    figures.SubBench1 = IntervalOf(ratios1);
    figures.SubBench2 = IntervalOf(ratios2);
    figures.Bench = IntervalOf(benches);
    return figures;
}

} // namespace glyphtrace
