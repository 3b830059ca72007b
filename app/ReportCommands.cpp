// The report view's buttons: Clear, Clean, Save and Print.

#include "MainUnit.h"

#include "FilePaths.h"
#include "ModuleFileName.h"
#include "ReportFiles.h"

namespace glyphtrace {

void TMainForm::ClearButtonClick() { ReportRichEdit.Clear(); }

void TMainForm::CleanButtonClick() {
    ReportRichEdit.RemoveRepeatedNames();
    RunToRunSpreadAnalysis();
}

void TMainForm::SaveAsSpeedButtonClick() {
    const TSaveDialogOptions options{kSaveDialogFilter, ExtractFilePath(ProgramFileName()), ResultsFileName};
    if (const auto chosen = toolkit_.RunSaveDialog(options))
        SaveReport(*chosen, ReportRichEdit.Lines());
}

void TMainForm::PrintSpeedButtonClick() { toolkit_.PrintReport(kPrintJobTitle); }

} // namespace glyphtrace
