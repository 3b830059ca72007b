// The report view's buttons: Clear, Clean, Save and Print.

#include "MainUnit.h"

#include "FilePaths.h"
#include "ReportFiles.h"

namespace glyphtrace {

void TMainForm::ClearButtonClick() { ReportRichEdit.Clear(); }

void TMainForm::CleanButtonClick() {
    ReportRichEdit.RemoveRepeatedNames();
    RunToRunSpreadAnalysis();
}

// Starts where the logs go, then where the user last saved or opened a file.
void TMainForm::SaveAsSpeedButtonClick() {
    TSaveDialogOptions options{kSaveDialogFilter, CurrentFolder(), ResultsFileName};
    options.StartsInRecentFolder = true;
    const auto chosen = toolkit_.RunSaveDialog(options);
    if (!chosen)
        return;
    SaveReport(*chosen, ReportRichEdit.Lines());
    StatusBar1.SimpleText = "Saved to " + ExtractFileName(*chosen);
}

void TMainForm::PrintSpeedButtonClick() { toolkit_.PrintReport(kPrintJobTitle); }

} // namespace glyphtrace
