#pragma once
// The fields of a candidate name, Glyphtrace_AUTHOR_TAG_NUMBER_COPY, and the rule a
// name must keep for the registry's ordering to read it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace glyphtrace {

// The text between the k-th and (k + 1)-th underscore, or nothing when the name has fewer.
std::optional<std::string_view> NameField(std::string_view name, int k);

inline constexpr std::size_t kMaxCandidateNameLength = 255;

// Why the name cannot be registered, or nothing when it can: it needs four underscores and a
// decimal variant number between the third and fourth, and no control character (a tab or a line
// end would split report rows and log lines).
std::optional<std::string> CandidateNameFault(std::string_view name);

} // namespace glyphtrace
