#include "Ranking.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace glyphtrace {

namespace {

struct TCandidate {
    std::string Name;
    std::string Family;
};

// What the rows say of one copy on one processor.
struct TCopyRows {
    std::vector<double> Bench;
    int Failed = 0;
};

double Median(std::vector<double>& values) {
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1)
        return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) / 2;
}

// Faultless before faulty, then by score; no score last; ties by name so the order repeats.
template <typename T>
bool RanksBefore(const T& a, const T& b, const std::optional<double>& scoreA, const std::optional<double>& scoreB,
                 const std::string& nameA, const std::string& nameB) {
    return std::tuple(a.Faulty, !scoreA, scoreA.value_or(0), nameA) <
           std::tuple(b.Faulty, !scoreB, scoreB.value_or(0), nameB);
}

template <typename T>
void NumberRanks(std::vector<T>& ranked, std::optional<double> T::*score) {
    int rank = 0;
    for (T& entry : ranked)
        if (!entry.Faulty && entry.*score)
            entry.Rank = ++rank;
}

class TRanker {
public:
    explicit TRanker(TResultsDatabase& database) : connection_(database.Connection()) {}

    TRanking Rank(const std::optional<std::string>& processor) {
        ReadNames();
        ReadRows();
        TRanking ranking;
        for (std::size_t machine = 0; machine < machines_.size(); ++machine)
            if (!processor || machines_[machine] == *processor)
                ranking.Processors.push_back(RankProcessor(machine));
        ranking.Overall = RankOverall(ranking.Processors);
        ranking.Failures = failures_;
        return ranking;
    }

private:
    void ReadNames() {
        TSqliteStatement machines(connection_, "SELECT id, identity FROM machines ORDER BY identity");
        while (machines.Step()) {
            machineIndex_[machines.Integer(0)] = machines_.size();
            machines_.push_back(machines.Text(1));
        }
        TSqliteStatement candidates(connection_, "SELECT id, name, family FROM candidates");
        while (candidates.Step()) {
            candidateIndex_[candidates.Integer(0)] = candidates_.size();
            candidates_.push_back({candidates.Text(1), candidates.Text(2)});
        }
        // Joined, so that a run of no processor, which another client may have left, counts nowhere.
        TSqliteStatement runs(connection_,
                              "SELECT r.id, r.machine_id FROM runs r JOIN machines m ON m.id = r.machine_id");
        while (runs.Step())
            runMachine_[runs.Integer(0)] = machineIndex_[runs.Integer(1)];
        runsPerMachine_.assign(machines_.size(), 0);
        for (const auto& [run, machine] : runMachine_)
            ++runsPerMachine_[machine];
        rows_.assign(machines_.size() * candidates_.size(), {});
    }

    void ReadRows() {
        TSqliteStatement rows(connection_, "SELECT run_id, candidate_id, kind, bench, verdict = 'Failed' FROM results");
        std::int64_t lastRun = -1;
        std::optional<std::size_t> machine;
        while (rows.Step()) {
            if (rows.Integer(0) != lastRun) { // a run's rows come together
                lastRun = rows.Integer(0);
                const auto run = runMachine_.find(lastRun);
                machine = run == runMachine_.end() ? std::nullopt : std::optional(run->second);
            }
            const auto candidateAt = candidateIndex_.find(rows.Integer(1));
            // Rows of no run or of no copy, which another client may have left, count nowhere.
            if (!machine || candidateAt == candidateIndex_.end())
                continue;
            const std::size_t candidate = candidateAt->second;
            TCopyRows& copy = rows_[*machine * candidates_.size() + candidate];
            const std::int64_t kind = rows.Integer(2);
            if (kind == StoredRowKind(TRowKind::Benchmark) && !rows.IsNull(3)) {
                copy.Bench.push_back(rows.Real(3));
            } else if (kind == StoredRowKind(TRowKind::FailedBenchmark)) {
                ++copy.Failed;
                Failure(*machine, candidate, "benchmark");
            } else if (kind == StoredRowKind(TRowKind::Validation) && rows.Integer(4) != 0) {
                Failure(*machine, candidate, "validation");
            }
        }
    }

    void Failure(std::size_t machine, std::size_t candidate, const char* what) {
        failures_[candidates_[candidate].Family].insert(machines_[machine] + ": " + candidates_[candidate].Name + " (" +
                                                        what + ")");
    }

    TProcessorRanking RankProcessor(std::size_t machine) {
        TProcessorRanking ranking;
        ranking.Identity = machines_[machine];
        ranking.Runs = runsPerMachine_[machine];
        std::map<std::string, TFamilyScore> families;
        std::map<std::string, std::vector<double>> familyCopyScores;
        for (std::size_t candidate = 0; candidate < candidates_.size(); ++candidate) {
            TCopyRows& rows = rows_[machine * candidates_.size() + candidate];
            if (rows.Bench.empty() && rows.Failed == 0)
                continue;
            TCopyScore copy;
            copy.Name = candidates_[candidate].Name;
            copy.BenchRows = static_cast<int>(rows.Bench.size());
            copy.FailedRows = rows.Failed;
            if (!rows.Bench.empty())
                copy.Score = Median(rows.Bench);
            const std::string& familyName = candidates_[candidate].Family;
            TFamilyScore& family = families[familyName];
            family.Family = familyName;
            family.Faulty = failures_.contains(familyName);
            family.BenchRows += copy.BenchRows;
            family.FailedRows += copy.FailedRows;
            if (copy.Score) {
                ++family.Copies;
                familyCopyScores[familyName].push_back(*copy.Score);
            }
            ranking.Copies.push_back(std::move(copy));
        }
        for (auto& [name, scores] : familyCopyScores)
            families[name].Score =
                std::accumulate(scores.begin(), scores.end(), 0.0) / static_cast<double>(scores.size());
        std::sort(ranking.Copies.begin(), ranking.Copies.end(), [](const TCopyScore& a, const TCopyScore& b) {
            return std::tuple(!a.Score, a.Score.value_or(0), a.Name) <
                   std::tuple(!b.Score, b.Score.value_or(0), b.Name);
        });
        for (auto& [name, family] : families)
            ranking.Families.push_back(family);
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
    static std::vector<TOverallScore> RankOverall(const std::vector<TProcessorRanking>& processors) {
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
                    overall.push_back({std::nullopt, family.Family, std::nullopt, 0, family.Faulty});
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
        for (std::size_t i = 0; i < overall.size(); ++i)
            if (overall[i].Processors > 0)
                overall[i].GeometricMeanRatio = std::exp(cost[i] - *reference);
        std::sort(overall.begin(), overall.end(), [](const TOverallScore& a, const TOverallScore& b) {
            return RanksBefore(a, b, a.GeometricMeanRatio, b.GeometricMeanRatio, a.Family, b.Family);
        });
        NumberRanks(overall, &TOverallScore::GeometricMeanRatio);
        return overall;
    }

    TSqliteConnection& connection_;
    std::vector<std::string> machines_;
    std::map<std::int64_t, std::size_t> machineIndex_;
    std::vector<TCandidate> candidates_;
    std::map<std::int64_t, std::size_t> candidateIndex_;
    std::unordered_map<std::int64_t, std::size_t> runMachine_;
    std::vector<int> runsPerMachine_;
    std::vector<TCopyRows> rows_;
    std::map<std::string, std::set<std::string>> failures_;
};

} // namespace

TRanking RankStoredRuns(TResultsDatabase& database, const std::optional<std::string>& processor) {
    return TRanker(database).Rank(processor);
}

} // namespace glyphtrace
