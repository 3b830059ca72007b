// The unattended run, started by any command-line argument.

#include "MainUnit.h"

#include "CommandLineSwitches.h"
#include "TextFiles.h"

#include <iostream>

namespace glyphtrace {

void TMainForm::PaintWindowOnce() {
    toolkit_.ShowWindow();
    toolkit_.SetWindowEnabled(false);
    toolkit_.ProcessMessages();
    toolkit_.SetWindowEnabled(true);
}

bool TMainForm::RunsUnattended() const {
    return HasSwitch(CommandLine, 'B') || HasSwitch(CommandLine, 'V') || HasSwitch(CommandLine, 'K');
}

void TMainForm::UnattendedRunMessage() {
    if (HasSwitch(CommandLine, 'C')) {
        // A log that cannot be deleted stays; the run goes on regardless.
        for (const std::string* log : {&ValidationFileName, &BenchmarkFileName})
            if (FileExists(*log))
                DeleteFile(*log);
    }
    // EndProgram is not reached when the command raises: the error is reported and the program stays open.
    if (HasSwitch(CommandLine, 'K')) {
        // Before a benchmark of the same run, which then uses the new calibration.
        PaintWindowOnce();
        ProgressLog = &std::cerr;
        CalibrateReference();
        if (!HasSwitch(CommandLine, 'B') && !HasSwitch(CommandLine, 'V')) {
            toolkit_.EndProgram();
            return;
        }
    }
    if (HasSwitch(CommandLine, 'B')) {
        PaintWindowOnce();
        ProgressLog = &std::cerr; // a run of many minutes shows each copy as it is done
        BenchmarkAllButtonClick(&BenchmarkAllButton);
        if (HasSwitch(CommandLine, 'J'))
            WriteResultsJsonBeside(BenchmarkFileName);
        toolkit_.EndProgram();
    } else if (HasSwitch(CommandLine, 'V')) {
        PaintWindowOnce();
        ValidateAllButtonClick();
        if (HasSwitch(CommandLine, 'J'))
            WriteResultsJsonBeside(ValidationFileName);
        toolkit_.EndProgram();
    }
}

} // namespace glyphtrace
