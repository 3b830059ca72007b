// The program's main block with only a few fast copies registered, so that an
// unattended Benchmark All over it takes seconds instead of many minutes. Libraries named by
// --candidates= join them, as in the program (a row named like one of the copies taken out joins too).

#include "CandidateLibraries.h"
#include "FaultGuard.h"
#include "FewCopies.h"
#include "FunctionRegistry.h"
#include "QtApplication.h"
#include "StartupSequence.h"
#include "X87Control.h"

#include <algorithm>

using namespace glyphtrace;

int main(int argc, char** argv) {
    SetProcessX87ControlWord();
    InstallFaultGuard();
    InitialiseUnits();
    std::erase_if(FunctionEntries, [](const TFunctionEntry& entry) {
        return std::find(std::begin(kFewCopies), std::end(kFewCopies), entry.Name) == std::end(kFewCopies);
    });
    const auto libraryRefusals = LoadCandidateLibraries(std::vector<std::string>(argv + 1, argv + argc));
    const int exitCode = RunGlyphtraceApplication(argc, argv, libraryRefusals);
    FinaliseUnits();
    return exitCode;
}
