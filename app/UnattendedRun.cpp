// The unattended run, started by any command-line argument.

#include "MainUnit.h"

#include "CommandLineSwitches.h"
#include "TextFiles.h"

void TMainForm::UnattendedRunMessage() {
    if (HasSwitch(CommandLine, 'C')) {
        // A log that cannot be deleted stays; the run goes on regardless.
        for (const std::string* log : {&ValidationFileName, &BenchmarkFileName})
            if (FileExists(*log))
                DeleteFile(*log);
    }
    if (HasSwitch(CommandLine, 'V')) {
        toolkit_.ShowWindow();
        toolkit_.SetWindowEnabled(false);
        toolkit_.ProcessMessages();
        toolkit_.SetWindowEnabled(true);
        ValidateAllButtonClick();
        // Not reached when the command raises: the error is reported and the program stays open.
        toolkit_.EndProgram();
    }
}
