#pragma once
// Reads a validation or benchmark log as this program writes it: blocks of two header lines, the
// report rows and an empty line, in a file whose name carries the processor identity.

#include "ResultRun.h"

#include <string>
#include <vector>

namespace glyphtrace {

// Every block of the log, one run each, from its name and content. Raises EImportRefused naming the
// line at fault: a name that is no log's, a byte that text never holds, a block cut short or without
// rows, a row of another column count or of no known kind, a score that is no number. Scores written
// with a comma as decimal mark (another user's locale) read as with a point.
std::vector<TResultRun> ReadLogRuns(const std::string& fileName, const std::string& content);

} // namespace glyphtrace
