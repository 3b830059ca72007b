#include "RowUncertainty.h"

namespace glyphtrace {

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

} // namespace glyphtrace
