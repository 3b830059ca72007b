/*
 * Pins the contents of both benchmark workloads, since scores are comparable only while the
 * strings stay the same. The second workload depends on the random generator's state, so its
 * strings are built once during static initialisation, between two readings of that state, and the
 * tests share that copy. The first workload is a fixed table, checked by search characters,
 * lengths and selected strings.
 */
#include "RandomBelow.h"
#include "Workloads.h"

#include <gtest/gtest.h>

#include <string>

using namespace glyphtrace;

namespace {

// Built before main, as the program's first draws: nothing else in this test
// program draws during static initialisation.
struct TFirstDraws {
    // The order of these three members matters: they are initialised as declared, so the two
    // states enclose exactly the builder's draws.
    std::uint32_t StateBefore = RandomState();
    std::vector<TCandidateString> Strings = BuildSubBench2Strings();
    std::uint32_t StateAfter = RandomState();
};
const TFirstDraws gFirstDraws;

// Takes numbers so that bytes above 0x7F can be written without narrowing errors where char is
// signed.
std::string Bytes(std::initializer_list<unsigned> bytes) {
    std::string text;
    for (const unsigned byte : bytes)
        text.push_back(static_cast<char>(byte));
    return text;
}

TEST(SubBench2Strings, FromStateZeroTheFillerBytesAndFirstStringsAreTheListedOnes) {
    // The filler bytes follow from the starting state, so the comparisons below mean nothing
    // unless it is zero.
    ASSERT_EQ(gFirstDraws.StateBefore, 0u);
    const auto& strings = gFirstDraws.Strings;
    ASSERT_EQ(strings.size(), 176u);
    EXPECT_EQ(strings[0].Bytes(), Bytes({0x41, 0x46}));
    EXPECT_EQ(strings[1].Bytes(), Bytes({0x41, 0x46, 0x61}));
    EXPECT_EQ(strings[2].Bytes(), Bytes({0x61, 0x41, 0x46, 0x61}));
    EXPECT_EQ(strings[3].Bytes(), Bytes({0x61, 0x41, 0x46, 0x61, 0x41}));
    // The filler 0x08 has no letter case, so its upper and lower forms are the same byte.
    EXPECT_EQ(strings[4].Bytes(), Bytes({0x08, 0x61, 0x41, 0x46, 0x61, 0x41}));

    // Group g grows by upper(c) in front, lower(c) behind, lower(c) in front, upper(c) behind.
    const unsigned filler[] = {0x41, 0x08, 0x61, 0x33, 0x45, 0xAB, 0x51, 0x29, 0x5E, 0x6C, 0x55, 0x79, 0x52, 0xD6, 0x50,
                               0x4A, 0x6F, 0x5D, 0x4B, 0x53, 0x37, 0xD7, 0x3D, 0x4E, 0x6A, 0x54, 0x76, 0x3E, 0x58, 0x47,
                               0x7A, 0x26, 0x64, 0x49, 0x4B, 0xF8, 0x03, 0xE2, 0x58, 0x05, 0x64, 0x24, 0x05, 0x05};
    for (std::size_t g = 0; g < 44; ++g) {
        const unsigned c = filler[g];
        // Only ASCII letters change case; a filler such as 0xAB is used as it is in all four
        // places.
        const std::string upper(1, static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
        const std::string lower(1, static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
        // Each group builds on the last string of the one before. Group 0 starts from "F" and with
        // filler 0x41 gives AF, AFa, aAFa and aAFaA.
        const std::string before = g == 0 ? "F" : std::string(strings[4 * g - 1].Bytes());
        EXPECT_EQ(strings[4 * g].Bytes(), upper + before) << g;
        EXPECT_EQ(strings[4 * g + 1].Bytes(), upper + before + lower) << g;
        EXPECT_EQ(strings[4 * g + 2].Bytes(), lower + upper + before + lower) << g;
        EXPECT_EQ(strings[4 * g + 3].Bytes(), lower + upper + before + lower + upper) << g;
    }
    for (std::size_t k = 0; k < strings.size(); ++k) {
        // An assertion, because the indexing below relies on this length.
        ASSERT_EQ(strings[k].Length(), static_cast<std::int32_t>(k + 2));
        // Positions count from 1 here but from 0 in find. For k = 3, aAFaA, the F is at position 2
        // + 1 = 3 and at offset 1 + 1 = 2.
        EXPECT_EQ(strings[k][static_cast<std::int32_t>(2 + k / 2)], 'F') << k;
        EXPECT_EQ(strings[k].Bytes().find('F'), 1 + k / 2) << k; // no other "F" before it
    }
    EXPECT_EQ(strings[175].Length(), 177);
}

TEST(SubBench2Strings, TheBuilderMakesExactly44Draws) {
    // Replays one generator step per group from state zero; unsigned arithmetic wraps modulo 2^32.
    // An extra or missing draw would shift every later random number in the program.
    std::uint32_t state = 0;
    for (int draw = 0; draw < 44; ++draw)
        state = state * 134775813u + 1u;
    EXPECT_EQ(gFirstDraws.StateAfter, state);
}

TEST(SubBench1Table, SeventyFiveEntriesWithTheListedCharactersAndLengths) {
    const auto table = BuildSubBench1Table();
    // Must stop the test on failure, as searchChars and lengths hold 75 items and the loop indexes
    // them by the table's size.
    ASSERT_EQ(table.size(), 75u);
    const std::string searchChars = "xxxxxXxxxxXxxxxXxXxxxxxxxxxxxxxIxxxxxxxxxXxxxxXxxxxxtt3xGGA&&&&xxxxxxxxxxAB";
    const int lengths[] = {0,  1,  2,  2,  2,  1,  1,  2,  2,  3,  3,  4,  4,  5,  9,  5,  6,  6,  2,
                           3,  4,  5,  7,  6,  7,  8,  9,  10, 11, 12, 21, 19, 13, 14, 15, 16, 17, 17,
                           17, 18, 19, 25, 20, 22, 21, 22, 23, 23, 24, 25, 25, 11, 11, 18, 21, 17, 21,
                           36, 36, 36, 40, 30, 35, 33, 34, 34, 34, 33, 42, 39, 48, 56, 24, 24, 24};
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].SearchChar, static_cast<std::uint8_t>(searchChars[i])) << i;
        EXPECT_EQ(table[i].S.Length(), lengths[i]) << i;
        // Bytes above 127 are only where the table puts them.
        const bool high = table[i].S.Bytes().find_first_of("\xA4\xC5") != std::string_view::npos;
        EXPECT_EQ(high, i == 64 || i == 68 || i >= 70) << i;
    }
    // The empty string is passed as a null pointer, so this entry gives candidates their null
    // case.
    EXPECT_EQ(table[0].S.Data(), nullptr);
    EXPECT_EQ(table[67].S.Bytes(), table[63].S.Bytes());
    EXPECT_EQ(table[30].S.Bytes(), "abcdefghijkXPOIYTFVRE");
    EXPECT_EQ(table[41].S.Bytes(), "abcDEFghijklmnopqrX------");
    EXPECT_EQ(table[54].S.Bytes(), "!\"#abcdeS1234DXvgt345");
    EXPECT_EQ(table[60].S.Bytes(), "!\"#abcdGtYhRRd&&&&54#545GFeS1234DXvgt345");
    EXPECT_EQ(table[64].S.Bytes(), "abX" + std::string(31, '\xA4'));
    EXPECT_EQ(table[70].S.Bytes(), "abcde!\"#\xA4%&//)()=?X" + std::string(29, '"'));
    // The literal is split after \xC5 because a hex escape takes every hex digit that follows, and
    // a to f would be read as part of it.
    EXPECT_EQ(table[71].S.Bytes(), "ABDCFERTYUUIOOPP\xC5"
                                   "abcdefX" +
                                       std::string(32, '('));
    EXPECT_EQ(table[74].S.Bytes(), "ABDCFERTYUUIOOPP\xC5"
                                   "abcdefX");
}

} // namespace
