#pragma once
// glyphtrace-results: its command line, without the process around it, so tests run it in place.

#include <ostream>
#include <string>
#include <vector>

namespace glyphtrace {

// Exit codes: all went well; a file was refused (the others were imported); the command could not run.
inline constexpr int kResultsSuccess = 0;
inline constexpr int kResultsFileRefused = 1;
inline constexpr int kResultsCommandFailed = 2;

// `arguments` without the program's name.
int RunResultsProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace glyphtrace
