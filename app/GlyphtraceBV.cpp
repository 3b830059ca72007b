// The program's main block: x87 state, unit initialisation, the candidate libraries, the window, finalisation.

#include "CandidateLibraries.h"
#include "FaultGuard.h"
#include "QtApplication.h"
#include "StartupSequence.h"
#include "X87Control.h"

using namespace glyphtrace;

int main(int argc, char** argv) {
    SetProcessX87ControlWord();
    InstallFaultGuard();
    InitialiseUnits();
    // After the built-in units, before the window orders the registry.
    const auto libraryRefusals = LoadCandidateLibraries(std::vector<std::string>(argv + 1, argv + argc));
    const int exitCode = RunGlyphtraceApplication(argc, argv, libraryRefusals);
    FinaliseUnits();
    return exitCode;
}
