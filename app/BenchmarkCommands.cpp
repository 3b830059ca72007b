// The Benchmark and Benchmark All commands of the main window.

#include "MainUnit.h"

#include "BenchmarkProgress.h"
#include "FunctionRegistry.h"
#include "LocaleFormats.h"
#include "ReportRows.h"
#include "RestoreOnExit.h"

#include <algorithm>
#include <chrono>
#include <numeric>

namespace glyphtrace {

namespace {

// Bench Test's runs of Benchmark All: enough repeated rows for the run-to-run spread.
constexpr int kBenchTestRuns = 3;

} // namespace

void TMainForm::ShowResult(const std::string& text) { ResultEdit.Text = text; }

TMainForm::TBenchmarkedCopy
TMainForm::BenchmarkCurrentCandidate(const TBenchmarkCommand& command,
                                     const std::function<std::string(std::optional<unsigned>)>& statusFor,
                                     const std::optional<TReportRow>& previous) {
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
    TBenchmarkedCopy benchmarked{selected ? BenchmarkSession.MeasureCopy(command, candidate, showAttempt)
                                          : TMeasuredCopy{{}, std::nullopt, true, false},
                                 {}};
    const TMeasuredCopy& copy = benchmarked.Copy;
    const TCopyAttempt& kept = copy.Measurement.Kept;
    benchmarked.Row = copy.Failed ? FailedBenchmarkReportRow(name, method)
                                  : BenchmarkReportRow(name, AlignmentDigit(reinterpret_cast<const void*>(candidate)),
                                                       kept.SubBench1, kept.SubBench2, kept.Bench(),
                                                       UserDecimalSeparator(), method, copy.Uncertainty);
    if (previous)
        ReportRichEdit.ReplaceRow(*previous, benchmarked.Row);
    else
        ReportRichEdit.AppendRow(benchmarked.Row);
    if (copy.Failed)
        return benchmarked;
    StatusBar1.SimpleText = statusFor(kept.Processor);
    if (kept.Unsteady)
        StatusBar1.SimpleText += kUnsteadyStatusMark;
    toolkit_.Repaint();
    return benchmarked;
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
    const auto statusFor = [this](std::optional<unsigned> processor) {
        const auto index = static_cast<std::size_t>(FunctionSelectionRadioGroup.ItemIndex());
        return "Benchmark: " + FunctionSelectionRadioGroup.Items()[index] + ProcessorText(processor);
    };
    // One copy's visits follow one another: its row stands for them all.
    TBenchmarkedCopy visit = BenchmarkCurrentCandidate(command, statusFor);
    while (visit.Copy.WantsAnotherVisit && !StopRequested())
        visit = BenchmarkCurrentCandidate(command, statusFor, visit.Row);
    OrderReport();
    RunToRunSpreadAnalysis();
    AlignmentSpreadAnalysis();
    StatusBar1.SimpleText += RelativeSummary();
}

TMainForm::TVisitCount TMainForm::BenchmarkAllCopies(const TBenchmarkCommand& command,
                                                     std::vector<std::string>& unsteady) {
    BenchmarkAllButton.Caption = "Running";
    toolkit_.Repaint();
    const TRestoreOnExit<std::string> restorer(BenchmarkAllButton.Caption, "Benchmark All");
    const TRestoreOnExit<int> hider(StatusBar1.ProgressTotal, 0);
    BenchmarkSession.ForgetVisits(); // Bench Test's runs are measured afresh, each
    const int count = static_cast<int>(FunctionSelectionRadioGroup.Items().size());
    // The visits still to come: every copy once in the first pass, then those that want another.
    std::vector<int> due(static_cast<std::size_t>(count));
    std::iota(due.begin(), due.end(), 0);
    std::vector<std::optional<TReportRow>> rows(due.size()); // each copy's row so far
    const int usualVisits = command.Method == TBenchmarkMethod::Relative ? BenchmarkSession.VisitRule.UsualVisits : 1;
    int visitsDone = 0;
    StatusBar1.ProgressDone = 0;
    StatusBar1.ProgressTotal = count * usualVisits;
    const auto started = std::chrono::steady_clock::now();
    std::string timeLeft;
    for (int pass = 0; !due.empty(); ++pass) {
        std::vector<int> wantMore;
        for (std::size_t d = 0; d < due.size(); ++d) {
            const int k = due[d];
            // Between copies only: a stop never cuts a measurement short.
            if (StopRequested())
                return {visitsDone, StatusBar1.ProgressTotal};
            FunctionSelectionRadioGroup.SetItemIndex(k);
            // The bar and the status line count the copy in hand alike.
            StatusBar1.ProgressDone = ++visitsDone;
            const std::string& name = FunctionSelectionRadioGroup.Items()[static_cast<std::size_t>(k)];
            const std::string visitText = VisitText(pass + 1);
            // Shown by the repaint before each measurement; nothing of it runs while the candidate is timed.
            const TBenchmarkedCopy visit = BenchmarkCurrentCandidate(
                command,
                [&](std::optional<unsigned> processor) {
                    return BenchmarkAllStatusText(k + 1, count, name + visitText, processor, timeLeft);
                },
                rows[static_cast<std::size_t>(k)]);
            rows[static_cast<std::size_t>(k)] = visit.Row;
            if (visit.Copy.WantsAnotherVisit)
                wantMore.push_back(k);
            const TCopyMeasurement& measurement = visit.Copy.Measurement;
            const bool unsteadyCopy = measurement.Kept.Unsteady;
            if (unsteadyCopy && std::ranges::find(unsteady, name) == unsteady.end())
                unsteady.push_back(name);
            RunToRunSpreadAnalysis();
            AlignmentSpreadAnalysis();
            OrderReport();
            ReportRichEdit.SetSelStart(0);
            ReportRichEdit.ScrollToCaret();
            // A copy not yet visited in this pass is expected up to the usual visits, one that wants more
            // one visit at least.
            const int visitsLeft = static_cast<int>(due.size() - d - 1) * std::max(1, usualVisits - pass) +
                                   static_cast<int>(wantMore.size()) * std::max(1, usualVisits - pass - 1);
            StatusBar1.ProgressTotal = visitsDone + visitsLeft;
            timeLeft = TimeLeftText(SecondsSince(started), visitsDone, visitsDone + visitsLeft);
            if (ProgressLog)
                *ProgressLog << BenchmarkAllProgressLine(k + 1, count, visit.Row.Text + visitText,
                                                         measurement.Kept.Processor, measurement.Attempts, unsteadyCopy,
                                                         timeLeft)
                             << std::endl;
        }
        due = std::move(wantMore);
    }
    return {visitsDone, visitsDone};
}

void TMainForm::BenchmarkAllButtonClick(const TButtonState* Sender) {
    const TBenchmarkCommand command = BeginBenchmarkCommand();
    std::vector<std::string> unsteady;
    if (const TVisitCount visits = BenchmarkAllCopies(command, unsteady); visits.Done < visits.Total) {
        ShowStopped("Benchmark All", visits.Done, visits.Total); // and no log block of a part of the copies
        return;
    }
    StatusBar1.SimpleText = "Benchmark All Completed" + ProcessorsText(BenchmarkSession.ProcessorsUsed) +
                            UnsteadySummary(unsteady) + RelativeSummary();
    if (!Sender)
        return;
    if (command.Method == TBenchmarkMethod::Relative)
        AppendRunBlock(TLogKind::RelativeBenchmark, RelativeBenchmarkFileName);
    else
        AppendRunBlock(TLogKind::Benchmark, BenchmarkFileName);
}

void TMainForm::BenchTestButtonClick() {
    BenchTestButton.Caption = "Running";
    const TRestoreOnExit<std::string> restorer(BenchTestButton.Caption, "Bench Test");
    toolkit_.Repaint();
    // One reference for all three runs; "auto" still chooses before every measurement.
    const TBenchmarkCommand command = BeginBenchmarkCommand();
    std::vector<std::string> unsteady;
    int visitsBefore = 0; // of the earlier runs
    for (int run = 0; run < kBenchTestRuns; ++run) {
        const TVisitCount visits = BenchmarkAllCopies(command, unsteady);
        if (visits.Done < visits.Total) {
            ShowStopped("Bench Test", visitsBefore + visits.Done, visitsBefore + (kBenchTestRuns - run) * visits.Total);
            return;
        }
        visitsBefore += visits.Done;
    }
    StatusBar1.SimpleText = "Bench Test Completed" + ProcessorsText(BenchmarkSession.ProcessorsUsed) +
                            UnsteadySummary(unsteady) + RelativeSummary();
}

} // namespace glyphtrace
