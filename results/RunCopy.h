#pragma once
// Runs copied from one store to another (push to a shared store, pull from one), known by their content
// key: to a server each run in a transaction of its own, to a file a few hundred at a time, so that a
// copy cut short leaves whole runs only and the next one goes on where it stopped.

#include "ResultsDatabase.h"
#include "RunSelection.h"

namespace glyphtrace {

struct TCopyCount {
    int Copied = 0;
    int Known = 0; // in the target already
    long long Rows = 0;
};

// The runs `selection` chooses in `from` (never an excluded one: exclusion is each store's own), added to
// `to` unless a run of the same key is there. Raises EResultsDatabase; the runs copied before stay.
TCopyCount CopyRuns(TResultsDatabase& from, TResultsDatabase& to, const TRunSelection& selection);

} // namespace glyphtrace
