#include "RelativeVisits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace glyphtrace;

namespace {

// A visit whose copy blocks take `copy` ticks against the reference's 1000, steady within itself.
TRelativeVisit SteadyVisit(std::uint64_t copy) {
    TBlockStretch stretch;
    for (std::uint64_t i = 0; i < 50; ++i)
        stretch.Copy.push_back(copy + i % 3);
    for (std::uint64_t i = 0; i < 20; ++i)
        stretch.Reference.push_back(1000 + i % 2);
    TRelativeVisit visit;
    visit.SubBench1.assign(6, stretch);
    visit.SubBench2 = visit.SubBench1;
    return visit;
}

TCopyVisits VisitsOf(const std::vector<std::uint64_t>& copies) {
    TCopyVisits visits;
    for (const std::uint64_t copy : copies)
        visits.Add(SteadyVisit(copy));
    return visits;
}

TEST(RelativeVisits, ACopyIsVisitedUntilItsMomentsAgreeOrTheBoundIsReached) {
    const struct {
        std::vector<std::uint64_t> Copies;
        bool WantsAnother;
        const char* Why;
    } cases[] = {
        {{2000}, true, "one moment says nothing of the others"},
        {{2000, 2004}, false, "two within 0.5 % stop early"},
        {{2000, 2040}, true, "two that differ by 2 % get the usual third"},
        {{2000, 2040, 2000}, true, "three that disagree beyond their own intervals get a fourth"},
        {{2000, 2001, 2000}, false, "three that agree within their intervals are settled"},
        {{2000, 2040, 2000, 2040, 2000}, false, "never more than five"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VisitsOf(c.Copies).Figures(kVisitRule, 0.1, 100, 200, 1).WantsAnotherVisit, c.WantsAnother) << c.Why;
}

TEST(RelativeVisits, TheIntervalSaysWhereAnotherRunLiesAndCoversMomentsThatDisagree) {
    // Three moments, the middle one 4 % slower: the figure follows the low end of every block, and the
    // interval reaches the slow moment, wider than the resampled interval alone.
    const TCopyVisits visits = VisitsOf({2000, 2080, 2000});
    const TRelativeFigures pooled = RelativeFigures(visits.Visits(), 0.1, 100, 200, 1);
    const TRelativeFigures figures = visits.Figures(kVisitRule, 0.1, 100, 200, 1).Figures;
    EXPECT_EQ(figures.SubBench1Ratio, pooled.SubBench1Ratio);
    EXPECT_NEAR(figures.Bench.High - figures.Bench.Low, std::sqrt(3.0) * (pooled.Bench.High - pooled.Bench.Low),
                1e-9); // sqrt(2 n / (n - 1)) for three visits
    EXPECT_GT(figures.Bench.High, 2.08 * 300);
    EXPECT_LE(figures.Bench.Low, 600.01);
}

} // namespace
