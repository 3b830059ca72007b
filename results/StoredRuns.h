#pragma once
// What the database holds: its processors and its runs, as text for the terminal.

#include "ResultsDatabase.h"

#include <optional>
#include <string>

namespace glyphtrace {

// One line per processor identity: its runs by source, its rows and the processor texts its runs name.
std::string MachinesText(TResultsDatabase& database);
// One line per run, of every processor or of one: number, processor, source, date, version, rows,
// and the file and line it came from.
std::string RunsText(TResultsDatabase& database, const std::optional<std::string>& processor);
// "No runs stored." or "No runs of processor P stored.", as every command says it.
std::string NothingStored(const std::optional<std::string>& processor);

} // namespace glyphtrace
