#pragma once
// What the relative method knows of a benchmark row beyond its text: how far each score may be
// off (an interval in the row's units) and which copies it cannot be told apart from.

#include <cstdint>
#include <span>
#include <vector>

namespace glyphtrace {

struct TScoreInterval {
    double Low = 0;
    double High = 0;
    bool operator==(const TScoreInterval&) const = default;
};

// What a relative row's figures rest on.
struct TRelativeTally {
    int Visits = 0;
    int Stretches = 0;                // of each sub-benchmark, over every visit
    std::uint64_t SubBench1Pairs = 0; // copy blocks timed, each after blocks of the reference
    std::uint64_t SubBench2Pairs = 0;
    int CodePlaces = 0; // the places the copy's code ran from, one a stretch; 0: where the build put it
    bool operator==(const TRelativeTally&) const = default;
};

struct TRowUncertainty {
    TScoreInterval SubBench1;
    TScoreInterval SubBench2;
    TScoreInterval Bench;
    double UnroundedBench = 0; // the row's whole numbers hide differences below one
    TRelativeTally Tally;
    bool operator==(const TRowUncertainty&) const = default;
};

// The rank group of each interval, in the order given, which is by score, best first: a row joins
// the group of the rows before it while its interval overlaps the interval of that group's first
// row, else it opens the next group. Groups count from 1.
std::vector<int> RankGroups(std::span<const TScoreInterval> byScore);

} // namespace glyphtrace
