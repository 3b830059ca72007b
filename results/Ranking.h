#pragma once
// The candidates ranked per processor (or per target class) and across them, from the stored runs
// chosen: one ranking per measuring method and program version, never two pooled.

#include "RunRows.h"
#include "Spread.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glyphtrace {

// How a family's score comes from its copies', in the words the tables print.
inline constexpr const char* kFamilyRule =
    "A copy's score is the median of its Bench rows on that processor. A family's score is the mean of its "
    "measured copies' scores: the four copies differ only by the alignment of their code, which a real program "
    "does not choose, so every alignment counts alike (the best copy alone would reward a lucky alignment). "
    "Across processors each score is taken as a family's cost times the processor's pace, fitted over the "
    "scores measured: a processor's pace comes from the families it measured, so one that measured only some "
    "moves no other family's figure. A family's figure is its cost over the first-ranked family's; where every "
    "processor measured every family it is the geometric mean, over the processors, of its ratio to that "
    "family. The count of processors that measured a family is shown beside it. A family with a \"Failed\" "
    "validation row or a failed benchmark row in any included run of the same program version, on any "
    "processor, is marked in every table and ranked after every family without one.";

// Which runs are ranked together, in the words the tables print.
inline constexpr const char* kPoolingRule =
    "Runs of two measuring methods (the ten-run \"spec\" method and the \"relative\" one) or of two program "
    "versions are never pooled: each method is ranked on its own, by default from the runs of its newest "
    "program version.";

struct TCopyScore {
    std::string Name;
    std::optional<double> Score; // none when the copy has only failed rows
    int BenchRows = 0;
    int FailedRows = 0;
    TSpread Spread; // of its Bench rows
};

// A faulty family, or one without a score, gets no rank number: it is never ranked first.
struct TFamilyScore {
    std::optional<int> Rank;
    std::string Family;
    std::optional<double> Score;
    std::optional<double> Ratio; // to the first-ranked family of the processor
    int Copies = 0;              // copies with a score
    int BenchRows = 0;
    int FailedRows = 0;
    bool Faulty = false;
    TSpread Spread;                 // of its score in each run
    std::vector<TRunScore> History; // its score in each run, oldest first (indexes into TRanking::Runs)
};

struct TProcessorRanking {
    std::string Identity; // or the target class
    int Runs = 0;
    std::vector<TCopyScore> Copies;     // fastest first, copies without a score last
    std::vector<TFamilyScore> Families; // ranked
};

struct TOverallScore {
    std::optional<int> Rank;
    std::string Family;
    std::optional<double> GeometricMeanRatio;
    int Processors = 0; // the processors with a score of the family
    bool Faulty = false;
    TSpread Ratios; // its ratio to each processor's first-ranked family, over the processors
};

struct TRanking {
    std::string Method;
    std::string Version;
    TGrouping Grouping = TGrouping::Processor;
    std::vector<TSelectedRun> Runs;
    std::vector<TProcessorRanking> Processors; // by identity
    std::vector<TOverallScore> Overall;        // ranked
    // Every faulty family and its failed rows, "identity: copy (validation) in run #5 [date] file:line",
    // the first kMostNamedFailures of them; and how many it has in all.
    std::map<std::string, std::set<std::string>> Failures;
    std::map<std::string, int> FailureCounts;
};

// A family that failed in thousands of runs is named with this many of its failed rows, and the count.
inline constexpr std::size_t kMostNamedFailures = 20;

struct TRankOptions {
    TRunSelection Selection; // its method and version choose among the rankings
    TGrouping Grouping = TGrouping::Processor;
    bool EveryVersion = false; // every version of each method, each on its own
};

// The rankings, by method and then by version (newest first); none when no benchmark run is chosen.
// Failure marks come from every processor's included runs of the ranking's version, whatever else is chosen.
std::vector<TRanking> RankStoredRuns(TResultsDatabase& database, const TRankOptions& options);

} // namespace glyphtrace
