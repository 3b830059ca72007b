#pragma once

#include <string>
#include <vector>

namespace glyphtrace {
// Runs the Qt application with the main window until it closes; returns the exit code.
// libraryRefusals: what the start-up refused of the candidate libraries, told once started.

int RunGlyphtraceApplication(int argc, char** argv, const std::vector<std::string>& libraryRefusals = {});

} // namespace glyphtrace
