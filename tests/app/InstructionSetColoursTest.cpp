/*
 * Checks that InstructionSetColour gives nine tags colours of their own and other texts one shared
 * fallback.
 */
#include "InstructionSetColours.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

using namespace glyphtrace;

namespace {

TEST(InstructionSetColours, EveryKnownTagHasItsOwnColourAndOthersShareTheFallback) {
    const std::string tags[] = {"Pas", "IA32", "MMX", "SSE", "SSE2", "SSE3", "AVX", "AVX2", "AVX512"};
    const TColor fallback = InstructionSetColour("NEON");
    std::set<std::tuple<int, int, int>> seen;
    for (const std::string& tag : tags) {
        const TColor colour = InstructionSetColour(tag);
        EXPECT_NE(colour, fallback) << tag;
        // insert reports false when the same red, green and blue are already in the set, so the
        // second tag of a pair fails.
        EXPECT_TRUE(seen.insert({colour.Red, colour.Green, colour.Blue}).second) << tag << " shares a colour";
    }
    for (const char* other : {"", "sse2", "Pascal", "SSE4", "AVX10"})
        EXPECT_EQ(InstructionSetColour(other), fallback) << other;
}

} // namespace
