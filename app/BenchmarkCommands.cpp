// The Benchmark and Benchmark All commands of the main window.

#include "MainUnit.h"

#include "BenchmarkProgress.h"
#include "FunctionRegistry.h"
#include "LocaleFormats.h"
#include "ReportRows.h"
#include "RestoreOnExit.h"

#include <algorithm>
#include <chrono>

namespace glyphtrace {

namespace {

// Bench Test's runs of Benchmark All: enough repeated rows for the run-to-run spread.
constexpr int kBenchTestRuns = 3;

} // namespace

void TMainForm::ShowResult(const std::string& text) { ResultEdit.Text = text; }

TCopyMeasurement
TMainForm::BenchmarkCurrentCandidate(const TBenchmarkCommand& command,
                                     const std::function<std::string(std::optional<unsigned>)>& statusFor) {
    const std::string method(BenchmarkMethodName(command.Method));
    const int index = FunctionSelectionRadioGroup.ItemIndex();
    const auto& items = FunctionSelectionRadioGroup.Items();
    const bool selected = index >= 0 && static_cast<std::size_t>(index) < items.size();
    const std::string name = selected ? items[static_cast<std::size_t>(index)] : std::string();
    const TGlyphtraceFunction candidate = CurrentFunction;
    const auto showAttempt = [&](std::optional<unsigned> processor) {
        StatusBar1.SimpleText = statusFor(processor);
        toolkit_.Repaint();
    };
    // With no item selected nothing is measured: the failed row, without a name.
    const TMeasuredCopy copy = selected ? BenchmarkSession.MeasureCopy(command, candidate, showAttempt)
                                        : TMeasuredCopy{{}, std::nullopt, true};
    if (copy.Failed) {
        ReportRichEdit.AppendRow(FailedBenchmarkReportRow(name, method));
        return copy.Measurement;
    }
    const TCopyAttempt& kept = copy.Measurement.Kept;
    ReportRichEdit.AppendRow(BenchmarkReportRow(name, AlignmentDigit(reinterpret_cast<const void*>(candidate)),
                                                kept.SubBench1, kept.SubBench2, kept.Bench(), UserDecimalSeparator(),
                                                method, copy.Uncertainty));
    StatusBar1.SimpleText = statusFor(kept.Processor);
    if (kept.Unsteady)
        StatusBar1.SimpleText += kUnsteadyStatusMark;
    toolkit_.Repaint();
    return copy.Measurement;
}

void TMainForm::OrderReport() {
    if (ReportRichEdit.Lines().size() > 1)
        ReportRichEdit.OrderByLastColumn();
}

void TMainForm::BenchmarkButtonClick() {
    BenchmarkButton.Caption = "Running";
    const TRestoreOnExit<std::string> restorer(BenchmarkButton.Caption, "Benchmark");
    const TBenchmarkCommand command = BeginBenchmarkCommand();
    // Asked only once the current item's name has been read: with no item selected the status line stays.
    BenchmarkCurrentCandidate(command, [this](std::optional<unsigned> processor) {
        const auto index = static_cast<std::size_t>(FunctionSelectionRadioGroup.ItemIndex());
        return "Benchmark: " + FunctionSelectionRadioGroup.Items()[index] + ProcessorText(processor);
    });
    OrderReport();
    RunToRunSpreadAnalysis();
    AlignmentSpreadAnalysis();
    StatusBar1.SimpleText += RelativeSummary();
}

int TMainForm::BenchmarkAllCopies(const TBenchmarkCommand& command, std::vector<std::string>& unsteady,
                                  std::set<unsigned>& used) {
    BenchmarkAllButton.Caption = "Running";
    toolkit_.Repaint();
    const TRestoreOnExit<std::string> restorer(BenchmarkAllButton.Caption, "Benchmark All");
    const TRestoreOnExit<int> hider(StatusBar1.ProgressTotal, 0);
    const int count = static_cast<int>(FunctionSelectionRadioGroup.Items().size());
    StatusBar1.ProgressDone = 0;
    StatusBar1.ProgressTotal = count;
    const auto started = std::chrono::steady_clock::now();
    std::string timeLeft;
    for (int k = 0; k < count; ++k) {
        // Between copies only: a stop never cuts a measurement short.
        if (StopRequested())
            return k;
        FunctionSelectionRadioGroup.SetItemIndex(k);
        // The bar and the status line count the copy in hand alike.
        StatusBar1.ProgressDone = k + 1;
        const std::string& name = FunctionSelectionRadioGroup.Items()[static_cast<std::size_t>(k)];
        // Shown by the repaint before each measurement; nothing of it runs while the candidate is timed.
        const TCopyMeasurement measurement = BenchmarkCurrentCandidate(command, [&](std::optional<unsigned> processor) {
            return BenchmarkAllStatusText(k + 1, count, name, processor, timeLeft);
        });
        const bool unsteadyCopy = measurement.Kept.Unsteady;
        if (unsteadyCopy && std::ranges::find(unsteady, name) == unsteady.end())
            unsteady.push_back(name);
        if (measurement.Kept.Processor)
            used.insert(*measurement.Kept.Processor);
        const std::string row = ReportRichEdit.Lines().back(); // before the ordering moves it
        RunToRunSpreadAnalysis();
        AlignmentSpreadAnalysis();
        OrderReport();
        ReportRichEdit.SetSelStart(0);
        ReportRichEdit.ScrollToCaret();
        timeLeft = TimeLeftText(SecondsSince(started), k + 1, count);
        if (ProgressLog)
            *ProgressLog << BenchmarkAllProgressLine(k + 1, count, row, measurement.Kept.Processor,
                                                     measurement.Attempts, unsteadyCopy, timeLeft)
                         << std::endl;
    }
    return count;
}

void TMainForm::BenchmarkAllButtonClick(const TButtonState* Sender) {
    const TBenchmarkCommand command = BeginBenchmarkCommand();
    std::vector<std::string> unsteady;
    std::set<unsigned> used;
    const int count = static_cast<int>(FunctionSelectionRadioGroup.Items().size());
    if (const int done = BenchmarkAllCopies(command, unsteady, used); done < count) {
        ShowStopped("Benchmark All", done, count); // and no log block of a part of the copies
        return;
    }
    StatusBar1.SimpleText =
        "Benchmark All Completed" + ProcessorsText(used) + UnsteadySummary(unsteady) + RelativeSummary();
    if (!Sender)
        return;
    AppendRunBlock(TLogKind::Benchmark, BenchmarkFileName);
}

void TMainForm::BenchTestButtonClick() {
    BenchTestButton.Caption = "Running";
    const TRestoreOnExit<std::string> restorer(BenchTestButton.Caption, "Bench Test");
    toolkit_.Repaint();
    // One reference for all three runs; "auto" still chooses before every measurement.
    const TBenchmarkCommand command = BeginBenchmarkCommand();
    std::vector<std::string> unsteady;
    std::set<unsigned> used;
    const int count = static_cast<int>(FunctionSelectionRadioGroup.Items().size());
    for (int run = 0; run < kBenchTestRuns; ++run)
        if (const int done = BenchmarkAllCopies(command, unsteady, used); done < count) {
            ShowStopped("Bench Test", run * count + done, kBenchTestRuns * count);
            return;
        }
    StatusBar1.SimpleText =
        "Bench Test Completed" + ProcessorsText(used) + UnsteadySummary(unsteady) + RelativeSummary();
}

} // namespace glyphtrace
