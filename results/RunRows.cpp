#include "RunRows.h"

#include <algorithm>
#include <exception>
#include <map>
#include <thread>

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

// The rows of a stretch of the runs, read on a connection of its own.
class TRowReader {
public:
    TRowReader(const TStoredRows& stored, const std::vector<std::optional<std::size_t>>& copyOfId,
               const std::vector<std::size_t>& groupOfRun)
        : stored_(stored), copyOfId_(copyOfId), groupOfRun_(groupOfRun), familyInRun_(stored.Families.size()) {
        for (const TGroupRows& group : stored.Groups)
            groups_.push_back({group.Name, 0, std::vector<TCopyRows>(stored.Copies.size()),
                               std::vector<std::vector<TRunScore>>(stored.Families.size())});
    }

    void Read(TSqliteConnection& connection, std::size_t first, std::size_t end) {
        TSqliteStatement rows(connection, "SELECT candidate_id, kind, bench, bench_low, bench_high FROM results "
                                          "WHERE run_id = ?1 AND kind IN (0, 1)");
        for (std::size_t r = first; r < end; ++r)
            ReadRun(rows, r);
    }

    // Adds what was read to `into`; the stretches are added in the runs' order.
    void AddTo(std::vector<TGroupRows>& into) {
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            TGroupRows& group = into[g];
            group.Runs += groups_[g].Runs;
            for (std::size_t c = 0; c < group.Copies.size(); ++c) {
                TCopyRows& copy = group.Copies[c];
                TCopyRows& read = groups_[g].Copies[c];
                copy.Bench.insert(copy.Bench.end(), read.Bench.begin(), read.Bench.end());
                copy.Intervals.insert(copy.Intervals.end(), read.Intervals.begin(), read.Intervals.end());
                copy.Failed += read.Failed;
            }
            for (std::size_t f = 0; f < group.Families.size(); ++f)
                group.Families[f].insert(group.Families[f].end(), groups_[g].Families[f].begin(),
                                         groups_[g].Families[f].end());
        }
    }

private:
    void ReadRun(TSqliteStatement& rows, std::size_t r) {
        TGroupRows& group = groups_[groupOfRun_[r]];
        rows.Bind(1, stored_.Runs[r].Id);
        bool any = false;
        while (rows.Step()) {
            const auto id = static_cast<std::size_t>(rows.Integer(0));
            if (id >= copyOfId_.size() || !copyOfId_[id])
                continue; // a copy not chosen, or of no candidate
            const std::size_t copy = *copyOfId_[id];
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
            auto& [sum, count] = familyInRun_[stored_.Copies[copy].Family];
            if (count++ == 0)
                touched_.push_back(stored_.Copies[copy].Family);
            sum += bench;
        }
        group.Runs += any ? 1 : 0;
        for (const std::size_t family : touched_) {
            auto& [sum, count] = familyInRun_[family];
            group.Families[family].push_back({r, sum / count});
            familyInRun_[family] = {0.0, 0};
        }
        touched_.clear();
    }

    const TStoredRows& stored_;
    const std::vector<std::optional<std::size_t>>& copyOfId_;
    const std::vector<std::size_t>& groupOfRun_;
    std::vector<TGroupRows> groups_;
    std::vector<std::pair<double, int>> familyInRun_; // sum, count of the run in hand
    std::vector<std::size_t> touched_;
};

// Below this many runs one connection reads them all; above, stretches are read at once on several,
// as SQLite takes most of a large rank's time handing the rows over one by one.
constexpr std::size_t kRunsForOneReader = 256;
constexpr unsigned kMostReaders = 8;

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
    std::vector<std::size_t> groupOfRun;
    for (const TSelectedRun& run : stored.Runs)
        groupOfRun.push_back(groupIndex[GroupName(run, grouping)]);

    const std::size_t readers =
        stored.Runs.size() < kRunsForOneReader ? 1 : std::clamp(std::thread::hardware_concurrency(), 1u, kMostReaders);
    std::vector<TRowReader> parts(readers, TRowReader(stored, copyOfId, groupOfRun));
    const auto stretch = [&](std::size_t part) { return stored.Runs.size() * part / readers; };
    if (readers == 1) {
        parts[0].Read(database.Connection(), 0, stored.Runs.size());
    } else {
        std::vector<std::exception_ptr> failures(readers);
        std::vector<std::thread> threads;
        for (std::size_t part = 0; part < readers; ++part)
            threads.emplace_back([&, part] {
                try {
                    TSqliteConnection connection(database.Path(), TSqliteOpening::ReadOnly);
                    // The file's pages mapped, not copied into each connection's cache.
                    connection.Execute("PRAGMA mmap_size = 4294967296");
                    parts[part].Read(connection, stretch(part), stretch(part + 1));
                } catch (...) {
                    failures[part] = std::current_exception();
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        for (const std::exception_ptr& failure : failures)
            if (failure)
                std::rethrow_exception(failure);
    }
    for (TRowReader& part : parts)
        part.AddTo(stored.Groups);
    return stored;
}

} // namespace glyphtrace
