#pragma once

namespace glyphtrace {
// Runs the Qt application with the main window until it closes; returns the exit code.

int RunGlyphtraceApplication(int argc, char** argv);

} // namespace glyphtrace
