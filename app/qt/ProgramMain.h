#pragma once
// The program's main block, shared by the program and the test programs built like it.

#include <functional>

namespace glyphtrace {

// x87 state, fault guard, unit initialisation, `afterBuiltInUnits` (a test program keeps fewer
// copies there), the stored call time limit, the candidate libraries, the window, finalisation.
// Returns the exit code.
int GlyphtraceMain(int argc, char** argv, const std::function<void()>& afterBuiltInUnits = {});

} // namespace glyphtrace
