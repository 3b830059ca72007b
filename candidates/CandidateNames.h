#pragma once
// The underscore-separated fields of a candidate name such as Glyphtrace_QRV_SSE2_7_a:
// routine, author code, instruction-set tag, variant number, copy letter.

#include <cstddef>
#include <optional>
#include <string_view>

namespace glyphtrace {

// The text between the k-th and (k + 1)-th underscore, or nothing when the name has fewer.
std::optional<std::string_view> CandidateNameField(std::string_view name, int k);

// The name without its first field, the routine's name that every candidate's starts with: "QRV_SSE2_7_a".
std::string_view WithoutRoutineName(std::string_view name);

// The rank of an instruction-set tag, "Pas" < "IA32" < "MMX" < "SSE" < "SSE2" < "SSE3"; nothing for any other tag.
std::optional<std::size_t> InstructionSetRank(std::string_view tag);

} // namespace glyphtrace
