#include "CandidateNames.h"

#include "TextScanning.h"

#include <algorithm>
#include <array>

namespace glyphtrace {

// k counts from 0, and a field must end in an underscore: for Glyphtrace_QRV_SSE2_7_a, k = 2 gives
// SSE2 and k = 4 gives nothing.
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
    // Without an underscore the position is 0 and the whole name comes back.
    const int underscore = PlainCharPos('_', name);
    return name.substr(static_cast<std::size_t>(underscore));
}

std::optional<std::size_t> InstructionSetRank(std::string_view tag) {
    // The place in this array is the rank, so the order matters.
    constexpr std::array<std::string_view, kInstructionSetTags> kTagRanks{"Pas",  "IA32", "MMX",  "SSE",   "SSE2",
                                                                          "SSE3", "AVX",  "AVX2", "AVX512"};
    const auto it = std::find(kTagRanks.begin(), kTagRanks.end(), tag);
    if (it == kTagRanks.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - kTagRanks.begin());
}

std::optional<std::string> CandidateNameFault(std::string_view name) {
    if (name.size() > kMaxCandidateNameLength)
        return "the name is longer than " + std::to_string(kMaxCandidateNameLength) + " bytes";
    // The cast keeps bytes from 128 up from counting as negative, and so as control characters.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }))
        return std::string("the name holds a control character");
    // Field 3 exists only if a fourth underscore closes it.
    const auto variant = CandidateNameField(name, 3);
    if (!variant)
        return std::string("the name needs four underscores, as in Glyphtrace_AUTHOR_TAG_NUMBER_COPY");
    if (!DecimalNumber(*variant))
        return "the variant number '" + std::string(*variant) + "' is not a decimal integer";
    return std::nullopt;
}

std::optional<TCandidateNameParts> CandidateNameParts(std::string_view name) {
    if (CandidateNameFault(name))
        return std::nullopt;
    const std::string_view variant = *CandidateNameField(name, 3);
    const std::size_t familyLength = static_cast<std::size_t>(variant.data() + variant.size() - name.data());
    return TCandidateNameParts{std::string(name.substr(0, familyLength)), std::string(*CandidateNameField(name, 1)),
                               std::string(*CandidateNameField(name, 2)), *DecimalNumber(variant),
                               std::string(name.substr(familyLength + 1))};
}

} // namespace glyphtrace
