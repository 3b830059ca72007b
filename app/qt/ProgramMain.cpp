#include "ProgramMain.h"

#include "CallTimeLimitSetting.h"
#include "CandidateLibraries.h"
#include "FaultGuard.h"
#include "MainUnit.h"
#include "QtApplication.h"
#include "StartupSequence.h"
#include "X87Control.h"

#include <string>
#include <vector>

namespace glyphtrace {

int GlyphtraceMain(int argc, char** argv, const std::function<void()>& afterBuiltInUnits) {
    SetProcessX87ControlWord();
    InstallFaultGuard();
    InitialiseUnits();
    if (afterBuiltInUnits)
        afterBuiltInUnits();
    // A library's list function runs under the stored limit too; the form reports a bad value.
    ApplyCallTimeLimitSetting(SettingsFileName);
    // After the built-in units, before the window orders the registry.
    const auto libraryRefusals = LoadCandidateLibraries(std::vector<std::string>(argv + 1, argv + argc));
    const int exitCode = RunGlyphtraceApplication(argc, argv, libraryRefusals);
    FinaliseUnits();
    return exitCode;
}

} // namespace glyphtrace
