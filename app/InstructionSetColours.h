#pragma once
// The colour of each instruction-set tag in the charts.

#include "ControlState.h"

#include <string_view>

namespace glyphtrace {

// Pas, IA32, MMX, SSE, SSE2, SSE3, AVX, AVX2 and AVX512 each have their own colour; any other tag
// shares one grey.
TColor InstructionSetColour(std::string_view tag);

} // namespace glyphtrace
