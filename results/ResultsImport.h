#pragma once
// Importing result files: every file in one transaction of its own, every run once (known by its
// content).

#include "ResultRun.h"
#include "ResultsDatabase.h"
#include "RunStore.h"

#include <string>
#include <vector>

namespace glyphtrace {

// Reads a log or an export (told apart by content: an export is a JSON object) and hands its runs
// to `take` as they are read: a log's a block at a time, without holding the file. Raises
// EImportRefused.
void ReadResultFile(const std::string& fileName, const TRunSink& take);
// The same, all the runs at once.
std::vector<TResultRun> ReadResultFile(const std::string& fileName);

// Stores the runs that are not stored yet, all of them or none.
TImportCount StoreRuns(TResultsDatabase& database, const std::vector<TResultRun>& runs);

// Reads the file and stores its runs as they are read, all of them or none: a refusal anywhere in
// the file rolls back the runs stored before it.
TImportCount ImportResultFile(TResultsDatabase& database, const std::string& fileName);

} // namespace glyphtrace
