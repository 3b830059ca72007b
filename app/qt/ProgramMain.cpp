#include "ProgramMain.h"

#include "CallTimeLimitSetting.h"
#include "CandidateLibraries.h"
#include "FaultGuard.h"
#include "FileSizeSignal.h"
#include "MainUnit.h"
#include "QtApplication.h"
#include "StartupSequence.h"
#include "X87Control.h"

#include <exception>
#include <string>
#include <vector>

namespace glyphtrace {

namespace {

// The settings, or none when the file cannot be read: the form says why at its start.
TProfile ReadableSettings(const std::string& fileName) {
    try {
        return TProfile::Load(fileName);
    } catch (const std::exception&) {
        return TProfile();
    }
}

} // namespace

int GlyphtraceMain(int argc, char** argv, const std::function<void()>& afterBuiltInUnits) {
    LetWritesPastTheFileSizeLimitFail();
    SetProcessX87ControlWord();
    InstallFaultGuard();
    InitialiseUnits();
    if (afterBuiltInUnits)
        afterBuiltInUnits();
    // A library's list function runs under the stored limit too; the form reports a bad value, and a
    // settings file it cannot read, with which the default holds here.
    ApplyCallTimeLimitSetting(ReadableSettings(SettingsFileName));
    // After the built-in units, before the window orders the registry.
    const auto libraryRefusals = LoadCandidateLibraries(std::vector<std::string>(argv + 1, argv + argc));
    const int exitCode = RunGlyphtraceApplication(argc, argv, libraryRefusals);
    FinaliseUnits();
    return exitCode;
}

} // namespace glyphtrace
