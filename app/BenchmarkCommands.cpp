// The Benchmark and Benchmark All commands of the main window.

#include "MainUnit.h"

#include "BenchmarkProgress.h"
#include "FunctionRegistry.h"
#include "LocaleFormats.h"
#include "ReportRows.h"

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

void TMainForm::BenchmarkCurrentCandidate() {
    std::string name; // stays empty when no item is selected
    try {
        const int index = FunctionSelectionRadioGroup.ItemIndex();
        name = FunctionSelectionRadioGroup.Items().at(static_cast<std::size_t>(index));
        const char digit = AlignmentDigit(reinterpret_cast<const void*>(CurrentFunction));
        toolkit_.Repaint();
        const double subBench1 = Benchmark.SubBench1();
        const double subBench2 = Benchmark.SubBench2();
        ReportRichEdit.AppendRow(
            BenchmarkRow(name, digit, subBench1, subBench2, subBench1 + subBench2, UserDecimalSeparator()));
        toolkit_.Repaint();
    } catch (const std::exception&) {
        // A fault inside the candidate or a timing error: the message is not shown.
        ReportRichEdit.AppendRow(FailedBenchmarkRow(name));
    }
}

void TMainForm::OrderReport() {
    if (ReportRichEdit.Lines().size() > 1)
        ReportRichEdit.OrderByLastColumn(UserDecimalSeparator());
}

void TMainForm::BenchmarkButtonClick() {
    BenchmarkButton.Caption = "Running";
    const TCaptionRestorer restorer(BenchmarkButton, "Benchmark");
    BenchmarkCurrentCandidate();
    OrderReport();
    RunToRunSpreadAnalysis();
    AlignmentSpreadAnalysis();
}

void TMainForm::BenchmarkAllButtonClick(const TButtonState* Sender) {
    BenchmarkAllButton.Caption = "Running";
    toolkit_.Repaint();
    {
        const TCaptionRestorer restorer(BenchmarkAllButton, "Benchmark All");
        const TProgressHider hider(StatusBar1);
        const int count = static_cast<int>(FunctionSelectionRadioGroup.Items().size());
        StatusBar1.ProgressDone = 0;
        StatusBar1.ProgressTotal = count;
        const auto started = std::chrono::steady_clock::now();
        std::string timeLeft;
        for (int k = 0; k < count; ++k) {
            FunctionSelectionRadioGroup.SetItemIndex(k);
            // Shown by the repaint before the measurement; nothing of it runs while the candidate is timed.
            StatusBar1.SimpleText = BenchmarkAllStatusText(
                k + 1, count, FunctionSelectionRadioGroup.Items()[static_cast<std::size_t>(k)], timeLeft);
            BenchmarkCurrentCandidate();
            const std::string row = ReportRichEdit.Lines().back();
            RunToRunSpreadAnalysis();
            AlignmentSpreadAnalysis();
            OrderReport();
            ReportRichEdit.SetSelStart(0);
            ReportRichEdit.ScrollToCaret();
            StatusBar1.ProgressDone = k + 1;
            timeLeft = TimeLeftText(SecondsSince(started), k + 1, count);
            if (ProgressLog)
                *ProgressLog << BenchmarkAllProgressLine(k + 1, count, row, timeLeft) << std::endl;
        }
        StatusBar1.SimpleText = "Benchmark All Completed";
    }
    if (!Sender)
        return;
    AppendLogBlock(BenchmarkFileName, ResultsBuffer, LogHeaderLines(TLogKind::Benchmark, LogHeaderTexts()),
                   ReportRichEdit.Lines());
}

void TMainForm::BenchTestButtonClick() {
    BenchTestButton.Caption = "Running";
    const TCaptionRestorer restorer(BenchTestButton, "Bench Test");
    toolkit_.Repaint();
    for (int run = 0; run < kBenchTestRuns; ++run)
        BenchmarkAllButtonClick(nullptr);
}

} // namespace glyphtrace
