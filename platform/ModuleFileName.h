#pragma once
// The full file name of the running program's executable.

#include <string>

namespace glyphtrace {

// Raises EOsError when the system cannot tell.
std::string ProgramFileName();

} // namespace glyphtrace
