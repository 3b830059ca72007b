#pragma once
// The underscore-separated fields of a candidate name such as Glyphtrace_QRV_SSE2_7_a:
// routine, author code, instruction-set tag, variant number, copy letter; and the rule a name
// must keep for the registry's ordering to read it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace glyphtrace {

// The text between the k-th and (k + 1)-th underscore, or nothing when the name has fewer.
std::optional<std::string_view> CandidateNameField(std::string_view name, int k);

// The name without its first field, the routine's name that every candidate's starts with: "QRV_SSE2_7_a".
std::string_view WithoutRoutineName(std::string_view name);

// The rank of an instruction-set tag, "Pas" < "IA32" < "MMX" < "SSE" < "SSE2" < "SSE3" < "AVX" < "AVX2" <
// "AVX512"; nothing for any other tag. The AVX tags are for loaded candidates: no built-in copy has one.
std::optional<std::size_t> InstructionSetRank(std::string_view tag);
inline constexpr std::size_t kInstructionSetTags = 9;

inline constexpr std::size_t kMaxCandidateNameLength = 255;

// Why the name cannot be registered, or nothing when it can: it needs four underscores and a
// decimal variant number between the third and fourth, and no control character (a tab or a line
// end would split report rows and log lines).
std::optional<std::string> CandidateNameFault(std::string_view name);

// The parts of a candidate name such as Glyphtrace_QRV_SSE2_7_a.
struct TCandidateNameParts {
    std::string Family; // the name up to its fourth underscore: Glyphtrace_QRV_SSE2_7
    std::string Author;
    std::string Tag;
    int Variant = 0;
    std::string Copy; // all after the fourth underscore; a loaded candidate's may be empty or hold underscores
    bool operator==(const TCandidateNameParts&) const = default;
};

// The one reading of a name's parts, for the registry, the report and the results library alike:
// none for a name that CandidateNameFault refuses, the parts of every other.
std::optional<TCandidateNameParts> CandidateNameParts(std::string_view name);

} // namespace glyphtrace
