// The program's main block: x87 state, unit initialisation, the window, finalisation.

#include "FaultGuard.h"
#include "QtApplication.h"
#include "StartupSequence.h"
#include "X87Control.h"

using namespace glyphtrace;

int main(int argc, char** argv) {
    SetProcessX87ControlWord();
    InstallFaultGuard();
    InitialiseUnits();
    const int exitCode = RunGlyphtraceApplication(argc, argv);
    FinaliseUnits();
    return exitCode;
}
