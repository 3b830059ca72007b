// The stored settings: the selection index, read at start-up and written on close; the
// processor the benchmarks run on (switch P stands in for "auto" for one run) and the time
// limit of a candidate call, only ever read.

#include "MainUnit.h"

#include "CallTimeLimitSetting.h"
#include "CallWatchdog.h"
#include "CommandLineSwitches.h"
#include "ProfileFile.h"

#include <exception>
#include <ostream>
#include <string>

namespace glyphtrace {

namespace {
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kSelectedFunctionKey = "SelectedFunction";
constexpr const char* kBenchmarkSection = "Benchmark";
constexpr const char* kProcessorKey = "Processor";
constexpr const char* kWatchdogSection = "Watchdog";
constexpr const char* kCallLimitKey = "CallLimitSeconds";
} // namespace

void TMainForm::LoadSettings(const std::string& fileName) {
    // Read once; a file that cannot be read is said, and its defaults hold as for no file.
    TProfile profile;
    try {
        profile = TProfile::Load(fileName);
    } catch (const std::exception& error) {
        ReportStartUpProblem(std::string(error.what()) + ". The settings are the defaults for this run");
    }
    FunctionSelectionRadioGroup.SetItemIndex(profile.Integer(kSettingsSection, kSelectedFunctionKey, 0));
    BenchmarkProcessorSetting =
        HasSwitch(CommandLine, 'P') ? "auto" : profile.String(kBenchmarkSection, kProcessorKey, "");
    const TCallTimeLimitResolution limit = ResolveCallTimeLimit(profile.String(kWatchdogSection, kCallLimitKey, ""));
    SetCallTimeLimit(limit.Limit);
    if (!limit.Problem.empty())
        ReportStartUpProblem(limit.Problem);
}

// Said once per start; an unattended run must not wait for a box.
void TMainForm::ReportStartUpProblem(const std::string& problem) {
    if (RunsUnattended())
        *StandardError << problem << std::endl;
    else
        toolkit_.ReportError(problem);
}

void TMainForm::SaveSettings(const std::string& fileName) {
    WriteProfileString(kSettingsSection, kSelectedFunctionKey, std::to_string(FunctionSelectionRadioGroup.ItemIndex()),
                       fileName);
}

void TMainForm::FormClose() { SaveSettings(SettingsFileName); }

} // namespace glyphtrace
