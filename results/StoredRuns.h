#pragma once
// What the database holds: its processors and its runs, as text for the terminal.

#include "RunSelection.h"

#include <optional>
#include <string>

namespace glyphtrace {

// One line per processor identity: its runs by source, its rows and the processor texts its runs name.
std::string MachinesText(TResultsDatabase& database);
// One line per run chosen, excluded or not, oldest first: number, processor, source, method (of a benchmark run), date,
// version, rows, the file and line it came from, and "excluded" for a run left out of the tables.
std::string RunsText(TResultsDatabase& database, const TRunSelection& selection);
// "No runs stored.", "No runs of processor P stored." or "No stored run is chosen.", as every command
// says it.
std::string NothingStored(const TRunSelection& selection);

} // namespace glyphtrace
