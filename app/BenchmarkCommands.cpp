// The Benchmark and Benchmark All commands of the main window.

#include "MainUnit.h"

#include "BenchmarkProgress.h"
#include "FunctionRegistry.h"
#include "LocaleFormats.h"
#include "ReportRows.h"
#include "RunSteadiness.h"
#include "ThreadAffinity.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace glyphtrace {

namespace {

// Puts a button's caption back when the command leaves, by return or by error.
class TCaptionRestorer {
public:
    TCaptionRestorer(TButtonState& button, const char* caption) : button_(button), caption_(caption) {}
    ~TCaptionRestorer() { button_.Caption = caption_; }
    TCaptionRestorer(const TCaptionRestorer&) = delete;
    TCaptionRestorer& operator=(const TCaptionRestorer&) = delete;

private:
    TButtonState& button_;
    const char* caption_;
};

// Hides the status bar's progress when the run leaves, by return or by error.
class TProgressHider {
public:
    explicit TProgressHider(TStatusBarState& statusBar) : statusBar_(statusBar) {}
    ~TProgressHider() { statusBar_.ProgressTotal = 0; }
    TProgressHider(const TProgressHider&) = delete;
    TProgressHider& operator=(const TProgressHider&) = delete;

private:
    TStatusBarState& statusBar_;
};

// Bench Test's runs of Benchmark All: enough repeated rows for the run-to-run spread.
constexpr int kBenchTestRuns = 3;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
            MeasureUntilSteady(placement.Auto && !relative ? MaxCopyAttempts : 1, attempt);
        const TCopyAttempt& kept = measurement.Kept;
        const std::string row =
            BenchmarkRow(name, digit, kept.SubBench1, kept.SubBench2, kept.Bench(), UserDecimalSeparator());
        ReportRichEdit.AppendRow(row);
        if (relative)
            RowUncertainties.emplace_back(row, uncertainty);
        StatusBar1.SimpleText = statusFor(kept.Processor);
        LastBenchmarkProcessor = kept.Processor;
        if (kept.Unsteady)
            StatusBar1.SimpleText += UnsteadyStatusMark;
        toolkit_.Repaint();
        return measurement;
    } catch (const std::exception&) {
        // A fault inside the candidate or a timing error: the message is not shown.
        ReportRichEdit.AppendRow(FailedBenchmarkRow(name));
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
        ReportRichEdit.OrderByLastColumn(UserDecimalSeparator());
}

void TMainForm::BenchmarkButtonClick() {
    BenchmarkButton.Caption = "Running";
    const TCaptionRestorer restorer(BenchmarkButton, "Benchmark");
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

void TMainForm::BenchmarkAllCopies(const TProcessorResolution& placement, std::vector<std::string>& unsteady,
                                   std::set<unsigned>& used) {
    BenchmarkAllButton.Caption = "Running";
    toolkit_.Repaint();
    const TCaptionRestorer restorer(BenchmarkAllButton, "Benchmark All");
    const TProgressHider hider(StatusBar1);
    const int count = static_cast<int>(FunctionSelectionRadioGroup.Items().size());
    StatusBar1.ProgressDone = 0;
    StatusBar1.ProgressTotal = count;
    const auto started = std::chrono::steady_clock::now();
    std::string timeLeft;
    for (int k = 0; k < count; ++k) {
        FunctionSelectionRadioGroup.SetItemIndex(k);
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
        const std::string row = ReportRichEdit.Lines().back();
        RunToRunSpreadAnalysis();
        AlignmentSpreadAnalysis();
        OrderReport();
        ReportRichEdit.SetSelStart(0);
        ReportRichEdit.ScrollToCaret();
        StatusBar1.ProgressDone = k + 1;
        timeLeft = TimeLeftText(SecondsSince(started), k + 1, count);
        if (ProgressLog)
            *ProgressLog << BenchmarkAllProgressLine(k + 1, count, row, measurement.Kept.Processor,
                                                     measurement.Attempts, unsteadyCopy, timeLeft)
                         << std::endl;
    }
}

void TMainForm::BenchmarkAllButtonClick(const TButtonState* Sender) {
    const TProcessorResolution placement = BenchmarkPlacement();
    const bool relative = StartMethod(placement);
    std::vector<std::string> unsteady;
    std::set<unsigned> used;
    BenchmarkAllCopies(placement, unsteady, used);
    StatusBar1.SimpleText = "Benchmark All Completed" + ProcessorsText(used) + UnsteadySummary(unsteady) +
                            (relative ? RelativeSummary() : std::string());
    if (!Sender)
        return;
    AppendLogBlock(BenchmarkFileName, ResultsBuffer, LogHeaderLines(TLogKind::Benchmark, LogHeaderTexts()),
                   ReportRichEdit.Lines());
}

void TMainForm::BenchTestButtonClick() {
    BenchTestButton.Caption = "Running";
    const TCaptionRestorer restorer(BenchTestButton, "Bench Test");
    toolkit_.Repaint();
    // One reading of the setting for all three runs; "auto" still chooses before every measurement.
    const TProcessorResolution placement = BenchmarkPlacement();
    const bool relative = StartMethod(placement);
    std::vector<std::string> unsteady;
    std::set<unsigned> used;
    for (int run = 0; run < kBenchTestRuns; ++run)
        BenchmarkAllCopies(placement, unsteady, used);
    StatusBar1.SimpleText = "Bench Test Completed" + ProcessorsText(used) + UnsteadySummary(unsteady) +
                            (relative ? RelativeSummary() : std::string());
}

} // namespace glyphtrace
