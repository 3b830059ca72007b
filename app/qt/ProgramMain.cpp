#include "ProgramMain.h"

#include "CallTimeLimitSetting.h"
#include "CandidateLibraries.h"
#include "FaultGuard.h"
#include "FileSizeSignal.h"
#include "MainUnit.h"
#include "QtApplication.h"
#include "SettingsFile.h"
#include "StartupSequence.h"
#include "X87Control.h"

#include <string>
#include <vector>

namespace glyphtrace {

int GlyphtraceMain(int argc, char** argv, const std::function<void()>& afterBuiltInUnits) {
    LetWritesPastTheFileSizeLimitFail();
    SetProcessX87ControlWord();
    InstallFaultGuard();
    InitialiseUnits();
    if (afterBuiltInUnits)
        afterBuiltInUnits();
    // Read once: a library's list function runs under the stored limit too, and the form takes the rest
    // (and reports a bad value, or a settings file that could not be read, with which the defaults hold here).
    const TSettingsReading settings = ReadSettingsFile(SettingsFileName);
    ApplyCallTimeLimitSetting(settings.Profile);
    // After the built-in units, before the window orders the registry.
    const auto libraryRefusals = LoadCandidateLibraries(std::vector<std::string>(argv + 1, argv + argc));
    const int exitCode = RunGlyphtraceApplication(argc, argv, libraryRefusals, settings);
    FinaliseUnits();
    return exitCode;
}

} // namespace glyphtrace
