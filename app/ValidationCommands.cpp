// The Validate and Validate All commands of the main window.

#include "MainUnit.h"

#include "FunctionRegistry.h"
#include "RandomBelow.h"
#include "ReportRows.h"

#include <algorithm>
#include <exception>

namespace glyphtrace {

// Builds the report row for the copy now in CurrentFunction, taking its name from the selected
// item, so selection and CurrentFunction must belong together when it is called.
std::string TMainForm::ValidationRowOfCurrent(bool passed) const {
    // With nothing selected (only a stored index below 0 does that) the
    // first item's candidate is still the current one.
    const auto& items = FunctionSelectionRadioGroup.Items();
    // An index of -1 becomes 0 before the cast; cast directly, it would turn into a huge unsigned
    // number and the name would be lost.
    const auto index = static_cast<std::size_t>(std::max(FunctionSelectionRadioGroup.ItemIndex(), 0));
    // An empty list gives an empty name instead of a read past its end.
    const std::string name = index < items.size() ? items[index] : std::string();
    return ValidationRow(name, AlignmentDigit(reinterpret_cast<const void*>(CurrentFunction)), passed);
}

void TMainForm::ValidateButtonClick() {
    ValidateButton.Caption = "Running";
    try {
        ReportRichEdit.AppendRow(ValidationRowOfCurrent(Validation.RunValidations(CurrentFunction, ProcessRandom())));
        toolkit_.Repaint();
    } catch (const std::exception&) {
        // An exception during validation counts as a failed copy and still gets its row.
        ReportRichEdit.AppendRow(ValidationRowOfCurrent(false));
    }
    StatusBar1.SimpleText = "Validate Completed";
    ValidateButton.Caption = "Validate";
}

void TMainForm::ValidateAllButtonClick() {
    ValidateAllButton.Caption = "Running";
    const int count = static_cast<int>(FunctionSelectionRadioGroup.Items().size());
    for (int i = 0; i < count; ++i) {
        // Selecting the item is what moves the loop on: CurrentFunction is not assigned here, yet
        // the validation and the row both use it.
        FunctionSelectionRadioGroup.SetItemIndex(i);
        bool passed;
        try {
            passed = Validation.RunValidations(CurrentFunction, ProcessRandom());
        } catch (const std::exception&) {
            // One copy's exception fails that copy only; the loop goes on to the next.
            passed = false;
        }
        ReportRichEdit.AppendRow(ValidationRowOfCurrent(passed));
        toolkit_.Repaint();
    }
    StatusBar1.SimpleText = "Validate All Completed";
    ValidateAllButton.Caption = "Validate All";
    // Outside any try, so a failed write reaches the caller, which in an unattended run turns it
    // into the exit code. It comes last so that caption and status are already set by then.
    AppendLogBlock(ValidationFileName, ResultsBuffer, LogHeaderLines(TLogKind::Validation, LogHeaderTexts()),
                   ReportRichEdit.Lines());
}

} // namespace glyphtrace
