/*
 * Checks that the counter's frequency is one tick per nanosecond and that successive readings do
 * not go backwards.
 */
#include "PerformanceCounter.h"

#include <gtest/gtest.h>

using namespace glyphtrace;

namespace {

TEST(PerformanceCounter, IsMonotonicWithAFixedFrequency) {
    std::int64_t frequency = 0;
    ASSERT_TRUE(QueryPerformanceFrequency(frequency));
    EXPECT_EQ(frequency, 1'000'000'000);
    std::int64_t previous = 0;
    ASSERT_TRUE(QueryPerformanceCounter(previous));
    for (int i = 0; i < 1000; ++i) {
        std::int64_t now = 0;
        ASSERT_TRUE(QueryPerformanceCounter(now));
        // Equal readings pass, since two calls may fall within one tick.
        EXPECT_GE(now, previous);
        previous = now;
    }
}

} // namespace
