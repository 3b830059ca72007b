/*
 * Checks two judgements about timing noise: whether ten timings of one run are too uneven, and
 * whether a processor has become slower since it was chosen. Both are pure functions of tick
 * counts, tested closely on either side of their limits and with zeros.
 */
#include "RunSteadiness.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyphtrace;

namespace {

TEST(RunSteadiness, UnsteadyWhenTheMedianLiesMoreThanFivePercentAboveTheFastest) {
    // The spread is the distance between median and fastest divided by the mean of the two: 51 /
    // 1025.5 is 4.97 %, so 1051 passes although it lies 5.1 % above 1000. In the last row the
    // median is 1 and the fastest 0, a spread of 200 %.
    const struct {
        std::vector<std::int64_t> Timings;
        bool Unsteady;
    } cases[] = {
        {{100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, false},
        {{100, 300, 300, 300, 105, 105, 105, 105, 105, 105}, false}, // spread 4.9 %: a few slow runs do not count
        {{100, 300, 300, 300, 300, 300, 105, 105, 105, 105}, true},  // median (105 + 300) / 2
        {{106, 100, 106, 106, 106, 106, 106, 106, 106, 106}, true},  // spread 5.8 %, the fastest somewhere inside
        {{1000, 1051, 1051, 1051, 1051, 1051, 1051, 1051, 1051, 1051}, false}, // spread 4.97 %
        {{1000, 1052, 1052, 1052, 1052, 1052, 1052, 1052, 1052, 1052}, true},  // spread 5.07 %
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {{0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUnsteady(c.Timings), c.Unsteady) << c.Timings[0] << " " << c.Timings[1];
}

TEST(RunSteadiness, AProcessorHasSlowedDownWhenItsProbeTakesOverATenthLongerThanWhenChosen) {
    // The limit is exclusive: 1100 against 1000 passes, 1101 does not. With 0 as the base, any
    // positive probe counts as slower.
    const struct {
        std::int64_t WhenChosen;
        std::int64_t Afterwards;
        bool SlowedDown;
    } cases[] = {
        {1000, 1000, false}, {1000, 900, false}, {1000, 1100, false}, // a tenth is still jitter
        {1000, 1101, true},  {1000, 2000, true},                      // a busy core-mate halves it
        {0, 0, false},       {0, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcessorSlowedDown(c.WhenChosen, c.Afterwards), c.SlowedDown) << c.WhenChosen << " " << c.Afterwards;
}

} // namespace
