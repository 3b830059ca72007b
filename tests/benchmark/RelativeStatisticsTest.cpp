#include "RelativeStatistics.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyphtrace;

namespace {

// A stretch whose copy blocks take `copy` ticks and reference blocks `reference` ticks, but for a
// few blocks of each that were slowed down three times.
TBlockStretch Stretch(std::uint64_t copy, std::uint64_t reference, std::size_t copyBlocks = 100) {
    TBlockStretch stretch;
    for (std::size_t i = 0; i < copyBlocks; ++i)
        stretch.Copy.push_back(i % 7 == 3 ? 3 * copy : copy + i % 3);
    for (std::size_t i = 0; i < 20; ++i)
        stretch.Reference.push_back(i % 5 == 1 ? 3 * reference : reference + i % 2);
    return stretch;
}

TEST(RelativeStatistics, LowPercentileIsTheElementOfTheFlooredRank) {
    const struct {
        std::vector<std::uint64_t> Values;
        double Fraction;
        std::uint64_t Expected;
    } cases[] = {
        {{7}, 0.1, 7},
        {{5, 1, 4, 2, 3}, 0.0, 1},
        {{5, 1, 4, 2, 3}, 0.1, 1},  // rank floor(0.4) = 0
        {{5, 1, 4, 2, 3}, 0.25, 2}, // rank 1
        {{5, 1, 4, 2, 3}, 1.0, 5},
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 0.1, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::uint64_t> values = c.Values;
        EXPECT_EQ(LowPercentile(values, c.Fraction), c.Expected) << c.Values.size() << " " << c.Fraction;
    }
}

TEST(RelativeStatistics, TheRatioComparesTheLowEndsAndIgnoresTheSlowedBlocks) {
    const std::vector<TBlockStretch> stretches = {Stretch(2000, 1000), Stretch(2000, 1000)};
    EXPECT_NEAR(PercentileRatio(stretches, 0.1), 2.0, 0.002);
    const std::vector<TBlockStretch> faster = {Stretch(500, 1000)};
    EXPECT_NEAR(PercentileRatio(faster, 0.1), 0.5, 0.001);
}

// One visit of both sub-benchmarks.
std::vector<TRelativeVisit> OneVisit(const std::vector<TBlockStretch>& subBench1,
                                     const std::vector<TBlockStretch>& subBench2) {
    return {TRelativeVisit{subBench1, subBench2}};
}

TEST(RelativeStatistics, AlikeStretchesGiveANarrowIntervalAndStretchesThatDisagreeAWideOne) {
    const std::vector<TBlockStretch> alike(8, Stretch(2000, 1000));
    const TRelativeFigures narrow = RelativeFigures(OneVisit(alike, alike), 0.1, 100, 200, 1);
    EXPECT_NEAR(narrow.SubBench1Ratio, 2.0, 0.002);
    EXPECT_NEAR(narrow.Bench.Low, 600, 1);
    EXPECT_NEAR(narrow.Bench.High, 600, 1);

    // Each stretch ran on a processor that slowed the copy down more than the reference, by a
    // different amount: the low end comes from the best stretches drawn, so the interval reaches up.
    std::vector<TBlockStretch> mixed;
    for (std::uint64_t i = 0; i < 8; ++i)
        mixed.push_back(Stretch(2000 + 50 * i, 1000));
    const TRelativeFigures wide = RelativeFigures(OneVisit(mixed, alike), 0.1, 100, 200, 1);
    EXPECT_NEAR(wide.SubBench1Ratio, 2.0, 0.002);
    EXPECT_LE(wide.SubBench1.Low, wide.SubBench1Ratio);
    EXPECT_GT(wide.SubBench1.High, 2.08);
    EXPECT_NEAR(wide.SubBench2.High - wide.SubBench2.Low, 0, 0.001);
    EXPECT_NEAR(wide.Bench.Low, wide.SubBench1.Low * 100 + 400, 1);

    // The draws are the seed's: the same seed, the same interval.
    const TRelativeFigures again = RelativeFigures(OneVisit(mixed, alike), 0.1, 100, 200, 1);
    EXPECT_EQ(again.Bench.Low, wide.Bench.Low);
    EXPECT_EQ(again.Bench.High, wide.Bench.High);
}

TEST(RelativeStatistics, VisitsThatDisagreeWidenTheIntervalTheirStretchesAloneWouldKeepNarrow) {
    // Each visit is steady within itself, but the copy ran a tenth slower at the second moment.
    const std::vector<TBlockStretch> quick(8, Stretch(2000, 1000)), slow(8, Stretch(2200, 1000));
    const std::vector<TRelativeVisit> visits = {{quick, quick}, {slow, slow}, {quick, quick}};
    const TRelativeFigures figures = RelativeFigures(visits, 0.1, 100, 200, 1);
    EXPECT_NEAR(figures.SubBench1Ratio, 2.0, 0.002); // the low end of every block of every visit
    EXPECT_LE(figures.SubBench1.Low, 2.001);
    EXPECT_GT(figures.SubBench1.High, 2.15); // resamples of mostly the slow visit
    EXPECT_GT(figures.Bench.High - figures.Bench.Low, 40);
    for (const TRelativeVisit& visit : visits) {
        const TRelativeFigures alone = RelativeFigures(std::vector{visit}, 0.1, 100, 200, 1);
        EXPECT_LT(alone.Bench.High - alone.Bench.Low, 2);
    }
}

} // namespace
