#pragma once
// Command-line switches: "-" or "/" followed by the letter, in any case.

#include <string>
#include <vector>

namespace glyphtrace {

bool HasSwitch(const std::vector<std::string>& arguments, char letter);

} // namespace glyphtrace
