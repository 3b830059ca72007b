// The Benchmark and Benchmark All commands of the main window.

#include "MainUnit.h"

#include "BenchmarkProgress.h"
#include "FunctionRegistry.h"
#include "LocaleFormats.h"
#include "ProcessorChoice.h"
#include "ProcessorSetting.h"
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

bool TMainForm::BenchmarkCurrentCandidate(std::optional<unsigned> processor) {
    std::string name; // stays empty when no item is selected
    try {
        const int index = FunctionSelectionRadioGroup.ItemIndex();
        name = FunctionSelectionRadioGroup.Items().at(static_cast<std::size_t>(index));
        const char digit = AlignmentDigit(reinterpret_cast<const void*>(CurrentFunction));
        toolkit_.Repaint();
        double subBench1 = 0;
        double subBench2 = 0;
        bool unsteady = false;
        {
            // Only the measurement is pinned: the window and validation keep the thread's own affinity.
            std::optional<TPinnedCallingThread> pinned;
            if (processor)
                pinned.emplace(*processor);
            subBench1 = Benchmark.SubBench1();
            unsteady = IsUnsteady(BenchTimings);
            subBench2 = Benchmark.SubBench2();
            unsteady = IsUnsteady(BenchTimings) || unsteady;
        }
        ReportRichEdit.AppendRow(
            BenchmarkRow(name, digit, subBench1, subBench2, subBench1 + subBench2, UserDecimalSeparator()));
        if (unsteady)
            StatusBar1.SimpleText += UnsteadyStatusMark;
        toolkit_.Repaint();
        return unsteady;
    } catch (const std::exception&) {
        // A fault inside the candidate or a timing error: the message is not shown.
        ReportRichEdit.AppendRow(FailedBenchmarkRow(name));
        return false;
    }
}

std::optional<unsigned> TMainForm::BenchmarkProcessor() {
    const std::vector<unsigned> allowed = CallingThreadProcessors();
    const TProcessorResolution resolution =
        ResolveProcessor(BenchmarkProcessorSetting, allowed, ConfiguredProcessorCount(),
                         [&] { return FastestProcessor(TimeEachProcessor(allowed, ProcessorProbe)); });
    if (!resolution.Problem.empty()) {
        // Said once: a modal box per command would only repeat it, and an unattended run must not wait for one.
        if (ProgressLog)
            *ProgressLog << resolution.Problem << std::endl;
        else if (!processorProblemReported_)
            toolkit_.ReportError(resolution.Problem);
        processorProblemReported_ = true;
    }
    LastBenchmarkProcessor = resolution.Processor;
    return resolution.Processor;
}

void TMainForm::OrderReport() {
    if (ReportRichEdit.Lines().size() > 1)
        ReportRichEdit.OrderByLastColumn(UserDecimalSeparator());
}

void TMainForm::BenchmarkButtonClick() {
    BenchmarkButton.Caption = "Running";
    const TCaptionRestorer restorer(BenchmarkButton, "Benchmark");
    const std::optional<unsigned> processor = BenchmarkProcessor();
    const int index = FunctionSelectionRadioGroup.ItemIndex();
    if (index >= 0)
        StatusBar1.SimpleText = "Benchmark: " + FunctionSelectionRadioGroup.Items()[static_cast<std::size_t>(index)] +
                                ProcessorText(processor);
    BenchmarkCurrentCandidate(processor);
    OrderReport();
    RunToRunSpreadAnalysis();
    AlignmentSpreadAnalysis();
}

void TMainForm::BenchmarkAllCopies(std::optional<unsigned> processor, std::vector<std::string>& unsteady) {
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
        // Shown by the repaint before the measurement; nothing of it runs while the candidate is timed.
        StatusBar1.SimpleText = BenchmarkAllStatusText(k + 1, count, name, processor, timeLeft);
        const bool unsteadyCopy = BenchmarkCurrentCandidate(processor);
        if (unsteadyCopy && std::ranges::find(unsteady, name) == unsteady.end())
            unsteady.push_back(name);
        const std::string row = ReportRichEdit.Lines().back();
        RunToRunSpreadAnalysis();
        AlignmentSpreadAnalysis();
        OrderReport();
        ReportRichEdit.SetSelStart(0);
        ReportRichEdit.ScrollToCaret();
        StatusBar1.ProgressDone = k + 1;
        timeLeft = TimeLeftText(SecondsSince(started), k + 1, count);
        if (ProgressLog)
            *ProgressLog << BenchmarkAllProgressLine(k + 1, count, row, unsteadyCopy, timeLeft) << std::endl;
    }
}

void TMainForm::BenchmarkAllButtonClick(const TButtonState* Sender) {
    const std::optional<unsigned> processor = BenchmarkProcessor();
    std::vector<std::string> unsteady;
    BenchmarkAllCopies(processor, unsteady);
    StatusBar1.SimpleText = "Benchmark All Completed" + ProcessorText(processor) + UnsteadySummary(unsteady);
    if (!Sender)
        return;
    AppendLogBlock(BenchmarkFileName, ResultsBuffer, LogHeaderLines(TLogKind::Benchmark, LogHeaderTexts()),
                   ReportRichEdit.Lines());
}

void TMainForm::BenchTestButtonClick() {
    BenchTestButton.Caption = "Running";
    const TCaptionRestorer restorer(BenchTestButton, "Bench Test");
    toolkit_.Repaint();
    // One choice for all three runs, so that their rows compare measurements on the same processor.
    const std::optional<unsigned> processor = BenchmarkProcessor();
    std::vector<std::string> unsteady;
    for (int run = 0; run < kBenchTestRuns; ++run)
        BenchmarkAllCopies(processor, unsteady);
    StatusBar1.SimpleText = "Bench Test Completed" + ProcessorText(processor) + UnsteadySummary(unsteady);
}

} // namespace glyphtrace
