#include "ExportComparison.h"

#include "CandidateNames.h"
#include "FilePaths.h"
#include "ReportRowFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>

namespace glyphtrace {

namespace {

struct TKeptBench {
    double Bench;
    std::optional<TScoreInterval> Interval;
};

// The copies with a usable Bench score; of several rows of a copy (Bench Test) the fastest, as the chart shows.
std::map<std::string, TKeptBench, std::less<>> BenchScores(const TResultsExport& results) {
    std::map<std::string, TKeptBench, std::less<>> scores;
    for (const TExportedScore& score : results.Scores)
        if (score.Bench && *score.Bench > 0) {
            const TKeptBench kept{*score.Bench, score.BenchInterval};
            // emplace leaves an existing entry alone and returns it, so a later row replaces it
            // only when strictly lower. Rows of 120, 100 and 110 for one copy keep 100. The
            // interval is replaced together with the score, so it belongs to the row that was
            // kept.
            if (const auto [entry, added] = scores.emplace(score.Name, kept);
                !added && kept.Bench < entry->second.Bench)
                entry->second = kept;
        }
    return scores;
}

bool Outside(double value, const TScoreInterval& interval) { return value < interval.Low || value > interval.High; }

// None when either side has no interval, which differs from false. Both directions must hold: for
// A 100 in 90 to 110 and B 108 in 106 to 110, A lies outside B's interval but B lies inside A's,
// so the answer is false.
std::optional<bool> BeyondBoth(const TKeptBench& a, const TKeptBench& b) {
    if (!a.Interval || !b.Interval)
        return std::nullopt;
    return Outside(b.Bench, *a.Interval) && Outside(a.Bench, *b.Interval);
}

std::string Quoted(const std::string& fileName) { return "\"" + fileName + "\""; }

// Fixed point below a quadrillion, the shortest form from there on; either fits the buffer, whatever the number.
std::string Number(double value, int decimals) {
    // Below this limit a number has at most a sign, 15 digits, a point and the few decimals asked
    // for. Without the limit a value such as 1e300 would need some 300 digits and overrun the
    // buffer.
    constexpr double kFixedBelow = 1e15;
    char text[64];
    const auto end = std::fabs(value) < kFixedBelow
                         ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr
                         : std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// What the tool tip says of the change against the two measurements' intervals.
std::string IntervalVerdict(const TScoreRatio& ratio) {
    if (!ratio.BeyondBothIntervals)
        return {};
    return *ratio.BeyondBothIntervals ? "\nThe change is beyond both intervals"
                                      : "\nThe change is within an interval: the two may not differ";
}

// How the user knows a method: "spec" is the program's original, ten-run one.
std::string MethodText(const std::string& method) { return method == "spec" ? "ten-run" : method; }

std::string Differences(const TResultsExport& a, const TResultsExport& b) {
    const struct {
        const char* What;
        std::string InA;
        std::string InB;
    } facts[] = {{"measuring method", MethodText(a.BenchmarkMethod), MethodText(b.BenchmarkMethod)},
                 {"processor", a.ProcessorIdentity, b.ProcessorIdentity},
                 {"program version", a.ProgramVersion, b.ProgramVersion}};
    std::string differences;
    for (const auto& fact : facts)
        if (!fact.InA.empty() && !fact.InB.empty() && fact.InA != fact.InB)
            differences +=
                (differences.empty() ? "" : ", ") + std::string(fact.What) + " " + fact.InA + " and " + fact.InB;
    if (differences.empty())
        return {};
    return ExtractFileName(a.FileName) + " and " + ExtractFileName(b.FileName) +
           " differ in more than their copies: " + differences;
}

} // namespace

TExportComparison CompareExports(const TResultsExport& a, const TResultsExport& b) {
    const auto scoresA = BenchScores(a);
    const auto scoresB = BenchScores(b);
    for (const auto& [results, scores] : {std::pair{&a, &scoresA}, std::pair{&b, &scoresB}})
        if (scores->empty())
            throw std::runtime_error(Quoted(results->FileName) +
                                     " holds no Bench score: every row in it failed or was a validation row");
    TExportComparison comparison{a.FileName, b.FileName, {}, Differences(a, b)};
    for (const auto& [name, keptA] : scoresA)
        if (const auto inB = scoresB.find(name); inB != scoresB.end())
            comparison.Ratios.push_back({name, keptA.Bench, inB->second.Bench, inB->second.Bench / keptA.Bench,
                                         BeyondBoth(keptA, inB->second)});
    if (comparison.Ratios.empty())
        throw std::runtime_error(Quoted(b.FileName) + " measured other candidates than " + Quoted(a.FileName) +
                                 ": no copy has a Bench score in both");
    // Stable over the name order of the map: equal ratios stay by name.
    std::stable_sort(comparison.Ratios.begin(), comparison.Ratios.end(),
                     [](const TScoreRatio& x, const TScoreRatio& y) { return x.Ratio < y.Ratio; });
    return comparison;
}

TBarChart RatioChart(const TExportComparison& comparison) {
    const std::string nameA = ExtractFileName(comparison.FileA);
    const std::string nameB = ExtractFileName(comparison.FileB);
    TBarChart chart;
    chart.Title = "Bench of " + nameB + " ÷ Bench of " + nameA + " per copy (below 1: " + nameB + " is faster)";
    chart.ValueTitle = "Bench ratio B / A";
    chart.CategoryTitle = "Copies measured in both, by ratio";
    chart.SlotNames = {"B / A"};
    chart.Baseline = kRatioBaseline;
    chart.Notice = comparison.Differences;
    for (const TScoreRatio& ratio : comparison.Ratios) {
        const auto parts = CandidateNameParts(ratio.Name);
        TBarCategory category{std::string(WithoutRoutineName(ratio.Name)), parts ? parts->Tag : "", {}};
        category.Bars.push_back({ratio.Ratio,
                                 ratio.Name + "\nBench " + Number(ratio.BenchA, 0) + " in " + nameA + ", " +
                                     Number(ratio.BenchB, 0) + " in " + nameB + ": ratio " + Number(ratio.Ratio, 3) +
                                     IntervalVerdict(ratio),
                                 std::nullopt, ratio.BeyondBothIntervals.value_or(false)});
        if (category.Bars.back().Marked)
            chart.MarkedLegend = "change beyond both intervals";
        chart.Categories.push_back(std::move(category));
    }
    return chart;
}

} // namespace glyphtrace
