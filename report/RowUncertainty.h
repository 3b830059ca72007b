#pragma once
// What the relative method knows of a benchmark row beyond its text: how far each score may be
// off (an interval in the row's units) and which copies it cannot be told apart from.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace glyphtrace {

struct TScoreInterval {
    double Low = 0;
    double High = 0;
    bool operator==(const TScoreInterval&) const = default;
};

struct TRowUncertainty {
    TScoreInterval SubBench1;
    TScoreInterval SubBench2;
    TScoreInterval Bench;
    double UnroundedBench = 0; // the row's whole numbers hide differences below one
    bool operator==(const TRowUncertainty&) const = default;
};

// Rows of the view with their uncertainty, by the row's text; a later entry for the same text wins.
using TRowUncertainties = std::vector<std::pair<std::string, TRowUncertainty>>;

std::optional<TRowUncertainty> UncertaintyOfRow(const TRowUncertainties& uncertainties, const std::string& row);

// The rank group of each interval, in the order given, which is by score, best first: a row joins
// the group of the rows before it while its interval overlaps the interval of that group's first
// row, else it opens the next group. Groups count from 1.
std::vector<int> RankGroups(std::span<const TScoreInterval> byScore);

// The rank group of each row of `rows` (the view's order, by Bench) that has an uncertainty, by its
// place among those rows; 0 for the others.
std::vector<int> RankGroupsOfRows(const std::vector<std::string>& rows, const TRowUncertainties& uncertainties);

// How many rank groups the first `count` rows with an uncertainty form; 0 when there are none.
int RankGroupsAmongFirst(const std::vector<std::string>& rows, const TRowUncertainties& uncertainties,
                         std::size_t count);

} // namespace glyphtrace
