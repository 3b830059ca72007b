/*
 * Builds the fixed rows of search byte, string, start position and expected result. Positions
 * count from 1 and are measured from the front of the string, not from the start position; 0 means
 * no match. Letters match in either case, and a start below 1 or past the end finds nothing.
 */
#include "TestSets.h"

#include <limits>
#include <string>

namespace glyphtrace {

std::vector<TTestSet> BuildTestSets() {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const auto row = [](char c, const std::string& s, std::int32_t start, std::int32_t expected) {
        return TTestSet{static_cast<std::uint8_t>(c), TCandidateString(s), start, expected};
    };
    std::vector<TTestSet> sets;
    sets.push_back(row('A', "A", 1, 1));
    sets.push_back(row('Z', "Z", 1, 1));
    sets.push_back(row('a', "a", 1, 1));
    sets.push_back(row('A', "a", 1, 1));
    sets.push_back(row('a', "A", 1, 1));
    sets.push_back(row('Z', "z", 1, 1));
    sets.push_back(row('@', "@", 1, 1));
    sets.push_back(row('B', "A", 1, 0));
    sets.push_back(row('B', "z", 1, 0));
    sets.push_back(row('B', "Bz", 2, 0));
    // Both matches, at 1 and 2, lie before start 3, so the result is 0.
    sets.push_back(row('B', "bB%", 3, 0));
    // The match at each position 1 to 16, in strings of 8 to 16 bytes.
    for (int before = 0; before < 16; ++before) {
        // With before = 0 the string has 8 bytes and the match is at 1; with before = 8 it has 16
        // and the match is at 9; with before = 15 nothing follows the match at 16.
        const int after = before < 8 ? 7 : 15 - before;
        sets.push_back(row('X', std::string(before, 'a') + 'X' + std::string(after, 'a'), 1, before + 1));
    }
    for (std::int32_t start : {0, -1, kMax, kMin, 1})
        sets.push_back(row('a', "", start, 0));
    sets.push_back(row('a', "a", 0, 0));
    sets.push_back(row('a', "a", -1, 0));
    sets.push_back(row('a', "a", 1, 1));
    sets.push_back(row('a', "A", 1, 1));
    sets.push_back(row('A', "A", 1, 1));
    sets.push_back(row('a', "ba", 1, 2));
    sets.push_back(row('a', "bA", 1, 2));
    sets.push_back(row('A', "BA", 1, 2));
    sets.push_back(row('a', "ba", 2, 2));
    sets.push_back(row('a', "bA", 2, 2));
    sets.push_back(row('A', "BA", 2, 2));
    sets.push_back(row('A', "BA", 3, 0));
    sets.push_back(row('A', "AA", 1, 1));
    sets.push_back(row('A', "AA", 2, 2));
    // Every byte matches here, so the result must equal the start position.
    sets.push_back(row('A', "AAAAAAAAAA", 3, 3));
    sets.push_back(row('A', "AAAAAAAAAA", 4, 4));
    sets.push_back(row('a', std::string(25, 'A'), 1, 1));
    return sets;
}

} // namespace glyphtrace
