// The Validate and Validate All commands of the main window.

#include "MainUnit.h"

#include "BenchmarkProgress.h"
#include "FunctionRegistry.h"
#include "RandomBelow.h"
#include "ReportRows.h"
#include "RestoreOnExit.h"

#include <algorithm>
#include <chrono>
#include <exception>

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

void TMainForm::ValidateAllButtonClick() {
    ValidateAllButton.Caption = "Running";
    const int count = static_cast<int>(FunctionSelectionRadioGroup.Items().size());
    const TRestoreOnExit<int> hider(StatusBar1.ProgressTotal, 0);
    StatusBar1.ProgressDone = 0;
    StatusBar1.ProgressTotal = count;
    const auto started = std::chrono::steady_clock::now();
    std::string timeLeft;
    {
        const TRestoreOnExit<std::string> progress(validateAllProgress_, {});
        for (int i = 0; i < count; ++i) {
            FunctionSelectionRadioGroup.SetItemIndex(i);
            validateAllProgress_ = ValidateAllStatusText(
                i + 1, count, FunctionSelectionRadioGroup.Items()[static_cast<std::size_t>(i)], timeLeft);
            bool passed;
            try {
                passed = Validation.RunValidations(CurrentFunction, ProcessRandom());
            } catch (const std::exception&) {
                passed = false;
            }
            const std::string row = ValidationRowOfCurrent(passed);
            ReportRichEdit.AppendRow(row);
            StatusBar1.ProgressDone = i + 1;
            timeLeft = TimeLeftText(SecondsSince(started), i + 1, count);
            if (ProgressLog)
                *ProgressLog << ValidateAllProgressLine(i + 1, count, row, timeLeft) << std::endl;
            toolkit_.Repaint();
        }
    }
    StatusBar1.SimpleText = "Validate All Completed";
    ValidateAllButton.Caption = "Validate All";
    AppendLogBlock(ValidationFileName, ResultsBuffer, LogHeaderLines(TLogKind::Validation, LogHeaderTexts()),
                   ReportRichEdit.Lines());
}

} // namespace glyphtrace
