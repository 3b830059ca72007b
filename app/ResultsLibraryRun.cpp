// A finished Validate All or Benchmark All: its log block, and on request the same block in the
// results library, read by the library's own log reader so that a later import of the log adds
// nothing.

#include "MainUnit.h"

#include "LogFileReader.h"
#include "ResultsImport.h"
#include "TextFiles.h"

namespace glyphtrace {

void TMainForm::AppendRunBlock(TLogKind kind, const std::string& logFileName) {
    const std::vector<std::string> header = LogHeaderLines(kind, LogHeaderTexts());
    const std::vector<std::string> rows = ReportRichEdit.Lines();
    AppendLogBlock(logFileName, ResultsBuffer, header, rows);
    if (!AddToResultsLibraryCheckBox.Checked)
        return;
    std::vector<std::string> block = header;
    block.insert(block.end(), rows.begin(), rows.end());
    block.emplace_back();
    // The buffer holds the whole log as written, this block last.
    AddBlockToResultsLibrary(logFileName, block, static_cast<int>(ResultsBuffer.size() - block.size()) + 1);
}

void TMainForm::AddBlockToResultsLibrary(const std::string& logFileName, const std::vector<std::string>& block,
                                         int firstLine) {
    const std::string database = ResultsLibraryPath.empty() ? DefaultResultsDatabasePath() : ResultsLibraryPath;
    try {
        TResultsDatabase library(database, TDatabaseAccess::Write);
        StoreRuns(library, ReadLogRuns(logFileName, JoinCrLfLines(block), firstLine));
        StatusBar1.SimpleText += ", added to the results library " + database;
    } catch (const std::exception& error) {
        // The log holds the block; only the library lacks it.
        toolkit_.ReportError("The run is in " + logFileName +
                             " but was not added to the results library: " + error.what());
        runNotAddedToResults_ = true;
    }
}

} // namespace glyphtrace
