#pragma once
// One run as the results library stores it: a block of a result log or a JSON export, with the
// processor identity it was measured on and its rows.

#include "ReportRowFields.h"
#include "RowUncertainty.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphtrace {

enum class TRunSource { BenchmarkLog, ValidationLog, Export };

// "benchmark log", "validation log", "export".
std::string_view RunSourceName(TRunSource source);

struct TResultRow {
    TRowKind Kind = TRowKind::Other;
    std::string Name;   // the copy's name
    std::string Family; // the name without its copy letter
    std::string AlignmentDigit;
    std::optional<double> SubBench1;
    std::optional<double> SubBench2;
    std::optional<double> Bench;
    std::string Verdict;                                        // "Passed" or "Failed" of a validation row
    std::optional<TScoreInterval> BenchInterval = std::nullopt; // the 95 % interval of a relative row's Bench
};

// How a run measured: "spec" (the ten-run method) or "relative", the words of the exports.
inline constexpr const char* kSpecMethod = "spec";
inline constexpr const char* kRelativeMethod = "relative";

// Texts are UTF-8.
struct TResultRun {
    TRunSource Source = TRunSource::BenchmarkLog;
    std::string ProcessorIdentity;
    std::string Date; // as written: the log's date and time in its writer's format, an export's ISO 8601
    std::string ProgramName;
    std::string ProgramVersion;
    std::string Method = kSpecMethod;
    std::string BuildSettings;
    std::string OsDescription;
    std::string ProcessorDescription; // a log's "processor / extensions", an export's processor
    std::string HostName;
    std::string FileName;
    int FirstLine = 0; // of a log block
    std::vector<TResultRow> Rows;
};

// Takes the runs of a file one by one, as they are read.
using TRunSink = std::function<void(TResultRun&&)>;

// What makes a run the same run again: its processor identity, program version and rows. Raises
// EImportRefused, naming the run's file, when one of these texts holds a control character.
std::string RunContentKey(const TResultRun& run);

} // namespace glyphtrace
