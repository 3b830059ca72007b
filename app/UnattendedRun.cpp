// The unattended run, started by any command-line argument.

#include "MainUnit.h"

#include "CommandLineSwitches.h"
#include "StopSignals.h"
#include "TextFiles.h"

#include <exception>
#include <iostream>

namespace glyphtrace {

namespace {

// Runs one step of the run; an error is told on one line instead of a box, and the run goes on.
bool Succeeds(TFormToolkit& toolkit, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        toolkit.ReportError(error.what());
        return false;
    }
}

} // namespace

void TMainForm::PaintWindowOnce() {
    toolkit_.ShowWindow();
    toolkit_.SetWindowEnabled(false);
    toolkit_.ProcessMessages();
    toolkit_.SetWindowEnabled(true);
}

bool TMainForm::RunsUnattended() const {
    return HasSwitch(CommandLine, 'B') || HasSwitch(CommandLine, 'V') || HasSwitch(CommandLine, 'K');
}

bool TMainForm::EndedByStop() {
    if (!StopRequested())
        return false;
    *StandardError << StatusBar1.SimpleText << std::endl;
    // A shell's code for a signal's end; a stop from the window is a failure all the same.
    const int signal = CaughtStopSignal();
    toolkit_.EndProgram(signal != 0 ? 128 + signal : 1);
    return true;
}

void TMainForm::UnattendedRunMessage() {
    if (HasSwitch(CommandLine, 'C')) {
        // A log that cannot be deleted stays; the run goes on regardless.
        for (const std::string* log : {&ValidationFileName, &BenchmarkFileName, &RelativeBenchmarkFileName})
            if (FileExists(*log))
                DeleteFile(*log);
    }
    if (HasSwitch(CommandLine, 'L'))
        AddToResultsLibraryCheckBox.Checked = true;
    const bool benchmark = HasSwitch(CommandLine, 'B');
    const bool validate = !benchmark && HasSwitch(CommandLine, 'V');
    const bool calibrate = HasSwitch(CommandLine, 'K');
    if (!benchmark && !validate && !calibrate)
        return;
    // The first SIGINT or SIGTERM stops the run after the copy in hand, with no log block.
    CatchStopSignals();
    PaintWindowOnce();
    ProgressLog = StandardError; // a run of many minutes shows each copy as it is done
    if (calibrate) {
        // Before a benchmark of the same run, which then uses the new calibration.
        const bool calibrated = Succeeds(toolkit_, [&] { CalibrateReference(); });
        if (!benchmark && !validate) {
            toolkit_.EndProgram(calibrated ? 0 : kExitLogNotWritten);
            return;
        }
    }
    // The command's only error that it does not catch itself is its log write; nobody could
    // close a box here, so the program ends either way and its exit code tells.
    const bool logWritten = Succeeds(toolkit_, [&] {
        if (benchmark)
            BenchmarkAllButtonClick(&BenchmarkAllButton);
        else
            ValidateAllButtonClick();
    });
    if (EndedByStop())
        return;
    const bool exportWritten = !HasSwitch(CommandLine, 'J') || Succeeds(toolkit_, [&] {
        const bool relative = LastBenchmarkCommand.Method == TBenchmarkMethod::Relative;
        WriteResultsJsonBeside(!benchmark ? ValidationFileName
                               : relative ? RelativeBenchmarkFileName
                                          : BenchmarkFileName);
    });
    toolkit_.EndProgram(UnattendedExitCode(logWritten, exportWritten, !runNotAddedToResults_));
}

int UnattendedExitCode(bool logWritten, bool exportWritten, bool addedToResults) {
    return (logWritten ? 0 : kExitLogNotWritten) | (exportWritten ? 0 : kExitExportNotWritten) |
           (addedToResults ? 0 : kExitRunNotAddedToResults);
}

} // namespace glyphtrace
