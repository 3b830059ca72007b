#include "InstructionSetColours.h"

#include "CandidateNames.h"

#include <array>

namespace glyphtrace {

TColor InstructionSetColour(std::string_view tag) {
    // In tag rank order; hues far apart, none of them grey.
    constexpr std::array<TColor, kInstructionSetTags> kRankColours{{
        {128, 64, 160}, // Pas: purple
        {205, 110, 30}, // IA32: orange
        {80, 150, 40},  // MMX: green
        {20, 150, 160}, // SSE: teal
        {40, 90, 205},  // SSE2: blue
        {200, 40, 60},  // SSE3: red
        {170, 140, 0},  // AVX: ochre
        {210, 60, 170}, // AVX2: magenta
        {110, 70, 30},  // AVX512: brown
    }};
    constexpr TColor kOtherTag{140, 140, 140};
    const auto rank = InstructionSetRank(tag);
    return rank ? kRankColours[*rank] : kOtherTag;
}

} // namespace glyphtrace
