#include "LogBlock.h"

#include "TextFiles.h"

namespace glyphtrace {

std::vector<std::string> LogHeaderLines(TLogKind kind, const TLogHeaderTexts& texts) {
    const char* run = kind == TLogKind::Validation  ? "validation"
                      : kind == TLogKind::Benchmark ? "benchmark"
                                                    : "relative benchmark";
    return {
        "[" + texts.ShortDate + " " + texts.LongTime + "] Running \"" + texts.ProgramFileName + "\" " + run +
            " version " + texts.ProgramVersion + " with compiler settings: \"" + texts.BuildSettings + "\".",
        "OS: \"" + texts.OsDescription + "\". CPU :\"" + texts.ProcessorDescription + " / " + texts.Extensions + "\".",
    };
}

// What resultsBuffer held before is dropped. Afterwards it holds the whole log including the new
// block, and it is filled before the write, so it has the block even when the write fails.
void AppendLogBlock(const std::string& logFileName, std::vector<std::string>& resultsBuffer,
                    const std::vector<std::string>& headerLines, const std::vector<std::string>& rows) {
    // Read under the log's lock: a block another process appends meanwhile is kept.
    UpdateFileContent(logFileName, [&] {
        if (FileExists(logFileName))
            resultsBuffer = ReadTextLines(logFileName);
        else
            resultsBuffer.clear();
        resultsBuffer.insert(resultsBuffer.end(), headerLines.begin(), headerLines.end());
        resultsBuffer.insert(resultsBuffer.end(), rows.begin(), rows.end());
        resultsBuffer.emplace_back();
        return JoinCrLfLines(resultsBuffer);
    });
}

} // namespace glyphtrace
