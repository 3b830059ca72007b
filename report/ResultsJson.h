#pragma once
// The report view as JSON in the layout Google Benchmark writes with --benchmark_out_format=json, so
// that its tools (compare.py) read it, and the reader of such an export for comparing two of them.

#include "ReportRow.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

struct TCacheSize {
    std::string Type; // "Data", "Instruction" or "Unified"
    int Level = 0;
    std::uint64_t SizeBytes = 0;
};

// Where and with what the rows were obtained; texts are single-byte (Latin-1) like the rest of the program's.
struct TExportContext {
    std::string Date; // ISO 8601 with the offset from UTC
    std::string HostName;
    std::string Executable;
    unsigned NumCpus = 0;
    double MhzPerCpu = 0; // the measured clock
    std::vector<TCacheSize> Caches;
    std::string BuildType; // "release" or "debug"
    std::string ProgramVersion;
    std::string BuildSettings;
    std::string ProcessorDescription;
    std::string OsDescription;
    std::string Extensions;
    std::string ProcessorIdentity;
    // The processor the settings pin every measurement to; none when they do not.
    std::optional<unsigned> PinnedProcessor;
    // Where the measurements went: "anywhere", "pinned", "fastest per copy" (the ten-run method with
    // "auto") or "fastest per stretch" (the relative method unless pinned), and the processors the last
    // benchmark command's measurements ran on (ascending; empty when anywhere or none ran).
    std::string Placement = "anywhere";
    std::vector<unsigned> ProcessorsUsed;
    // The candidate's calls per timed repetition of each sub-benchmark, and the repetitions whose fastest
    // one is the score: the benchmark's own figures, given by the caller since the export cannot see them.
    std::int64_t SubBench1CallsPerRepetition = 0;
    std::int64_t SubBench2CallsPerRepetition = 0;
    int Repetitions = 0;
    // How the last benchmark command measured: "spec" or "relative".
    std::string BenchmarkMethod = "spec";
    // With "relative": the reference's SubBench1 and SubBench2 scores that the ratios were turned into
    // scores with, and when they were calibrated (none: measured in that run itself).
    double ReferenceSubBench1 = 0;
    double ReferenceSubBench2 = 0;
    std::optional<std::string> ReferenceCalibrationDate;
};

// The rows as the export's text: two entries per benchmark row (SubBench1, SubBench2), and one entry
// with an error, as Google Benchmark marks a run that did not measure, per failed row (two), validation
// row, alignment row or row of no known kind. A relative row's entries carry its intervals and its rank
// group, which follows from the intervals and the rows' order, and how many visits, stretches and block
// pairs it rests on (its "repetitions" are its visits).
std::string ResultsJsonText(const TExportContext& context, const std::vector<TReportRow>& rows);
// Replaces the file with the export through a temporary file; raises the operating-system error.
void WriteResultsJson(const std::string& fileName, const TExportContext& context, const std::vector<TReportRow>& rows);

// One report row of an export. Texts as the file holds them (UTF-8).
struct TExportedScore {
    std::string Name;
    std::optional<double> Bench; // none for failed, validation, alignment and other rows
    std::optional<double> SubBench1;
    std::optional<double> SubBench2;
    std::string Kind = "benchmark"; // as RowKindName gives it
    std::string AlignmentDigit;
    std::string Verdict;
    int Repetition = 0;                          // 0 for a name's first row in the view, 1 for its second, ...
    std::optional<TScoreInterval> BenchInterval; // relative rows only
};

struct TResultsExport {
    std::string FileName;
    std::string Date;
    std::string HostName;
    std::string ProgramVersion;
    std::string ProcessorDescription;
    std::string ProcessorIdentity;
    std::string BenchmarkMethod = "spec"; // as the context says; "spec" where it says nothing
    std::optional<unsigned> PinnedProcessor;
    std::vector<TExportedScore> Scores; // in the order of the view
};

// Far above any export of this program (one of 124 copies takes a few hundred kB); a larger file is not read.
inline constexpr std::size_t kMaxExportBytes = std::size_t{256} << 20;

// Raises std::runtime_error whose message names the file and what is wrong: unreadable, a folder, larger
// than kMaxExportBytes, not JSON or truncated, nested deeper or holding more entries than any export of
// this program, not this program's export, an entry without its fields, a score no measurement gives, a
// row twice, half a benchmark row. What the reader does not use is passed over as it is parsed.
TResultsExport ReadResultsExport(const std::string& fileName);
// The same for the file's content.
TResultsExport ReadResultsExportText(const std::string& fileName, const std::string& content);

} // namespace glyphtrace
