#include "Ranking.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace glyphtrace {

namespace {

constexpr std::size_t kMostRankingThreads = 8;

// Faultless before faulty, then by score; no score last; ties by name so the order repeats.
template <typename T>
bool RanksBefore(const T& a, const T& b, const std::optional<double>& scoreA, const std::optional<double>& scoreB,
                 const std::string& nameA, const std::string& nameB) {
    // False sorts before true, so the fault decides first and a faulty family at 10 comes after a
    // faultless one at 50. The 0 used for a missing score makes two such entries equal, which
    // leaves them to their names.
    return std::tuple(a.Faulty, !scoreA, scoreA.value_or(0), nameA) <
           std::tuple(b.Faulty, !scoreB, scoreB.value_or(0), nameB);
}

// The vector must already be sorted. Skipped entries keep an empty rank and use up no number, and
// equal scores still get successive ranks in name order.
template <typename T>
void NumberRanks(std::vector<T>& ranked, std::optional<double> T::*score) {
    int rank = 0;
    for (T& entry : ranked)
        if (!entry.Faulty && entry.*score)
            entry.Rank = ++rank;
}

// The failed rows of the included runs `stored` of the ranking's version, by family, of the copies
// `selection` chooses.
void ReadFailures(TResultsDatabase& database, const std::vector<TSelectedRun>& stored, const TRunSelection& selection,
                  TRanking& ranking) {
    std::unordered_map<std::int64_t, const TSelectedRun*> runs;
    for (const TSelectedRun& run : stored)
        if (run.Version == ranking.Version)
            runs.emplace(run.Id, &run);
    std::unordered_map<std::int64_t, std::pair<std::string, std::string>> copies; // name, family
    TStatement candidates(database.Connection(), "SELECT id, name, family FROM candidates");
    while (candidates.Step())
        if (CopySelected(selection, candidates.Text(1)))
            copies.emplace(candidates.Integer(0), std::pair{candidates.Text(1), candidates.Text(2)});
    TStatement failed(database.Connection(), "SELECT run_id, candidate_id, kind FROM failed_results");
    while (failed.Step()) {
        const auto run = runs.find(failed.Integer(0));
        const auto copy = copies.find(failed.Integer(1));
        if (run == runs.end() || copy == copies.end())
            continue;
        const std::string& family = copy->second.second;
        ++ranking.FailureCounts[family];
        std::set<std::string>& named = ranking.Failures[family];
        if (named.size() == kMostNamedFailures)
            continue;
        const char* what = failed.Integer(2) == StoredRowKind(TRowKind::FailedBenchmark) ? "benchmark" : "validation";
        named.insert(run->second->Processor + ": " + copy->second.first + " (" + what + ") in " +
                     RunPlace(*run->second));
    }
}

TProcessorRanking RankGroup(const TStoredRows& stored, const TGroupRows& group,
                            const std::map<std::string, std::set<std::string>>& failures) {
    TProcessorRanking ranking;
    ranking.Identity = group.Name;
    ranking.Runs = group.Runs;
    std::vector<std::optional<TFamilyScore>> families(stored.Families.size());
    std::vector<std::vector<double>> copyScores(stored.Families.size());
    std::vector<std::vector<TSpread>> copySpreads(stored.Families.size()); // of the copies with a score
    for (std::size_t c = 0; c < stored.Copies.size(); ++c) {
        const TCopyRows& rows = group.Copies[c];
        if (rows.Bench.empty() && rows.Failed == 0)
            continue;
        TCopyScore copy;
        copy.Name = stored.Copies[c].Name;
        copy.BenchRows = static_cast<int>(rows.Bench.size());
        copy.FailedRows = rows.Failed;
        copy.Spread = SpreadOf(rows.Bench, rows.Intervals);
        if (!rows.Bench.empty())
            copy.Score = copy.Spread.Median;
        const std::size_t f = stored.Copies[c].Family;
        if (!families[f]) {
            families[f].emplace();
            families[f]->Family = stored.Families[f];
            families[f]->Faulty = failures.contains(stored.Families[f]);
        }
        TFamilyScore& family = *families[f];
        family.BenchRows += copy.BenchRows;
        family.FailedRows += copy.FailedRows;
        if (copy.Score) {
            ++family.Copies;
            copyScores[f].push_back(*copy.Score);
            copySpreads[f].push_back(copy.Spread);
        }
        ranking.Copies.push_back(std::move(copy));
    }
    for (std::size_t f = 0; f < families.size(); ++f) {
        if (!families[f])
            continue;
        TFamilyScore& family = *families[f];
        if (!copyScores[f].empty())
            family.Score = std::accumulate(copyScores[f].begin(), copyScores[f].end(), 0.0) /
                           static_cast<double>(copyScores[f].size());
        family.History = group.Families[f];
        std::vector<double> perRun(family.History.size());
        std::transform(family.History.begin(), family.History.end(), perRun.begin(),
                       [](const TRunScore& run) { return run.Score; });
        family.Spread = SpreadOf(perRun);
        family.Spread.Interval = MeanInterval(copySpreads[f]);
        ranking.Families.push_back(std::move(family));
    }
    std::sort(ranking.Copies.begin(), ranking.Copies.end(), [](const TCopyScore& a, const TCopyScore& b) {
        return std::tuple(!a.Score, a.Score.value_or(0), a.Name) < std::tuple(!b.Score, b.Score.value_or(0), b.Name);
    });
    std::sort(ranking.Families.begin(), ranking.Families.end(), [](const TFamilyScore& a, const TFamilyScore& b) {
        return RanksBefore(a, b, a.Score, b.Score, a.Family, b.Family);
    });
    if (!ranking.Families.empty() && ranking.Families.front().Score && *ranking.Families.front().Score > 0)
        for (TFamilyScore& family : ranking.Families)
            if (family.Score)
                family.Ratio = *family.Score / *ranking.Families.front().Score;
    NumberRanks(ranking.Families, &TFamilyScore::Score);
    return ranking;
}

// Each score is taken as a family's cost times a processor's pace, fitted by least squares on the
// logarithms over the cells measured. A processor's pace so comes from the families it measured
// alone, and a processor that measured only some leaves the others' figures as they were. Where
// every processor measured every family, a family's figure is the geometric mean over processors
// of its ratio to the first-ranked family.
std::vector<TOverallScore> RankOverall(const std::vector<TProcessorRanking>& processors) {
    struct TCell {
        std::size_t Family;
        std::size_t Processor;
        double Log;
    };
    std::vector<TOverallScore> overall;
    std::map<std::string, std::size_t> familyIndex;
    std::vector<TCell> cells;
    for (std::size_t p = 0; p < processors.size(); ++p)
        for (const TFamilyScore& family : processors[p].Families) {
            const auto [at, added] = familyIndex.try_emplace(family.Family, overall.size());
            if (added)
                overall.push_back({std::nullopt, family.Family, std::nullopt, 0, family.Faulty, {}});
            if (family.Score && *family.Score > 0) {
                cells.push_back({at->second, p, std::log(*family.Score)});
                ++overall[at->second].Processors;
            }
        }
    std::vector<double> cost(overall.size(), 0.0);
    std::vector<double> pace(processors.size(), 0.0);
    const auto fit = [&](std::vector<double>& fitted, const std::vector<double>& other, std::size_t TCell::*own,
                         std::size_t TCell::*theirs) {
        std::vector<double> sum(fitted.size(), 0.0);
        std::vector<int> count(fitted.size(), 0);
        for (const TCell& cell : cells) {
            sum[cell.*own] += cell.Log - other[cell.*theirs];
            ++count[cell.*own];
        }
        double change = 0;
        for (std::size_t i = 0; i < fitted.size(); ++i)
            if (count[i] > 0) {
                const double value = sum[i] / count[i];
                change = std::max(change, std::fabs(value - fitted[i]));
                fitted[i] = value;
            }
        return change;
    };
    constexpr int kMostRounds = 10000;
    for (int round = 0; round < kMostRounds; ++round) {
        const double change = fit(cost, pace, &TCell::Family, &TCell::Processor);
        if (std::max(change, fit(pace, cost, &TCell::Processor, &TCell::Family)) < 1e-13)
            break;
    }
    // The cost of the fastest faultless family, or where all are faulty of the fastest of all.
    const auto least = [&](bool faultlessOnly) {
        std::optional<double> lowest;
        for (std::size_t i = 0; i < overall.size(); ++i)
            if (overall[i].Processors > 0 && !(faultlessOnly && overall[i].Faulty))
                lowest = std::min(lowest.value_or(cost[i]), cost[i]);
        return lowest;
    };
    const std::optional<double> reference = least(true) ? least(true) : least(false);
    std::vector<std::vector<double>> ratios(overall.size());
    for (const TProcessorRanking& processor : processors)
        for (const TFamilyScore& family : processor.Families)
            if (family.Ratio)
                ratios[familyIndex.at(family.Family)].push_back(*family.Ratio);
    for (std::size_t i = 0; i < overall.size(); ++i)
        overall[i].Ratios = SpreadOf(ratios[i]);
    for (std::size_t i = 0; i < overall.size(); ++i)
        if (overall[i].Processors > 0)
            overall[i].GeometricMeanRatio = std::exp(cost[i] - *reference);
    std::sort(overall.begin(), overall.end(), [](const TOverallScore& a, const TOverallScore& b) {
        return RanksBefore(a, b, a.GeometricMeanRatio, b.GeometricMeanRatio, a.Family, b.Family);
    });
    NumberRanks(overall, &TOverallScore::GeometricMeanRatio);
    return overall;
}

TRanking RankRuns(TResultsDatabase& database, std::vector<TSelectedRun> runs, const std::vector<TSelectedRun>& stored,
                  const TRankOptions& options) {
    TRanking ranking;
    ranking.Method = runs.front().Method;
    ranking.Version = runs.front().Version;
    ranking.Grouping = options.Grouping;
    ReadFailures(database, stored, options.Selection, ranking);
    TStoredRows read = ReadRunRows(database, std::move(runs), options.Grouping, options.Selection);
    // The groups shared among a few threads: the medians of millions of rows take a while.
    std::vector<std::optional<TProcessorRanking>> groups(read.Groups.size());
    std::atomic<std::size_t> next = 0;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::min<std::size_t>(kMostRankingThreads, read.Groups.size()); ++t)
        threads.emplace_back([&] {
            for (std::size_t g = next++; g < read.Groups.size(); g = next++)
                if (read.Groups[g].Runs > 0)
                    groups[g] = RankGroup(read, read.Groups[g], ranking.Failures);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (std::optional<TProcessorRanking>& group : groups)
        if (group)
            ranking.Processors.push_back(std::move(*group));
    ranking.Overall = RankOverall(ranking.Processors);
    ranking.Runs = std::move(read.Runs);
    return ranking;
}

} // namespace

std::vector<TRanking> RankStoredRuns(TResultsDatabase& database, const TRankOptions& options) {
    // Benchmark runs by method, then by version, newest first; validation runs only mark.
    std::map<std::string,
             std::map<std::string, std::vector<TSelectedRun>, bool (*)(const std::string&, const std::string&)>>
        byMethod;
    // Failure marks come from every included run, so the runs are read once and chosen from.
    const std::vector<TSelectedRun> stored = StoredRunList(database, false);
    for (TSelectedRun& run : ChooseRuns(stored, options.Selection)) {
        if (run.Source == RunSourceName(TRunSource::ValidationLog))
            continue;
        auto& versions = byMethod
                             .try_emplace(run.Method, [](const std::string& a,
                                                         const std::string& b) { return CompareVersions(a, b) > 0; })
                             .first->second;
        versions[run.Version].push_back(std::move(run));
    }
    std::vector<TRanking> rankings;
    for (auto& [method, versions] : byMethod)
        for (auto& [version, runs] : versions) {
            TRanking ranking = RankRuns(database, std::move(runs), stored, options);
            if (!ranking.Processors.empty())
                rankings.push_back(std::move(ranking));
            if (!options.EveryVersion && !rankings.empty() && rankings.back().Method == method)
                break;
        }
    return rankings;
}

} // namespace glyphtrace
