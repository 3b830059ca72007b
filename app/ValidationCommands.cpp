// The Validate and Validate All commands of the main window.

#include "MainUnit.h"

#include "FunctionRegistry.h"
#include "ParallelValidation.h"
#include "ProgressHider.h"
#include "RandomBelow.h"
#include "ReportRows.h"
#include "SharedLibrary.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphtrace {

std::string TMainForm::ValidationRowOfCurrent(bool passed) const {
    // With nothing selected (only a stored index below 0 does that) the
    // first item's candidate is still the current one.
    const auto& items = FunctionSelectionRadioGroup.Items();
    const auto index = static_cast<std::size_t>(std::max(FunctionSelectionRadioGroup.ItemIndex(), 0));
    const std::string name = index < items.size() ? items[index] : std::string();
    return ValidationRow(name, AlignmentDigit(reinterpret_cast<const void*>(CurrentFunction)), passed);
}

void TMainForm::ValidateButtonClick() {
    ValidateButton.Caption = "Running";
    try {
        ReportRichEdit.AppendRow(ValidationRowOfCurrent(Validation.RunValidations(CurrentFunction, ProcessRandom())));
        toolkit_.Repaint();
    } catch (const std::exception&) {
        ReportRichEdit.AppendRow(ValidationRowOfCurrent(false));
    }
    StatusBar1.SimpleText = "Validate Completed";
    ValidateButton.Caption = "Validate";
}

bool TMainForm::ValidateCurrentCandidate() {
    try {
        return Validation.RunValidations(CurrentFunction, ProcessRandom());
    } catch (const std::exception&) {
        return false;
    }
}

bool TMainForm::ShowValidatedCopy(TValidationWorkers& workers, int number, int count) {
    StatusBar1.SimpleText = "Validate All: " + std::to_string(number) + " of " + std::to_string(count) + ", " +
                            FunctionSelectionRadioGroup.Items()[static_cast<std::size_t>(number - 1)];
    toolkit_.Repaint();
    const TCopyVerdict verdict = workers.Take();
    ProcessRandom() = TRandomGenerator(verdict.EndState);
    for (const std::string& box : verdict.Boxes)
        ShowErrorBox(box);
    return verdict.Passed;
}

void TMainForm::ValidateAllButtonClick() {
    ValidateAllButton.Caption = "Running";
    const int count = static_cast<int>(FunctionSelectionRadioGroup.Items().size());
    // With more than one thread the workers validate the copies ahead; this loop still shows each
    // copy, in list order, as if it had validated it itself.
    std::optional<TValidationWorkers> workers;
    std::optional<TProgressHider> hider;
    if (ValidationThreads > 1 && FunctionEntries.size() == static_cast<std::size_t>(count)) {
        std::vector<TCopyToValidate> copies;
        for (const TFunctionEntry& entry : FunctionEntries)
            copies.push_back({entry.Address, !InProgramImage(reinterpret_cast<const void*>(entry.Address))});
        workers.emplace(TestSets, std::move(copies), RandomState(), ShowErrorDialogTicked(), ValidationThreads);
        StatusBar1.ProgressDone = 0;
        StatusBar1.ProgressTotal = count;
        hider.emplace(StatusBar1);
    }
    for (int i = 0; i < count; ++i) {
        FunctionSelectionRadioGroup.SetItemIndex(i);
        const bool passed = workers ? ShowValidatedCopy(*workers, i + 1, count) : ValidateCurrentCandidate();
        ReportRichEdit.AppendRow(ValidationRowOfCurrent(passed));
        StatusBar1.ProgressDone = i + 1;
        toolkit_.Repaint();
    }
    workers.reset();
    hider.reset();
    StatusBar1.SimpleText = "Validate All Completed";
    ValidateAllButton.Caption = "Validate All";
    AppendLogBlock(ValidationFileName, ResultsBuffer, LogHeaderLines(TLogKind::Validation, LogHeaderTexts()),
                   ReportRichEdit.Lines());
}

} // namespace glyphtrace
