// The stored settings: the selection index, read at start-up and written on close; the
// processor the benchmarks run on (switch P stands in for "auto" for one run), their method
// (switch R stands in for "relative") and the time limit of a candidate call, only ever read.

#include "MainUnit.h"

#include "CallTimeLimitSetting.h"
#include "CallWatchdog.h"
#include "CommandLineSwitches.h"
#include "ProfileFile.h"

#include <iostream>
#include <string>

namespace glyphtrace {

namespace {
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kSelectedFunctionKey = "SelectedFunction";
constexpr const char* kBenchmarkSection = "Benchmark";
constexpr const char* kProcessorKey = "Processor";
constexpr const char* kMethodKey = "Method";
constexpr const char* kWatchdogSection = "Watchdog";
constexpr const char* kCallLimitKey = "CallLimitSeconds";
} // namespace

void TMainForm::LoadSettings(const std::string& fileName) {
    FunctionSelectionRadioGroup.SetItemIndex(ReadProfileInteger(kSettingsSection, kSelectedFunctionKey, 0, fileName));
    BenchmarkProcessorSetting =
        HasSwitch(CommandLine, 'P') ? "auto" : ReadProfileString(kBenchmarkSection, kProcessorKey, "", fileName);
    BenchmarkMethodSetting =
        HasSwitch(CommandLine, 'R') ? "relative" : ReadProfileString(kBenchmarkSection, kMethodKey, "", fileName);
    const TCallTimeLimitResolution limit =
        ResolveCallTimeLimit(ReadProfileString(kWatchdogSection, kCallLimitKey, "", fileName));
    SetCallTimeLimit(limit.Limit);
    if (!limit.Problem.empty()) {
        // Said once per start; an unattended run must not wait for a box.
        if (RunsUnattended())
            std::cerr << limit.Problem << std::endl;
        else
            toolkit_.ReportError(limit.Problem);
    }
}

void TMainForm::SaveSettings(const std::string& fileName) {
    WriteProfileString(kSettingsSection, kSelectedFunctionKey, std::to_string(FunctionSelectionRadioGroup.ItemIndex()),
                       fileName);
}

void TMainForm::FormClose() { SaveSettings(SettingsFileName); }

} // namespace glyphtrace
