#pragma once
// Reads a JSON export of this program ("Export Results", switch J) as one run.

#include "ResultRun.h"

#include <string>

namespace glyphtrace {

// `content` is the file's, read already. Raises EImportRefused: not an export of this program, cut
// short, damaged, without the processor identity or without result rows. Context fields this version
// does not know are passed over.
TResultRun ReadExportRun(const std::string& fileName, const std::string& content);

} // namespace glyphtrace
