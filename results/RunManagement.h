#pragma once
// Changing what the database holds: runs deleted, excluded from every table or taken in again, and two
// processor identities made one.

#include "RunSelection.h"

#include <string>

namespace glyphtrace {

enum class TRunChange { Delete, Exclude, Include };

// The runs `selection` chooses, changed in one transaction; how many were.
int ChangeRuns(TResultsDatabase& database, const TRunSelection& selection, TRunChange change);

// Makes the runs of processor `from` runs of `into` (which need not be stored yet); how many runs moved.
// Raises EResultsDatabase when no run of `from` is stored. The runs keep what they are known by, so a
// later import of `from`'s log adds nothing.
int MergeProcessors(TResultsDatabase& database, const std::string& from, const std::string& into);

} // namespace glyphtrace
