// The stored settings: the selection index, read at start-up and written on close; the
// processor the benchmarks run on (switch P stands in for "auto" for one run), their method
// (switch R stands in for "relative"), the time limit of a candidate call, the threads of
// Validate All and the results store that "Add to results" and switch L write to, only ever read.

#include "MainUnit.h"

#include "CallTimeLimitSetting.h"
#include "CommandLineSwitches.h"
#include "ProfileFile.h"
#include "ThreadAffinity.h"
#include "ValidationThreadsSetting.h"

#include <exception>
#include <string>
#include <thread>

namespace glyphtrace {

namespace {
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kSelectedFunctionKey = "SelectedFunction";
constexpr const char* kBenchmarkSection = "Benchmark";
constexpr const char* kProcessorKey = "Processor";
constexpr const char* kMethodKey = "Method";
constexpr const char* kValidationSection = "Validation";
constexpr const char* kThreadsKey = "Threads";
constexpr const char* kResultsSection = "Results";
constexpr const char* kDatabaseKey = "Database";

// The processors the program may run on, as its start-up thread's affinity says; none when it cannot be read.
std::vector<unsigned> UsableProcessors() {
    try {
        return CallingThreadProcessors();
    } catch (const std::exception&) {
        return {};
    }
}
} // namespace

void TMainForm::LoadSettings(const TSettingsReading& settings) {
    // A file that could not be read is said (on standard error in an unattended run), and the defaults
    // hold as for no file.
    if (!settings.Problem.empty())
        toolkit_.ReportError(settings.Problem);
    const TProfile& profile = settings.Profile;
    FunctionSelectionRadioGroup.SetItemIndex(profile.Integer(kSettingsSection, kSelectedFunctionKey, 0));
    const std::vector<unsigned> usable = UsableProcessors();
    BenchmarkSession.Settings = ResolveBenchmarkSettings(
        HasSwitch(CommandLine, 'P') ? "auto" : profile.String(kBenchmarkSection, kProcessorKey, ""),
        HasSwitch(CommandLine, 'R') ? "relative" : profile.String(kBenchmarkSection, kMethodKey, ""), usable,
        ConfiguredProcessorCount());
    for (const std::string& problem : BenchmarkSession.Settings.Problems)
        toolkit_.ReportError(problem);
    // Said once per start (the program put the limit in force before loading libraries, silently).
    const TCallTimeLimitResolution limit = ApplyCallTimeLimitSetting(profile);
    if (!limit.Problem.empty())
        toolkit_.ReportError(limit.Problem);
    const TValidationThreadsResolution threads = ResolveValidationThreads(
        profile.String(kValidationSection, kThreadsKey, ""),
        usable.empty() ? std::thread::hardware_concurrency() : static_cast<unsigned>(usable.size()));
    ValidationThreads = threads.Threads;
    if (!threads.Problem.empty())
        toolkit_.ReportError(threads.Problem);
    // A file's path or a server's connection URI; what is wrong with it is said when a run is added.
    ResultsLibraryPath = profile.String(kResultsSection, kDatabaseKey, "");
}

void TMainForm::SaveSettings(const std::string& fileName) {
    WriteProfileString(kSettingsSection, kSelectedFunctionKey, std::to_string(FunctionSelectionRadioGroup.ItemIndex()),
                       fileName);
}

void TMainForm::FormClose() { SaveSettings(SettingsFileName); }

} // namespace glyphtrace
