#include "RunRows.h"

#include <map>

namespace glyphtrace {

namespace {

std::string GroupName(const TSelectedRun& run, TGrouping grouping) {
    switch (grouping) {
    case TGrouping::Processor: return run.Processor;
    case TGrouping::TargetClass: return TargetClass(run.Processor);
    case TGrouping::Together: break;
    }
    return {};
}

} // namespace

TStoredRows ReadRunRows(TResultsDatabase& database, std::vector<TSelectedRun> runs, TGrouping grouping,
                        const TRunSelection& selection) {
    TStoredRows stored;
    stored.Runs = std::move(runs);
    // Copies by their stored number, which is small and dense: a look-up per row is an index.
    std::vector<std::optional<std::size_t>> copyOfId;
    std::map<std::string, std::size_t> familyIndex;
    TSqliteStatement candidates(database.Connection(), "SELECT id, name, family FROM candidates ORDER BY name");
    while (candidates.Step()) {
        const std::string name = candidates.Text(1);
        if (!CopySelected(selection, name))
            continue;
        const auto id = static_cast<std::size_t>(candidates.Integer(0));
        if (id >= copyOfId.size())
            copyOfId.resize(id + 1);
        const auto [family, added] = familyIndex.try_emplace(candidates.Text(2), stored.Families.size());
        if (added)
            stored.Families.push_back(family->first);
        copyOfId[id] = stored.Copies.size();
        stored.Copies.push_back({name, family->second});
    }
    std::map<std::string, std::size_t> groupIndex;
    for (const TSelectedRun& run : stored.Runs)
        groupIndex.try_emplace(GroupName(run, grouping), 0);
    for (auto& [name, index] : groupIndex) {
        index = stored.Groups.size();
        stored.Groups.push_back({name, 0, std::vector<TCopyRows>(stored.Copies.size()),
                                 std::vector<std::vector<TRunScore>>(stored.Families.size())});
    }

    TSqliteStatement rows(database.Connection(),
                          "SELECT candidate_id, kind, bench, bench_low, bench_high FROM results WHERE run_id = ?1 "
                          "AND kind IN (0, 1)");
    std::vector<std::pair<double, int>> familyInRun(stored.Families.size()); // sum, count
    std::vector<std::size_t> touched;
    for (std::size_t r = 0; r < stored.Runs.size(); ++r) {
        TGroupRows& group = stored.Groups[groupIndex[GroupName(stored.Runs[r], grouping)]];
        rows.Bind(1, stored.Runs[r].Id);
        bool any = false;
        while (rows.Step()) {
            const auto id = static_cast<std::size_t>(rows.Integer(0));
            if (id >= copyOfId.size() || !copyOfId[id])
                continue; // a copy not chosen, or of no candidate
            const std::size_t copy = *copyOfId[id];
            TCopyRows& copyRows = group.Copies[copy];
            any = true;
            if (rows.Integer(1) == StoredRowKind(TRowKind::FailedBenchmark)) {
                ++copyRows.Failed;
                continue;
            }
            if (rows.IsNull(2))
                continue;
            const double bench = rows.Real(2);
            copyRows.Bench.push_back(bench);
            if (!rows.IsNull(3) && !rows.IsNull(4))
                copyRows.Intervals.push_back({rows.Real(3), rows.Real(4)});
            auto& [sum, count] = familyInRun[stored.Copies[copy].Family];
            if (count++ == 0)
                touched.push_back(stored.Copies[copy].Family);
            sum += bench;
        }
        group.Runs += any ? 1 : 0;
        for (const std::size_t family : touched) {
            auto& [sum, count] = familyInRun[family];
            group.Families[family].push_back({r, sum / count});
            familyInRun[family] = {0.0, 0};
        }
        touched.clear();
    }
    return stored;
}

} // namespace glyphtrace
