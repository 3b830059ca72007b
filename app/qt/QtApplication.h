#pragma once

#include "SettingsFile.h"

#include <string>
#include <vector>

namespace glyphtrace {

// Runs the Qt application with the main window until it closes; returns the exit code.
// libraryRefusals: what the start-up refused of the candidate libraries, told once started;
// settings: the settings file as the start-up read it.
int RunGlyphtraceApplication(int argc, char** argv, const std::vector<std::string>& libraryRefusals,
                             const TSettingsReading& settings);

} // namespace glyphtrace
