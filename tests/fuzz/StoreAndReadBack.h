#pragma once
// Runs a reader took, stored into a fresh results database and read back as glyphtrace-results prints
// them. A promise of the store broken, or an output that is no UTF-8, ends the run as a finding; any
// exception escapes and does the same.

#include "ResultRun.h"

#include <vector>

namespace glyphtrace {

// `runs` as a reader returns them: at least one.
void StoreAndReadBack(const std::vector<TResultRun>& runs);

} // namespace glyphtrace
