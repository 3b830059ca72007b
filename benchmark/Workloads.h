#pragma once
// The two fixed workloads of the sub-benchmarks, built once at start-up.

#include "CandidateString.h"

#include <cstdint>
#include <vector>

namespace glyphtrace {

struct TSubBench1Entry {
    std::uint8_t SearchChar;
    TCandidateString S; // empty is the null string
};

inline constexpr int kSubBench1Pairs = 75;

inline constexpr std::uint8_t SubBench2SearchChar = 70; // "F"
// Only 177 div 4 groups of four strings exist: 176 strings.
inline constexpr int SubBench2StringCount = 177;
inline constexpr int SubBench2Groups = SubBench2StringCount / 4;

// The kSubBench1Pairs hand-written (search character, string) pairs, in order.
std::vector<TSubBench1Entry> BuildSubBench1Table();

// 176 strings grown around SubBench2SearchChar with filler bytes from
// RandomBelow, string k of length k + 2. Makes 44 draws.
std::vector<TCandidateString> BuildSubBench2Strings();

} // namespace glyphtrace
