#pragma once
// The blocks that Validate All and Benchmark All append to their result logs.

#include <string>
#include <vector>

namespace glyphtrace {

// What the two header lines are filled with, read by the caller when the block is written.
struct TLogHeaderTexts {
    std::string ShortDate;
    std::string LongTime;
    std::string ProgramFileName; // without its folder
    std::string ProgramVersion;
    std::string BuildSettings;
    std::string OsDescription;
    std::string ProcessorDescription;
    std::string Extensions;
};

// RelativeBenchmark: a block of the relative method, whose first line says "relative benchmark".
enum class TLogKind { Validation, Benchmark, RelativeBenchmark };

// The two header lines of a block.
std::vector<std::string> LogHeaderLines(TLogKind kind, const TLogHeaderTexts& texts);

// Loads the log into resultsBuffer (or empties it when there is none), adds
// the header, every row and an empty line, and replaces the log with it.
// The log is locked from the load to the replace, so two processes appending at once both
// keep their block. A failed write raises the operating-system error and leaves the old log whole.
void AppendLogBlock(const std::string& logFileName, std::vector<std::string>& resultsBuffer,
                    const std::vector<std::string>& headerLines, const std::vector<std::string>& rows);

} // namespace glyphtrace
