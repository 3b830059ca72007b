#include "RunRows.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <thread>
#include <unordered_map>

namespace glyphtrace {

namespace {

std::vector<std::optional<double>> NoNumbers() { return {}; }

// About a quarter of a million rows, some tens of megabytes as a server's result.
constexpr std::size_t kRunsPerQuery = 2048;
// A server's table read by its blocks: at most 16 MiB of it a query, and at least eight queries a reader,
// taken in turn, so that the readers end together.
constexpr std::int64_t kMostBlocksPerQuery = 2048;
constexpr std::int64_t kQueriesPerReader = 8;
// A row read by blocks comes with its run's number above its position's 32 bits (run_id * 2^32 + position).
constexpr int kPositionBits = 32;
constexpr std::int64_t kPositionMask = (std::int64_t{1} << kPositionBits) - 1;
// Past a table's last block: block numbers have 32 bits.
constexpr std::int64_t kNoBlock = 4294967295;

std::string GroupName(const TSelectedRun& run, TGrouping grouping) {
    switch (grouping) {
    case TGrouping::Processor: return run.Processor;
    case TGrouping::TargetClass: return TargetClass(run.Processor);
    case TGrouping::Together: break;
    }
    return {};
}

// The measured rows where `where` holds: the columns `first`, then the copy, its Bench and, where
// `intervals`, the interval's ends.
std::string MeasuredRowsQuery(const char* first, const char* where, bool intervals) {
    return std::string("SELECT ") + first + ", candidate_id, bench" + (intervals ? ", bench_low, bench_high" : "") +
           " FROM results WHERE " + where + " AND kind = 0";
}

// The measured rows where `where` holds, a run's as one row of arrays, by run number. Within a run they
// come in the order the table holds them, unless `byPosition`.
std::string ArraysQuery(const char* where, bool intervals, bool byPosition) {
    const std::string end = byPosition ? " ORDER BY position)" : ")";
    std::string sql = "SELECT run_id, array_agg(candidate_id" + end + ", array_agg(bench" + end;
    if (intervals)
        sql += ", array_agg(bench_low" + end + ", array_agg(bench_high" + end;
    return sql + " FROM results WHERE " + where + " AND kind = 0 GROUP BY run_id ORDER BY run_id";
}

// The blocks of the results table in ranges, each taken by the first reader free.
class TBlockRanges {
public:
    TBlockRanges(std::int64_t blocks, std::size_t readers)
        : blocks_(blocks),
          size_(std::clamp<std::int64_t>(blocks / (kQueriesPerReader * static_cast<std::int64_t>(readers)), 1,
                                         kMostBlocksPerQuery)) {}

    // The next range's first block and the one past it; the last range reaches past the table's end, as
    // the table may have grown since it was measured. False when every range is taken.
    bool Next(std::int64_t& first, std::int64_t& end) {
        first = next_.fetch_add(size_);
        if (first > 0 && first >= blocks_)
            return false;
        end = first + size_ >= blocks_ ? kNoBlock : first + size_;
        return true;
    }

private:
    std::int64_t blocks_;
    std::int64_t size_;
    std::atomic<std::int64_t> next_ = 0;
};

// The first row's place in the block.
std::string BlockTid(std::int64_t block) { return std::string(1, '(').append(std::to_string(block)).append(",0)"); }

// The rows of a stretch of the runs, or of ranges of a server's table's blocks, read on a connection of
// its own. A family's scores in its runs come by run number; they are put in date order when the
// readers' rows are joined.
class TRowReader {
public:
    // Made once `stored` has its groups, still without rows: the reader's start as the same.
    TRowReader(const TStoredRows& stored, const std::vector<std::optional<std::size_t>>& copyOfId,
               const std::vector<std::size_t>& groupOfRun)
        : stored_(stored), copyOfId_(copyOfId), groupOfRun_(groupOfRun), groups_(stored.Groups),
          familyInRun_(stored.Families.size()) {}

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
        ReadFailures(connection, lowest, highest);
        const bool intervals = HaveIntervals(runs);
        if (connection.ReadsArrays()) {
            ReadArrays(connection, runs, intervals);
            failed_.clear();
            return;
        }
        TStatement rows(connection, MeasuredRowsQuery("run_id", "run_id BETWEEN ?1 AND ?2", intervals).c_str());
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

    // The measured rows of the stretch, a run's as one row of arrays: the server's cost of handing a row
    // over is most of a rank's time otherwise. The work memory holds a stretch's arrays.
    void ReadArrays(TStoreConnection& connection, std::span<const std::size_t> runs, bool intervals) {
        connection.Execute("SET work_mem = '256MB'");
        TStatement rows(connection, ArraysQuery("run_id BETWEEN ?1 AND ?2", intervals, false).c_str());
        rows.Bind(1, stored_.Runs[runs.front()].Id);
        rows.Bind(2, stored_.Runs[runs.back()].Id);
        std::vector<bool> ended(runs.size(), false);
        while (rows.Step())
            if (const std::optional<std::size_t> at = AddArrays(rows, runs, intervals))
                ended[*at] = true;
        for (std::size_t i = 0; i < runs.size(); ++i)
            if (!ended[i])
                EndStretchRun(runs[i]);
    }

    // The failed rows of `runs` (all the runs read, by number), for a reader of the table's blocks.
    void ReadFailedRows(TStoreConnection& connection, std::span<const std::size_t> runs) {
        ReadFailures(connection, stored_.Runs[runs.front()].Id, stored_.Runs[runs.back()].Id);
        for (const std::size_t r : runs)
            EndStretchRun(r);
        failed_.clear();
    }

    // The measured rows of ranges of the table's blocks, of every run they hold (`runs`, by number; rows
    // of other runs are passed over), until no range is left. The rows come as they lie in the blocks: a
    // run's in the order of their positions, but where a range ends or where concurrent pushes or deleted
    // runs left room that the server filled. Each stretch of a run's rows in order is a part of it
    // (Parts). Handed over row by row, they cost the server less than gathered into arrays.
    void ReadBlocks(TStoreConnection& connection, TBlockRanges& ranges, std::span<const std::size_t> runs,
                    bool intervals) {
        // The run's number and the row's position as one column: each column a row costs the server and
        // libpq alike (BlocksToRead keeps the numbers below 2^31).
        TStatement rows(connection, MeasuredRowsQuery("run_id * 4294967296 + position",
                                                      "ctid >= ?1::tid AND ctid < ?2::tid", intervals)
                                        .c_str());
        std::int64_t first = 0;
        std::int64_t end = 0;
        while (ranges.Next(first, end)) {
            rows.Bind(1, BlockTid(first));
            rows.Bind(2, BlockTid(end));
            std::optional<std::int64_t> id;
            std::int64_t position = 0;
            std::optional<std::size_t> run; // of the rows in hand, where chosen
            while (rows.Step()) {
                const std::int64_t key = rows.Integer(0);
                if (key >> kPositionBits != id || (key & kPositionMask) < position) {
                    if (run)
                        EndPart(*run);
                    id = key >> kPositionBits;
                    const std::optional<std::size_t> place = PlaceOf(runs, *id);
                    run = place ? std::optional(runs[*place]) : std::nullopt;
                }
                position = key & kPositionMask;
                if (run)
                    AddMeasured(*run, rows, 1, 2, intervals);
            }
            if (run)
                EndPart(*run);
        }
    }

    // The measured rows of `runs` (by number), each run's in the order of its positions.
    void ReadWholeRuns(TStoreConnection& connection, std::span<const std::size_t> runs, bool intervals) {
        std::string numbers;
        for (const std::size_t r : runs)
            numbers.append(1, numbers.empty() ? '{' : ',').append(std::to_string(stored_.Runs[r].Id));
        TStatement rows(connection, ArraysQuery("run_id = ANY(?1::bigint[])", intervals, true).c_str());
        rows.Bind(1, numbers + "}");
        while (rows.Step())
            AddArrays(rows, runs, intervals);
    }

    // Whether a relative run is among `runs`: their rows' intervals are then read too.
    bool HaveIntervals(std::span<const std::size_t> runs) const {
        return std::any_of(runs.begin(), runs.end(),
                           [&](std::size_t r) { return stored_.Runs[r].Method == kRelativeMethod; });
    }

    // Forgets the families' scores in the runs marked in `runs`.
    void DropScores(const std::vector<bool>& runs) {
        for (TGroupRows& group : groups_)
            for (std::vector<TRunScore>& family : group.Families)
                std::erase_if(family, [&](const TRunScore& score) { return runs[score.Run]; });
    }

    // Adds the rows read to `into`.
    void AddRowsTo(std::vector<TGroupRows>& into) const {
        for (std::size_t g = 0; g < groups_.size(); ++g)
            for (std::size_t c = 0; c < into[g].Copies.size(); ++c) {
                TCopyRows& copy = into[g].Copies[c];
                const TCopyRows& read = groups_[g].Copies[c];
                copy.Bench.insert(copy.Bench.end(), read.Bench.begin(), read.Bench.end());
                copy.Intervals.insert(copy.Intervals.end(), read.Intervals.begin(), read.Intervals.end());
                copy.Failed += read.Failed;
            }
    }

    // Adds the families' scores in the runs read to `into`.
    void AddScoresTo(std::vector<TGroupRows>& into) const {
        for (std::size_t g = 0; g < groups_.size(); ++g)
            for (std::size_t f = 0; f < into[g].Families.size(); ++f)
                into[g].Families[f].insert(into[g].Families[f].end(), groups_[g].Families[f].begin(),
                                           groups_[g].Families[f].end());
    }

    // The runs that gave a row of a chosen copy, each once or more.
    const std::vector<std::size_t>& RunsWithRows() const { return runsWithRows_; }
    // The runs read from the table's blocks, once for each range that held some of their rows.
    const std::vector<std::size_t>& Parts() const { return parts_; }

private:
    void ReadFailures(TStoreConnection& connection, std::int64_t lowest, std::int64_t highest) {
        TStatement failures(connection, "SELECT run_id, candidate_id FROM failed_results WHERE run_id BETWEEN ?1 "
                                        "AND ?2 AND kind = 1");
        failures.Bind(1, lowest);
        failures.Bind(2, highest);
        while (failures.Step())
            failed_[failures.Integer(0)].push_back(failures.Integer(1));
    }

    // The arrays of a run in `runs` (by number), added and the run ended; its place in `runs`, none for a
    // run not chosen.
    std::optional<std::size_t> AddArrays(const TStatement& rows, std::span<const std::size_t> runs, bool intervals) {
        const std::optional<std::size_t> place = PlaceOf(runs, rows.Integer(0));
        if (!place)
            return std::nullopt;
        const std::size_t r = runs[*place];
        const std::vector<std::optional<double>> copies = rows.Numbers(1);
        const std::vector<std::optional<double>> bench = rows.Numbers(2);
        const std::vector<std::optional<double>> low = intervals ? rows.Numbers(3) : NoNumbers();
        const std::vector<std::optional<double>> high = intervals ? rows.Numbers(4) : NoNumbers();
        for (std::size_t i = 0; i < std::min(copies.size(), bench.size()); ++i)
            AddBench(r, static_cast<std::int64_t>(copies[i].value_or(-1)), bench[i],
                     i < low.size() ? low[i] : std::nullopt, i < high.size() ? high[i] : std::nullopt);
        EndStretchRun(r);
        return place;
    }

    // Where the run numbered `id` is in `runs` (by number); none for a run not chosen.
    std::optional<std::size_t> PlaceOf(std::span<const std::size_t> runs, std::int64_t id) const {
        const auto found = std::lower_bound(runs.begin(), runs.end(), id, [&](std::size_t r, std::int64_t number) {
            return stored_.Runs[r].Id < number;
        });
        if (found == runs.end() || stored_.Runs[*found].Id != id)
            return std::nullopt;
        return static_cast<std::size_t>(found - runs.begin());
    }

    // The end of a part of a run read from the table's blocks.
    void EndPart(std::size_t r) {
        EndStretchRun(r);
        parts_.push_back(r);
    }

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
        if (runHasRows_)
            runsWithRows_.push_back(r);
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
    std::vector<std::size_t> runsWithRows_;
    std::vector<std::size_t> parts_;
    std::unordered_map<std::int64_t, std::vector<std::int64_t>> failed_; // the stretch's, by run number
};

// Below this many runs one connection reads them all; above, stretches are read at once on several,
// as SQLite takes most of a large rank's time handing the rows over one by one.
constexpr std::size_t kRunsForOneReader = 256;
constexpr unsigned kMostReaders = 8;

// How many blocks the results table has, where the database reads a table by its blocks and the runs
// read are most of those stored (their numbers below 2^31): every block is then read. None otherwise.
std::optional<std::int64_t> BlocksToRead(TStoreConnection& connection, std::size_t runs) {
    if (!connection.ReadsTableBlocks())
        return std::nullopt;
    TStatement size(connection, "SELECT count(*), coalesce(max(id), 0), pg_relation_size('results') / "
                                "current_setting('block_size')::bigint FROM runs");
    size.Step();
    const std::int64_t stored = size.Integer(0);
    const std::int64_t highest = size.Integer(1);
    const std::int64_t blocks = size.Integer(2);
    size.Reset();
    if (2 * static_cast<std::int64_t>(runs) < stored || highest >= std::int64_t{1} << 31)
        return std::nullopt;
    return blocks;
}

// The families' scores in a run whose rows lay in several ranges of blocks come from parts of its rows, and
// a sum of parts may round otherwise than the sum of its rows in their order: such runs are scored again
// by `again`, from their rows whole.
void ScoreSplitRunsAgain(TStoreConnection& connection, std::vector<TRowReader>& parts, TRowReader& again,
                         std::span<const std::size_t> byNumber, bool intervals) {
    std::vector<int> ranges(byNumber.size(), 0);
    for (const TRowReader& part : parts)
        for (const std::size_t r : part.Parts())
            ++ranges[r];
    std::vector<std::size_t> split;
    std::copy_if(byNumber.begin(), byNumber.end(), std::back_inserter(split),
                 [&](std::size_t r) { return ranges[r] > 1; });
    if (split.empty())
        return;
    std::vector<bool> isSplit(byNumber.size(), false);
    for (const std::size_t r : split)
        isSplit[r] = true;
    for (TRowReader& part : parts)
        part.DropScores(isSplit);
    again.ReadWholeRuns(connection, split, intervals);
}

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
    TRowReader again(stored, copyOfId, groupOfRun);
    const auto stretch = [&](std::size_t part) {
        const auto begin = static_cast<std::ptrdiff_t>(stored.Runs.size() * part / readers);
        const auto end = static_cast<std::ptrdiff_t>(stored.Runs.size() * (part + 1) / readers);
        return std::span<const std::size_t>(byNumber.begin() + begin, byNumber.begin() + end);
    };
    if (readers == 1) {
        parts[0].Read(database.Connection(), stretch(0));
    } else {
        // Where most runs are read from a server, its table's blocks are, range by range.
        std::optional<TBlockRanges> ranges;
        if (const std::optional<std::int64_t> blocks = BlocksToRead(database.Connection(), stored.Runs.size()))
            ranges.emplace(*blocks, readers);
        const bool intervals = parts[0].HaveIntervals(byNumber);
        std::vector<std::exception_ptr> failures(readers);
        std::vector<std::thread> threads;
        for (std::size_t part = 0; part < readers; ++part)
            threads.emplace_back([&, part] {
                try {
                    const std::unique_ptr<TStoreConnection> connection = database.Connection().OpenReader();
                    if (!ranges) {
                        parts[part].Read(*connection, stretch(part));
                        return;
                    }
                    if (part == 0)
                        parts[0].ReadFailedRows(*connection, byNumber);
                    parts[part].ReadBlocks(*connection, *ranges, byNumber, intervals);
                } catch (...) {
                    failures[part] = std::current_exception();
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        for (const std::exception_ptr& failure : failures)
            if (failure)
                std::rethrow_exception(failure);
        if (ranges)
            ScoreSplitRunsAgain(database.Connection(), parts, again, byNumber, intervals);
    }
    std::vector<bool> withRows(stored.Runs.size(), false);
    for (const TRowReader& part : parts) {
        part.AddRowsTo(stored.Groups);
        part.AddScoresTo(stored.Groups);
        for (const std::size_t r : part.RunsWithRows())
            withRows[r] = true;
    }
    again.AddScoresTo(stored.Groups);
    for (std::size_t r = 0; r < stored.Runs.size(); ++r)
        stored.Groups[groupOfRun[r]].Runs += withRows[r] ? 1 : 0;
    for (TGroupRows& group : stored.Groups)
        for (std::vector<TRunScore>& family : group.Families)
            std::sort(family.begin(), family.end(),
                      [](const TRunScore& a, const TRunScore& b) { return a.Run < b.Run; });
    return stored;
}

} // namespace glyphtrace
