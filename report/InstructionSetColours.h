#pragma once
// The colour of each instruction-set tag in the charts.

#include <cstdint>
#include <string_view>

namespace glyphtrace {

struct TChartColour {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const TChartColour&) const = default;
};

// Pas, IA32, MMX, SSE, SSE2 and SSE3 each have their own colour; any other tag shares one grey.
TChartColour InstructionSetColour(std::string_view tag);

} // namespace glyphtrace
