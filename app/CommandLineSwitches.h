#pragma once
// Command-line switches: "-" or "/" followed by the letter, in any case.

#include <string>
#include <vector>

namespace glyphtrace {

bool HasSwitch(const std::vector<std::string>& arguments, char letter);

inline constexpr const char* kCandidatesArgument = "--candidates=";

// The PATH of every argument --candidates=PATH, in their order. Such an argument is no switch.
std::vector<std::string> CandidatesArguments(const std::vector<std::string>& arguments);

} // namespace glyphtrace
