#pragma once
// Two sets of runs compared, per copy and per family: the ratio of the second side's median Bench to
// the first's, each side's spread, and a verdict.

#include "RunRows.h"
#include "Spread.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphtrace {

// How a verdict is reached, in the words the tables print.
inline constexpr const char* kVerdictRule =
    "The ratio is the second side's median Bench over the first side's: below 1 the second is faster. With "
    "three or more runs on each side the verdict comes from a two-sided Mann-Whitney U test at the 5 % level "
    "(\"within noise\" at p >= 0.05); with fewer, from the 95 % intervals where both sides' runs carry them "
    "(relative runs): intervals apart are \"faster\" or \"slower\", overlapping ones \"within noise\". Without "
    "either there is no verdict (\"too few runs\"). A family's sample is its score in each run, the mean of "
    "its copies' Bench there. The geometric mean is over the families both sides measured.";

enum class TVerdict { Faster, Slower, WithinNoise, TooFewRuns };

// "faster", "slower", "within noise", "too few runs".
const char* VerdictName(TVerdict verdict);

struct TComparedScore {
    std::string Name;
    TSpread First;
    TSpread Second;
    std::optional<double> Ratio; // where both sides measured it
    TVerdict Verdict = TVerdict::TooFewRuns;
    std::optional<double> PValue; // where the U test decided
};

struct TComparisonSide {
    std::string Choice; // as given
    std::string Method;
    std::string Version;
    int Runs = 0;
    std::vector<std::string> Processors;
};

struct TComparison {
    TComparisonSide First;
    TComparisonSide Second;
    std::vector<TComparedScore> Families; // by name
    std::vector<TComparedScore> Copies;   // by name
    std::optional<double> GeometricMeanRatio;
    int FamiliesCompared = 0;
};

// Raises EResultsDatabase when a side chooses no benchmark run, or runs of two methods or two versions
// (which are never pooled).
TComparison CompareSides(TResultsDatabase& database, const TRunSelection& first, const std::string& firstChoice,
                         const TRunSelection& second, const std::string& secondChoice);

} // namespace glyphtrace
