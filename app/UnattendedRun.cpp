// The unattended run, started by any command-line argument.

#include "MainUnit.h"

#include "CommandLineSwitches.h"
#include "StopSignals.h"
#include "TextFiles.h"

#include <iostream>

namespace glyphtrace {

void TMainForm::PaintWindowOnce() {
    toolkit_.ShowWindow();
    toolkit_.SetWindowEnabled(false);
    toolkit_.ProcessMessages();
    toolkit_.SetWindowEnabled(true);
}

bool TMainForm::RunsUnattended() const { return HasSwitch(CommandLine, 'B') || HasSwitch(CommandLine, 'V'); }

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
        for (const std::string* log : {&ValidationFileName, &BenchmarkFileName})
            if (FileExists(*log))
                DeleteFile(*log);
    }
    // The first SIGINT or SIGTERM stops the run after the copy in hand, with no log block.
    if (RunsUnattended())
        CatchStopSignals();
    // EndProgram is not reached when the command raises: the error is reported and the program stays open.
    if (HasSwitch(CommandLine, 'B')) {
        PaintWindowOnce();
        ProgressLog = &std::cerr; // a run of many minutes shows each copy as it is done
        BenchmarkAllButtonClick(&BenchmarkAllButton);
        if (EndedByStop())
            return;
        if (HasSwitch(CommandLine, 'J'))
            WriteResultsJsonBeside(BenchmarkFileName);
        toolkit_.EndProgram(0);
    } else if (HasSwitch(CommandLine, 'V')) {
        PaintWindowOnce();
        ValidateAllButtonClick();
        if (EndedByStop())
            return;
        if (HasSwitch(CommandLine, 'J'))
            WriteResultsJsonBeside(ValidationFileName);
        toolkit_.EndProgram(0);
    }
}

} // namespace glyphtrace
