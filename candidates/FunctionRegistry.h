#pragma once
// The registry of candidates: filled by the candidate units before any window exists.

#include "GlyphtraceCandidates.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

struct TFunctionEntry {
    std::string Name;
    TGlyphtraceFunction Address = nullptr;
};

extern std::vector<TFunctionEntry> FunctionEntries;

// The candidate every command calls; set only by the selection handler, null until then.
extern TGlyphtraceFunction CurrentFunction;

// Appends one row; checks nothing, needs no window.
void RegisterFunction(std::string_view name, TGlyphtraceFunction address);

} // namespace glyphtrace
