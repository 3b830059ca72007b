#include "Comparison.h"

#include "MannWhitney.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace glyphtrace {

namespace {

constexpr double kSignificance = 0.05;
constexpr int kFewestRunsForTest = 3;

struct TSideRows {
    TComparisonSide Side;
    TStoredRows Rows;
};

TSideRows ReadSide(TResultsDatabase& database, const TRunSelection& selection, const std::string& choice,
                   const char* which) {
    std::vector<TSelectedRun> runs = SelectRuns(database, selection);
    std::erase_if(runs, [](const TSelectedRun& run) { return run.Source == RunSourceName(TRunSource::ValidationLog); });
    if (runs.empty())
        throw EResultsDatabase(std::string("the ") + which + " side (" + choice + ") chooses no benchmark run");
    std::set<std::string> methods;
    std::set<std::string> versions;
    std::set<std::string> processors;
    for (const TSelectedRun& run : runs) {
        methods.insert(run.Method);
        versions.insert(run.Version);
        processors.insert(run.Processor);
    }
    const auto refuse = [&](const char* what, const std::set<std::string>& found, const char* key) {
        std::string list;
        for (const std::string& item : found)
            list += (list.empty() ? "" : ", ") + item;
        throw EResultsDatabase(std::string("the ") + which + " side (" + choice + ") holds runs of " + what + " (" +
                               list + "), which are never pooled: choose one with " + key + "=");
    };
    if (methods.size() > 1)
        refuse("two methods", methods, "method");
    if (versions.size() > 1)
        refuse("two program versions", versions, "version");
    TSideRows side{{choice, *methods.begin(), *versions.begin(), static_cast<int>(runs.size()),
                    std::vector<std::string>(processors.begin(), processors.end())},
                   ReadRunRows(database, std::move(runs), TGrouping::Together, selection)};
    return side;
}

struct TSample {
    std::vector<double> Values;
    std::vector<TScoreInterval> Intervals;
    bool AllHaveIntervals = false;
};

TVerdict FromDirection(double ratio) { return ratio < 1 ? TVerdict::Faster : TVerdict::Slower; }

TComparedScore Compare(const std::string& name, const TSample& first, const TSample& second) {
    TComparedScore score;
    score.Name = name;
    score.First = SpreadOf(first.Values, first.Intervals);
    score.Second = SpreadOf(second.Values, second.Intervals);
    if (first.Values.empty() || second.Values.empty() || score.First.Median <= 0)
        return score;
    score.Ratio = score.Second.Median / score.First.Median;
    if (score.First.Count >= kFewestRunsForTest && score.Second.Count >= kFewestRunsForTest) {
        score.PValue = MannWhitneyPValue(first.Values, second.Values);
        score.Verdict = *score.PValue < kSignificance ? FromDirection(*score.Ratio) : TVerdict::WithinNoise;
    } else if (first.AllHaveIntervals && second.AllHaveIntervals) {
        const TScoreInterval& a = *score.First.Interval;
        const TScoreInterval& b = *score.Second.Interval;
        score.Verdict = b.High < a.Low || a.High < b.Low ? FromDirection(*score.Ratio) : TVerdict::WithinNoise;
    }
    return score;
}

TSample CopySample(const TStoredRows& rows, const std::string& name) {
    TSample sample;
    for (std::size_t c = 0; c < rows.Copies.size(); ++c)
        if (rows.Copies[c].Name == name && !rows.Groups.empty()) {
            const TCopyRows& copy = rows.Groups.front().Copies[c];
            sample.Values = copy.Bench;
            sample.Intervals = copy.Intervals;
            sample.AllHaveIntervals = !copy.Bench.empty() && copy.Intervals.size() == copy.Bench.size();
        }
    return sample;
}

TSample FamilySample(const TStoredRows& rows, const std::string& family) {
    TSample sample;
    const auto at = std::find(rows.Families.begin(), rows.Families.end(), family);
    if (at == rows.Families.end() || rows.Groups.empty())
        return sample;
    const auto index = static_cast<std::size_t>(at - rows.Families.begin());
    for (const TRunScore& run : rows.Groups.front().Families[index])
        sample.Values.push_back(run.Score);
    std::vector<TSpread> copies;
    for (std::size_t c = 0; c < rows.Copies.size(); ++c) {
        const TCopyRows& copy = rows.Groups.front().Copies[c];
        if (rows.Copies[c].Family == index && !copy.Bench.empty())
            copies.push_back(SpreadOf(copy.Bench, copy.Intervals));
    }
    if (const std::optional<TScoreInterval> interval = MeanInterval(copies)) {
        sample.Intervals.push_back(*interval);
        sample.AllHaveIntervals = true;
    }
    return sample;
}

std::vector<std::string> Names(const TStoredRows& a, const TStoredRows& b, bool families) {
    std::set<std::string> names;
    for (const TStoredRows* rows : {&a, &b}) {
        if (rows->Groups.empty())
            continue;
        if (families) {
            for (std::size_t f = 0; f < rows->Families.size(); ++f)
                if (!rows->Groups.front().Families[f].empty())
                    names.insert(rows->Families[f]);
        } else {
            for (std::size_t c = 0; c < rows->Copies.size(); ++c)
                if (!rows->Groups.front().Copies[c].Bench.empty())
                    names.insert(rows->Copies[c].Name);
        }
    }
    return {names.begin(), names.end()};
}

} // namespace

const char* VerdictName(TVerdict verdict) {
    switch (verdict) {
    case TVerdict::Faster: return "faster";
    case TVerdict::Slower: return "slower";
    case TVerdict::WithinNoise: return "within noise";
    case TVerdict::TooFewRuns: break;
    }
    return "too few runs";
}

TComparison CompareSides(TResultsDatabase& database, const TRunSelection& first, const std::string& firstChoice,
                         const TRunSelection& second, const std::string& secondChoice) {
    const TSideRows a = ReadSide(database, first, firstChoice, "first");
    const TSideRows b = ReadSide(database, second, secondChoice, "second");
    TComparison comparison{a.Side, b.Side, {}, {}, std::nullopt, 0};
    double logSum = 0;
    for (const std::string& family : Names(a.Rows, b.Rows, true)) {
        comparison.Families.push_back(Compare(family, FamilySample(a.Rows, family), FamilySample(b.Rows, family)));
        if (const auto& ratio = comparison.Families.back().Ratio; ratio && *ratio > 0) {
            logSum += std::log(*ratio);
            ++comparison.FamiliesCompared;
        }
    }
    if (comparison.FamiliesCompared > 0)
        comparison.GeometricMeanRatio = std::exp(logSum / comparison.FamiliesCompared);
    for (const std::string& copy : Names(a.Rows, b.Rows, false))
        comparison.Copies.push_back(Compare(copy, CopySample(a.Rows, copy), CopySample(b.Rows, copy)));
    return comparison;
}

} // namespace glyphtrace
