#pragma once
// Two exports of this program side by side (two machines, two builds): per
// copy, how the second one's Bench score compares with the first one's.

#include "BarChart.h"
#include "ResultsJson.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphtrace {

struct TScoreRatio {
    std::string Name;
    double BenchA;
    double BenchB;
    double Ratio; // BenchB / BenchA: below 1 where the second export is faster
    // When both rows have an interval (the relative method): whether each Bench lies outside the
    // other's interval, so that the change is more than either measurement's uncertainty.
    std::optional<bool> BeyondBothIntervals;
};

struct TExportComparison {
    std::string FileA;
    std::string FileB;
    std::vector<TScoreRatio> Ratios; // ascending, equal ratios by name
    // When the two were measured by other methods, on other processors or by other versions of the
    // program, says so: "A.json and B.json differ in more than their copies: ..."; empty otherwise, also
    // where an export does not say.
    std::string Differences;
};

// Every copy with a Bench score above 0 in both exports; a copy with several rows counts with its fastest. Raises
// std::runtime_error naming the file at fault when there is none: an export without any Bench score, or two exports of
// other candidates.
TExportComparison CompareExports(const TResultsExport& a, const TResultsExport& b);

// One category per copy, in the comparison's order, with its ratio as the one bar.
TBarChart RatioChart(const TExportComparison& comparison);

} // namespace glyphtrace
