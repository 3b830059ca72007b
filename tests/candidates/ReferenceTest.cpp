/*
 * Pins the reference function to results written out by hand, since the candidate tests judge
 * copies by what it returns. Results are 1-based positions counted from the start of the string,
 * not from StartPos, and 0 means no match.
 */
#include "CandidateString.h"
#include "GlyphtraceRefUnit.h"

#include <gtest/gtest.h>

#include <limits>

using namespace glyphtrace;

namespace {

struct RefCase {
    std::uint8_t SearchChar;
    std::string Bytes;
    std::int32_t StartPos;
    std::int32_t Expected;
};

TEST(GlyphtraceRef, KeepsTheContract) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // The pairs 64 and 96, 91 and 123, 196 and 228 differ by 32 but are not ASCII letters, so
    // neither may match the other.
    const RefCase cases[] = {
        {'a', "bA", 1, 2},
        {'A', "BA", 3, 0},
        {'B', "bB%", 3, 0},
        {'X', "aaaaaaaaaaaaaaaX", 1, 16},
        {64, "\x60", 1, 0},
        {96, "\x40", 1, 0},
        {91, "\x7b", 1, 0},
        {228, "\xc4", 1, 0},
        {0, std::string("ab\0d", 4), 1, 3},
        {0, "abcd", 1, 0},
        {'a', "", 0, 0},
        {'a', "", -1, 0},
        {'a', "", kMin, 0},
        {'a', "", kMax, 0},
        {'a', "a", 0, 0},
        {'a', "a", -1, 0},
        {'c', "abc", 3, 3},
        {'a', "abc", 3, 0},
        {'c', "abc", 4, 0},
        {'c', "abc", kMax, 0},
    };
    for (const auto& c : cases) {
        const TCandidateString s(c.Bytes);
        EXPECT_EQ(GlyphtraceRef(c.SearchChar, s.Data(), c.StartPos), c.Expected)
            << static_cast<int>(c.SearchChar) << " in \"" << c.Bytes << "\" from " << c.StartPos;
    }
}

TEST(GlyphtraceRef, NonNullStringOfLengthZeroIsEmpty) {
    const TCandidateString s = TCandidateString::NonNullEmpty('0');
    EXPECT_EQ(GlyphtraceRef('0', s.Data(), 1), 0);
}

TEST(AsciiUpperCase, FoldsOnlyTheLetters) {
    // An int counter is needed: a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) {
        const int expected = (b >= 'a' && b <= 'z') ? b - 32 : b;
        EXPECT_EQ(AsciiUpperCase(static_cast<std::uint8_t>(b)), expected);
    }
}

} // namespace
