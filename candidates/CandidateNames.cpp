#include "CandidateNames.h"

#include "TextScanning.h"

#include <algorithm>
#include <array>

namespace glyphtrace {

std::optional<std::string_view> CandidateNameField(std::string_view name, int k) {
    for (int found = 0; found < k; ++found) {
        const int underscore = PlainCharPos('_', name);
        if (underscore == 0)
            return std::nullopt;
        name.remove_prefix(static_cast<std::size_t>(underscore));
    }
    const int end = PlainCharPos('_', name);
    if (end == 0)
        return std::nullopt;
    return name.substr(0, static_cast<std::size_t>(end - 1));
}

std::string_view WithoutRoutineName(std::string_view name) {
    const int underscore = PlainCharPos('_', name);
    return name.substr(static_cast<std::size_t>(underscore));
}

std::optional<std::size_t> InstructionSetRank(std::string_view tag) {
    constexpr std::array<std::string_view, 6> kTagRanks{"Pas", "IA32", "MMX", "SSE", "SSE2", "SSE3"};
    const auto it = std::find(kTagRanks.begin(), kTagRanks.end(), tag);
    if (it == kTagRanks.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - kTagRanks.begin());
}

} // namespace glyphtrace
