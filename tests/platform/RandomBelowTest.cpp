/*
 * Pins the exact numbers drawn from state zero, the upper bound of the draws, and the sharing of
 * one generator by the plain functions.
 */
#include "RandomBelow.h"

#include <gtest/gtest.h>

using namespace glyphtrace;

namespace {

TEST(RandomBelow, StartsFromStateZeroAndZeroStillAdvances) {
    TRandomGenerator random;
    ASSERT_EQ(random.State(), 0u);
    EXPECT_EQ(random.Below(1000), 0u);
    EXPECT_EQ(random.Below(1000), 31u);
    EXPECT_EQ(random.Below(1000), 861u);
    EXPECT_EQ(random.Below(0), 0u);
    // This is the state after four draws, the one with bound 0 included.
    EXPECT_EQ(random.State(), 870078620u);
    EXPECT_EQ(random.Below(1000), 272u);
    EXPECT_EQ(random.Below(256), 171u);
}

TEST(RandomBelow, StaysBelowItsBound) {
    TRandomGenerator random(0xDEADBEEFu);
    for (int i = 0; i < 10000; ++i)
        ASSERT_LT(random.Below(7), 7u);
}

// Wherever earlier tests left the process's generator, its plain functions draw from it.
TEST(RandomBelow, ThePlainFunctionsDrawFromTheProcessGenerator) {
    // Starting a second generator from the current state predicts the next draws without resetting
    // the shared one.
    TRandomGenerator copy(RandomState());
    for (const std::uint32_t n : {1000u, 0u, 256u, 1u}) {
        EXPECT_EQ(RandomBelow(n), copy.Below(n)) << n;
        EXPECT_EQ(RandomState(), copy.State()) << n;
        EXPECT_EQ(ProcessRandom().State(), copy.State()) << n;
    }
}

} // namespace
