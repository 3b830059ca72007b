#pragma once
// The benchmark rows of chosen runs, gathered per processor (or per target class, or all together) and
// per copy, with each family's score in each run: what rank and compare work from.

#include "RowUncertainty.h"
#include "RunSelection.h"

#include <string>
#include <vector>

namespace glyphtrace {

enum class TGrouping { Processor, TargetClass, Together };

struct TCopyRows {
    std::vector<double> Bench;
    std::vector<TScoreInterval> Intervals; // of the rows that carry one (relative runs)
    int Failed = 0;
};

// A family's score in one run: the mean of its copies' Bench rows there.
struct TRunScore {
    std::size_t Run; // index into the runs read
    double Score;
};

struct TGroupRows {
    std::string Name;                             // the processor identity, the target class, or empty when together
    int Runs = 0;                                 // that gave a benchmark row
    std::vector<TCopyRows> Copies;                // by copy
    std::vector<std::vector<TRunScore>> Families; // by family, oldest run first
};

struct TStoredCopy {
    std::string Name;
    std::size_t Family; // index into the families
};

struct TStoredRows {
    std::vector<TSelectedRun> Runs;
    std::vector<TStoredCopy> Copies;
    std::vector<std::string> Families;
    std::vector<TGroupRows> Groups; // by name
};

// The benchmark and failed benchmark rows of `runs` (oldest first), of the copies `selection` chooses.
TStoredRows ReadRunRows(TResultsDatabase& database, std::vector<TSelectedRun> runs, TGrouping grouping,
                        const TRunSelection& selection);

} // namespace glyphtrace
