// The report view's buttons: Clear, Clean, Save and Print, and what heads each printed page.

#include "MainUnit.h"

#include "FilePaths.h"
#include "LocaleFormats.h"
#include "ModuleFileName.h"
#include "ReportFiles.h"
#include "ResultFileNames.h"
#include "SystemInfoUnit.h"

#include <ctime>

namespace glyphtrace {

void TMainForm::ClearButtonClick() { ReportRichEdit.Clear(); }

void TMainForm::CleanButtonClick() {
    ReportRichEdit.RemoveRepeatedNames();
    // Runs after the removal, so that it works on the report without the repeated rows.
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

std::vector<std::string> TMainForm::PrintoutHeader() const {
    const std::time_t now = std::time(nullptr);
    return {std::string(kDesignedCaption) + "   (" + ExtractFileName(ProgramFileName()) + " " + ProgramVersionText() +
                ")",
            "Processor: " + ProcessorIdentity() + "   " + ProcessorDescription(),
            "Printed " + ShortDateText(now) + " " + LongTimeText(now)};
}

} // namespace glyphtrace
