// The Validate and Validate All commands of the main window.

#include "MainUnit.h"

#include "BenchmarkProgress.h"
#include "FunctionRegistry.h"
#include "ParallelValidation.h"
#include "RandomBelow.h"
#include "ReportRows.h"
#include "RestoreOnExit.h"
#include "SharedLibrary.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphtrace {

TReportRow TMainForm::ValidationRowOfCurrent(bool passed) const {
    // With nothing selected (only a stored index below 0 does that) the
    // first item's candidate is still the current one.
    const auto& items = FunctionSelectionRadioGroup.Items();
    const auto index = static_cast<std::size_t>(std::max(FunctionSelectionRadioGroup.ItemIndex(), 0));
    const std::string name = index < items.size() ? items[index] : std::string();
    return ValidationReportRow(name, AlignmentDigit(reinterpret_cast<const void*>(CurrentFunction)), passed);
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

bool TMainForm::ValidateCurrentCandidate() {
    try {
        return Validation.RunValidations(CurrentFunction, ProcessRandom());
    } catch (const std::exception&) {
        return false;
    }
}

bool TMainForm::ShowValidatedCopy(TValidationWorkers& workers) {
    StatusBar1.SimpleText = validateAllProgress_; // the workers' cases have no status line of their own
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
    if (ValidationThreads > 1 && FunctionEntries.size() == static_cast<std::size_t>(count)) {
        std::vector<TCopyToValidate> copies;
        copies.reserve(FunctionEntries.size());
        for (const TFunctionEntry& entry : FunctionEntries)
            copies.push_back({entry.Address, !InProgramImage(reinterpret_cast<const void*>(entry.Address))});
        workers.emplace(TestSets, copies, RandomState(), ShowErrorDialogTicked(), ValidationThreads);
    }
    int copy = 0; // the copy in hand, from 0; the count of copies shown once the loop ends
    {
        const TRestoreOnExit<int> hider(StatusBar1.ProgressTotal, 0);
        const TRestoreOnExit<std::string> progress(validateAllProgress_, {});
        StatusBar1.ProgressDone = 0;
        StatusBar1.ProgressTotal = count;
        const auto started = std::chrono::steady_clock::now();
        std::string timeLeft;
        // A stop is looked at between copies only.
        for (; copy < count && !StopRequested(); ++copy) {
            FunctionSelectionRadioGroup.SetItemIndex(copy);
            // The bar counts the copy in hand, as the status line does.
            validateAllProgress_ = ValidateAllStatusText(
                copy + 1, count, FunctionSelectionRadioGroup.Items()[static_cast<std::size_t>(copy)], timeLeft);
            StatusBar1.ProgressDone = copy + 1;
            const bool passed = workers ? ShowValidatedCopy(*workers) : ValidateCurrentCandidate();
            TReportRow row = ValidationRowOfCurrent(passed);
            // The workers run ahead of the copy shown: what they have done is what the time went on.
            const int done = workers ? static_cast<int>(workers->CopiesDone()) : copy + 1;
            timeLeft = TimeLeftText(SecondsSince(started), done, count);
            if (ProgressLog)
                *ProgressLog << ValidateAllProgressLine(copy + 1, count, row.Text, timeLeft) << std::endl;
            ReportRichEdit.AppendRow(std::move(row));
            toolkit_.Repaint();
        }
    }
    workers.reset();
    ValidateAllButton.Caption = "Validate All";
    if (copy < count) {
        ShowStopped("Validate All", copy, count); // and no log block of a part of the copies
        return;
    }
    StatusBar1.SimpleText = "Validate All Completed";
    AppendRunBlock(TLogKind::Validation, ValidationFileName);
}

} // namespace glyphtrace
