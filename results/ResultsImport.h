#pragma once
// Storing runs: every file in one transaction of its own, every run once (known by its content).

#include "ResultRun.h"
#include "ResultsDatabase.h"

#include <string>
#include <vector>

namespace glyphtrace {

struct TImportCount {
    int RunsAdded = 0;
    int RunsKnown = 0; // already stored, added nothing
    long long RowsAdded = 0;
};

// Reads a log or an export (told apart by content: an export is a JSON object) into its runs.
// Raises EImportRefused.
std::vector<TResultRun> ReadResultFile(const std::string& fileName);

// Stores the runs that are not stored yet, all of them or none.
TImportCount StoreRuns(TResultsDatabase& database, const std::vector<TResultRun>& runs);

// ReadResultFile, then StoreRuns.
TImportCount ImportResultFile(TResultsDatabase& database, const std::string& fileName);

} // namespace glyphtrace
