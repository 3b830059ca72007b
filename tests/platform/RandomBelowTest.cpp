#include "RandomBelow.h"

#include <gtest/gtest.h>

using namespace glyphtrace;

namespace {

// Each test runs in its own process, so the generator starts from state 0 here.
TEST(RandomBelow, StartsFromStateZeroAndZeroStillAdvances) {
    ASSERT_EQ(RandomState(), 0u);
    EXPECT_EQ(RandomBelow(1000), 0u);
    EXPECT_EQ(RandomBelow(1000), 31u);
    EXPECT_EQ(RandomBelow(1000), 861u);
    EXPECT_EQ(RandomBelow(0), 0u);
    EXPECT_EQ(RandomState(), 870078620u);
    EXPECT_EQ(RandomBelow(1000), 272u);
    EXPECT_EQ(RandomBelow(256), 171u);
}

TEST(RandomBelow, StaysBelowItsBound) {
    for (int i = 0; i < 10000; ++i)
        ASSERT_LT(RandomBelow(7), 7u);
}

} // namespace
