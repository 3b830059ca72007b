// The Benchmark and Benchmark All commands of the main window.

#include "MainUnit.h"

#include "BenchmarkProgress.h"
#include "FunctionRegistry.h"
#include "LocaleFormats.h"
#include "ReportRows.h"
#include "RestoreOnExit.h"
#include "RunSteadiness.h"
#include "ThreadAffinity.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace glyphtrace {

namespace {

// Bench Test's runs of Benchmark All: enough repeated rows for the run-to-run spread.
constexpr int kBenchTestRuns = 3;

} // namespace

void TMainForm::ShowResult(const std::string& text) { ResultEdit.Text = text; }

TCopyMeasurement
TMainForm::BenchmarkCurrentCandidate(const TProcessorResolution& placement,
                                     const std::function<std::string(std::optional<unsigned>)>& statusFor) {
    std::string name;      // stays empty when no item is selected
    TCopyAttempt measured; // the attempt under way, also when it fails
    int attempts = 0;
    const bool relative = LastBenchmarkMethod == TBenchmarkMethod::Relative;
    TRowUncertainty uncertainty;
    try {
        const int index = FunctionSelectionRadioGroup.ItemIndex();
        name = FunctionSelectionRadioGroup.Items().at(static_cast<std::size_t>(index));
        const TGlyphtraceFunction candidate = CurrentFunction;
        const char digit = AlignmentDigit(reinterpret_cast<const void*>(candidate));
        const auto attempt = [&] {
            measured = {};
            ++attempts;
            if (relative) {
                StatusBar1.SimpleText = statusFor(placement.Processor);
                toolkit_.Repaint();
                measured = MeasureRelativeAttempt(candidate, placement, uncertainty);
                return measured;
            }
            std::optional<TProcessorTiming> choice;
            measured.Processor = placement.Processor;
            if (placement.Auto) {
                choice = ChooseProcessor();
                measured.Processor = choice->Processor;
            }
            StatusBar1.SimpleText = statusFor(measured.Processor);
            toolkit_.Repaint();
            // Only the measurement is pinned: the window and validation keep the thread's own affinity.
            std::optional<TPinnedCallingThread> pinned;
            if (measured.Processor)
                pinned.emplace(*measured.Processor);
            measured.SubBench1 = Benchmark.SubBench1(candidate);
            measured.Unsteady = IsUnsteady(BenchTimings);
            measured.SubBench2 = Benchmark.SubBench2(candidate);
            measured.Unsteady = IsUnsteady(BenchTimings) || measured.Unsteady;
            if (choice)
                measured.SlowedDown = ProcessorSlowedDown(choice->Ticks, ProcessorProbe(choice->Processor));
            return measured;
        };
        // A number or anywhere is measured once, as the user set it; "auto" is there for steady scores.
        // The relative method is measured once: its interval says how far the row may be off.
        const TCopyMeasurement measurement =
            MeasureUntilSteady(placement.Auto && !relative ? kMaxCopyAttempts : 1, attempt);
        const TCopyAttempt& kept = measurement.Kept;
        ReportRichEdit.AppendRow(BenchmarkReportRow(name, digit, kept.SubBench1, kept.SubBench2, kept.Bench(),
                                                    UserDecimalSeparator(),
                                                    std::string(BenchmarkMethodName(LastBenchmarkMethod)),
                                                    relative ? std::optional(uncertainty) : std::nullopt));
        StatusBar1.SimpleText = statusFor(kept.Processor);
        LastBenchmarkProcessor = kept.Processor;
        if (kept.Unsteady)
            StatusBar1.SimpleText += kUnsteadyStatusMark;
        toolkit_.Repaint();
        return measurement;
    } catch (const std::exception&) {
        // A fault inside the candidate or a timing error: the message is not shown.
        ReportRichEdit.AppendRow(FailedBenchmarkReportRow(name, std::string(BenchmarkMethodName(LastBenchmarkMethod))));
        measured.Unsteady = false; // a failed row has no runs to judge
        if (attempts > 0)
            LastBenchmarkProcessor = measured.Processor;
        return {measured, attempts};
    }
}

TProcessorResolution TMainForm::BenchmarkPlacement() {
    const TProcessorResolution resolution =
        ResolveProcessor(BenchmarkProcessorSetting, CallingThreadProcessors(), ConfiguredProcessorCount());
    if (!resolution.Problem.empty()) {
        // Said once: a modal box per command would only repeat it, and an unattended run must not wait for one.
        if (ProgressLog)
            *ProgressLog << resolution.Problem << std::endl;
        else if (!processorProblemReported_)
            toolkit_.ReportError(resolution.Problem);
        processorProblemReported_ = true;
    }
    LastBenchmarkProcessor = resolution.Processor; // "auto" names its processor once it has measured
    return resolution;
}

TProcessorTiming TMainForm::ChooseProcessor() {
    return FastestProcessor(TimeEachProcessor(CallingThreadProcessors(), ProcessorProbe));
}

void TMainForm::OrderReport() {
    if (ReportRichEdit.Lines().size() > 1)
        ReportRichEdit.OrderByLastColumn();
}

void TMainForm::BenchmarkButtonClick() {
    BenchmarkButton.Caption = "Running";
    const TRestoreOnExit<std::string> restorer(BenchmarkButton.Caption, "Benchmark");
    const TProcessorResolution placement = BenchmarkPlacement();
    const bool relative = StartMethod(placement);
    // Asked only once the current item's name has been read: with no item selected the status line stays.
    BenchmarkCurrentCandidate(placement, [this](std::optional<unsigned> processor) {
        const auto index = static_cast<std::size_t>(FunctionSelectionRadioGroup.ItemIndex());
        return "Benchmark: " + FunctionSelectionRadioGroup.Items()[index] + ProcessorText(processor);
    });
    OrderReport();
    RunToRunSpreadAnalysis();
    AlignmentSpreadAnalysis();
    if (relative)
        StatusBar1.SimpleText += RelativeSummary();
}

int TMainForm::BenchmarkAllCopies(const TProcessorResolution& placement, std::vector<std::string>& unsteady,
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
        const TCopyMeasurement measurement =
            BenchmarkCurrentCandidate(placement, [&](std::optional<unsigned> processor) {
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
    const TProcessorResolution placement = BenchmarkPlacement();
    const bool relative = StartMethod(placement);
    std::vector<std::string> unsteady;
    std::set<unsigned> used;
    const int count = static_cast<int>(FunctionSelectionRadioGroup.Items().size());
    if (const int done = BenchmarkAllCopies(placement, unsteady, used); done < count) {
        ShowStopped("Benchmark All", done, count); // and no log block of a part of the copies
        return;
    }
    StatusBar1.SimpleText = "Benchmark All Completed" + ProcessorsText(used) + UnsteadySummary(unsteady) +
                            (relative ? RelativeSummary() : std::string());
    if (!Sender)
        return;
    AppendRunBlock(TLogKind::Benchmark, BenchmarkFileName);
}

void TMainForm::BenchTestButtonClick() {
    BenchTestButton.Caption = "Running";
    const TRestoreOnExit<std::string> restorer(BenchTestButton.Caption, "Bench Test");
    toolkit_.Repaint();
    // One reading of the setting for all three runs; "auto" still chooses before every measurement.
    const TProcessorResolution placement = BenchmarkPlacement();
    const bool relative = StartMethod(placement);
    std::vector<std::string> unsteady;
    std::set<unsigned> used;
    const int count = static_cast<int>(FunctionSelectionRadioGroup.Items().size());
    for (int run = 0; run < kBenchTestRuns; ++run)
        if (const int done = BenchmarkAllCopies(placement, unsteady, used); done < count) {
            ShowStopped("Bench Test", run * count + done, kBenchTestRuns * count);
            return;
        }
    StatusBar1.SimpleText = "Bench Test Completed" + ProcessorsText(used) + UnsteadySummary(unsteady) +
                            (relative ? RelativeSummary() : std::string());
}

} // namespace glyphtrace
