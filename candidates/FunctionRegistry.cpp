/*
 * Holds the candidates in registration order, duplicates included, and the currently selected
 * function.
 */
#include "FunctionRegistry.h"

namespace glyphtrace {

std::vector<TFunctionEntry> FunctionEntries;
TGlyphtraceFunction CurrentFunction = nullptr;

void RegisterFunction(std::string_view name, TGlyphtraceFunction address) {
    FunctionEntries.push_back({std::string(name), address});
}

} // namespace glyphtrace
