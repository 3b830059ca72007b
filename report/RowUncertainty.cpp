/*
 * Ranks report rows by whether their score intervals overlap, so that rows too close to tell apart
 * share a group. RankGroupsOfRows looks up each row with UncertaintyOfRow, hands the intervals it
 * finds to RankGroups and maps the numbers back to the rows; RankGroupsAmongFirst reads its answer
 * off that result.
 */
#include "RowUncertainty.h"

#include <algorithm>

namespace glyphtrace {

std::optional<TRowUncertainty> UncertaintyOfRow(const TRowUncertainties& uncertainties, const std::string& row) {
    const auto found = std::find_if(uncertainties.rbegin(), uncertainties.rend(),
                                    [&row](const auto& entry) { return entry.first == row; });
    if (found == uncertainties.rend())
        return std::nullopt;
    return found->second;
}

std::vector<int> RankGroups(std::span<const TScoreInterval> byScore) {
    std::vector<int> groups;
    int group = 0;
    const TScoreInterval* first = nullptr;
    for (const TScoreInterval& interval : byScore) {
        // Comparison is with the group's first interval, not the previous one: 10-12, 11-14, 13-15
        // give 1, 1, 2, because 13 lies above 12 although the last two overlap.
        if (!first || interval.Low > first->High || interval.High < first->Low) {
            ++group;
            first = &interval;
        }
        groups.push_back(group);
    }
    return groups;
}

std::vector<int> RankGroupsOfRows(const std::vector<std::string>& rows, const TRowUncertainties& uncertainties) {
    std::vector<TScoreInterval> intervals;
    // places[k] is the index in `rows` of intervals[k].
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (const auto uncertainty = UncertaintyOfRow(uncertainties, rows[i])) {
            intervals.push_back(uncertainty->Bench);
            places.push_back(i);
        }
    const std::vector<int> groups = RankGroups(intervals);
    std::vector<int> ofRows(rows.size(), 0);
    for (std::size_t k = 0; k < places.size(); ++k)
        ofRows[places[k]] = groups[k];
    return ofRows;
}

int RankGroupsAmongFirst(const std::vector<std::string>& rows, const TRowUncertainties& uncertainties,
                         std::size_t count) {
    int highest = 0;
    std::size_t seen = 0;
    // `seen` advances just for rows with a group, so rows without an uncertainty do not use up
    // `count`.
    for (const int group : RankGroupsOfRows(rows, uncertainties))
        if (group > 0 && seen++ < count)
            highest = std::max(highest, group);
    return highest;
}

} // namespace glyphtrace
