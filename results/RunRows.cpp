#include "RunRows.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <numeric>
#include <span>
#include <thread>
#include <unordered_map>

namespace glyphtrace {

namespace {

std::vector<std::optional<double>> NoNumbers() { return {}; }

// About a quarter of a million rows, some tens of megabytes as a server's result.
constexpr std::size_t kRunsPerQuery = 2048;

std::string GroupName(const TSelectedRun& run, TGrouping grouping) {
    switch (grouping) {
    case TGrouping::Processor: return run.Processor;
    case TGrouping::TargetClass: return TargetClass(run.Processor);
    case TGrouping::Together: break;
    }
    return {};
}

// The rows of a stretch of the runs, read on a connection of its own. A family's scores in its runs come
// by run number; they are put in date order when the stretches are joined.
class TRowReader {
public:
    TRowReader(const TStoredRows& stored, const std::vector<std::optional<std::size_t>>& copyOfId,
               const std::vector<std::size_t>& groupOfRun)
        : stored_(stored), copyOfId_(copyOfId), groupOfRun_(groupOfRun), familyInRun_(stored.Families.size()) {
        for (const TGroupRows& group : stored.Groups)
            groups_.push_back({group.Name, 0, std::vector<TCopyRows>(stored.Copies.size()),
                               std::vector<std::vector<TRunScore>>(stored.Families.size())});
    }

    // The runs `runs` (indexes into the runs read, by their number), a stretch of kRunsPerQuery at a time:
    // a server hands a query's rows over all at once.
    void Read(TStoreConnection& connection, std::span<const std::size_t> runs) {
        for (std::size_t first = 0; first < runs.size(); first += kRunsPerQuery)
            ReadStretch(connection, runs.subspan(first, std::min(kRunsPerQuery, runs.size() - first)));
    }

    // Where the runs are most of the numbers from the first to the last, in one pass over that range;
    // else run by run.
    void ReadStretch(TStoreConnection& connection, std::span<const std::size_t> runs) {
        const std::int64_t lowest = stored_.Runs[runs.front()].Id;
        const std::int64_t highest = stored_.Runs[runs.back()].Id;
        if (2 * static_cast<std::int64_t>(runs.size()) < highest - lowest + 1) {
            TStatement rows(connection, "SELECT candidate_id, kind, bench, bench_low, bench_high FROM results "
                                        "WHERE run_id = ?1 AND kind IN (0, 1)");
            for (const std::size_t r : runs) {
                rows.Bind(1, stored_.Runs[r].Id);
                while (rows.Step())
                    if (rows.Integer(1) == StoredRowKind(TRowKind::FailedBenchmark))
                        AddFailed(r, rows.Integer(0));
                    else
                        AddMeasured(r, rows, 0, 2, true);
                EndRun(r);
            }
            return;
        }
        // The failed rows, few, from their own table; then the measured rows alone, with the intervals only
        // where a relative run is among them: every column of every row is handed over on its own.
        TStatement failures(connection, "SELECT run_id, candidate_id FROM failed_results WHERE run_id BETWEEN ?1 "
                                        "AND ?2 AND kind = 1");
        failures.Bind(1, lowest);
        failures.Bind(2, highest);
        while (failures.Step())
            failed_[failures.Integer(0)].push_back(failures.Integer(1));
        const bool intervals = std::any_of(runs.begin(), runs.end(),
                                           [&](std::size_t r) { return stored_.Runs[r].Method == kRelativeMethod; });
        if (connection.ReadsArrays()) {
            ReadArrays(connection, runs, intervals);
            failed_.clear();
            return;
        }
        TStatement rows(connection, intervals ? "SELECT run_id, candidate_id, bench, bench_low, bench_high FROM "
                                                "results WHERE run_id BETWEEN ?1 AND ?2 AND kind = 0"
                                              : "SELECT run_id, candidate_id, bench FROM results WHERE run_id BETWEEN "
                                                "?1 AND ?2 AND kind = 0");
        rows.Bind(1, lowest);
        rows.Bind(2, highest);
        std::size_t at = 0; // the run in hand; the rows come by run number, as the runs do
        while (rows.Step()) {
            const std::int64_t id = rows.Integer(0);
            while (at < runs.size() && stored_.Runs[runs[at]].Id < id)
                EndStretchRun(runs[at++]);
            if (at < runs.size() && stored_.Runs[runs[at]].Id == id)
                AddMeasured(runs[at], rows, 1, 2, intervals);
        }
        while (at < runs.size())
            EndStretchRun(runs[at++]);
        failed_.clear();
    }

    // The measured rows of the stretch, a run's as one row of arrays, in no order: the server's cost of
    // handing a row over is most of a rank's time otherwise. The work memory holds a stretch's arrays.
    void ReadArrays(TStoreConnection& connection, std::span<const std::size_t> runs, bool intervals) {
        connection.Execute("SET work_mem = '256MB'");
        TStatement rows(connection, intervals ? "SELECT run_id, array_agg(candidate_id), array_agg(bench), "
                                                "array_agg(bench_low), array_agg(bench_high) FROM results WHERE run_id "
                                                "BETWEEN ?1 AND ?2 AND kind = 0 GROUP BY run_id"
                                              : "SELECT run_id, array_agg(candidate_id), array_agg(bench) FROM results "
                                                "WHERE run_id BETWEEN ?1 AND ?2 AND kind = 0 GROUP BY run_id");
        rows.Bind(1, stored_.Runs[runs.front()].Id);
        rows.Bind(2, stored_.Runs[runs.back()].Id);
        std::vector<bool> ended(runs.size(), false);
        while (rows.Step()) {
            const std::int64_t id = rows.Integer(0);
            const auto found = std::lower_bound(runs.begin(), runs.end(), id, [&](std::size_t r, std::int64_t number) {
                return stored_.Runs[r].Id < number;
            });
            if (found == runs.end() || stored_.Runs[*found].Id != id)
                continue; // a run not chosen
            const std::vector<std::optional<double>> copies = rows.Numbers(1);
            const std::vector<std::optional<double>> bench = rows.Numbers(2);
            const std::vector<std::optional<double>> low = intervals ? rows.Numbers(3) : NoNumbers();
            const std::vector<std::optional<double>> high = intervals ? rows.Numbers(4) : NoNumbers();
            for (std::size_t i = 0; i < std::min(copies.size(), bench.size()); ++i)
                AddBench(*found, static_cast<std::int64_t>(copies[i].value_or(-1)), bench[i],
                         i < low.size() ? low[i] : std::nullopt, i < high.size() ? high[i] : std::nullopt);
            EndStretchRun(*found);
            ended[static_cast<std::size_t>(found - runs.begin())] = true;
        }
        for (std::size_t i = 0; i < runs.size(); ++i)
            if (!ended[i])
                EndStretchRun(runs[i]);
    }

    // Adds what was read to `into`.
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
    // The copy of a row, where it is chosen.
    const std::size_t* CopyOf(std::int64_t candidate) const {
        const auto id = static_cast<std::size_t>(candidate);
        return candidate < 0 || id >= copyOfId_.size() || !copyOfId_[id] ? nullptr : &*copyOfId_[id];
    }

    void AddFailed(std::size_t r, std::int64_t candidate) {
        if (const std::size_t* copy = CopyOf(candidate)) {
            ++groups_[groupOfRun_[r]].Copies[*copy].Failed;
            runHasRows_ = true;
        }
    }

    // A measured row of run `r`: its copy in column `copyColumn`, its Bench in `benchColumn`, the interval's
    // ends in the two after it where `intervals`.
    void AddMeasured(std::size_t r, const TStatement& rows, int copyColumn, int benchColumn, bool intervals) {
        const auto value = [&](int column) {
            return rows.IsNull(column) ? std::nullopt : std::optional<double>(rows.Real(column));
        };
        AddBench(r, rows.Integer(copyColumn), value(benchColumn), intervals ? value(benchColumn + 1) : std::nullopt,
                 intervals ? value(benchColumn + 2) : std::nullopt);
    }

    void AddBench(std::size_t r, std::int64_t candidate, std::optional<double> bench, std::optional<double> low,
                  std::optional<double> high) {
        const std::size_t* copy = CopyOf(candidate);
        if (copy == nullptr)
            return; // a copy not chosen, or of no candidate
        TCopyRows& copyRows = groups_[groupOfRun_[r]].Copies[*copy];
        runHasRows_ = true;
        if (!bench)
            return;
        copyRows.Bench.push_back(*bench);
        if (low && high)
            copyRows.Intervals.push_back({*low, *high});
        auto& [sum, count] = familyInRun_[stored_.Copies[*copy].Family];
        if (count++ == 0)
            touched_.push_back(stored_.Copies[*copy].Family);
        sum += *bench;
    }

    // The end of a run of a stretch: its failed rows first.
    void EndStretchRun(std::size_t r) {
        if (const auto found = failed_.find(stored_.Runs[r].Id); found != failed_.end())
            for (const std::int64_t candidate : found->second)
                AddFailed(r, candidate);
        EndRun(r);
    }

    void EndRun(std::size_t r) {
        TGroupRows& group = groups_[groupOfRun_[r]];
        group.Runs += runHasRows_ ? 1 : 0;
        runHasRows_ = false;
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
    bool runHasRows_ = false;
    std::unordered_map<std::int64_t, std::vector<std::int64_t>> failed_; // the stretch's, by run number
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
    TStatement candidates(database.Connection(), "SELECT id, name, family FROM candidates ORDER BY name");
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
    // By run number, the order of the rows in the file.
    std::vector<std::size_t> byNumber(stored.Runs.size());
    std::iota(byNumber.begin(), byNumber.end(), 0);
    std::sort(byNumber.begin(), byNumber.end(),
              [&](std::size_t a, std::size_t b) { return stored.Runs[a].Id < stored.Runs[b].Id; });
    std::vector<TRowReader> parts(readers, TRowReader(stored, copyOfId, groupOfRun));
    const auto stretch = [&](std::size_t part) {
        const auto begin = static_cast<std::ptrdiff_t>(stored.Runs.size() * part / readers);
        const auto end = static_cast<std::ptrdiff_t>(stored.Runs.size() * (part + 1) / readers);
        return std::span<const std::size_t>(byNumber.begin() + begin, byNumber.begin() + end);
    };
    if (readers == 1) {
        parts[0].Read(database.Connection(), stretch(0));
    } else {
        std::vector<std::exception_ptr> failures(readers);
        std::vector<std::thread> threads;
        for (std::size_t part = 0; part < readers; ++part)
            threads.emplace_back([&, part] {
                try {
                    const std::unique_ptr<TStoreConnection> connection = database.Connection().OpenReader();
                    parts[part].Read(*connection, stretch(part));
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
    for (TGroupRows& group : stored.Groups)
        for (std::vector<TRunScore>& family : group.Families)
            std::sort(family.begin(), family.end(),
                      [](const TRunScore& a, const TRunScore& b) { return a.Run < b.Run; });
    return stored;
}

} // namespace glyphtrace
