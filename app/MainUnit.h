#pragma once
// The main window's state and commands, free of any toolkit.

#include "BenchmarkSession.h"
#include "CommandThread.h"
#include "ControlState.h"
#include "FormToolkit.h"
#include "IntervalTiming.h"
#include "LogBlock.h"
#include "ReferenceCalibration.h"
#include "ReportView.h"
#include "ResultsJson.h"
#include "SettingsFile.h"
#include "SubBenchmarks.h"
#include "TestSets.h"
#include "UnattendedToolkit.h"
#include "ValidationCases.h"
#include "ValidationHost.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

class TValidationWorkers;

inline constexpr const char* kDesignedCaption = "Glyphtrace B & V for Brennlar Version 1.0.4";
inline constexpr const char* SettingsFileName = "GlyphtraceBV.Ini";

// The exit code of an unattended run is the sum of these; 0 when its log (and export) were written.
inline constexpr int kExitLogNotWritten = 1;        // also when the command ended in an error before its log
inline constexpr int kExitExportNotWritten = 2;     // switch J's JSON
inline constexpr int kExitRunNotAddedToResults = 4; // switch L
int UnattendedExitCode(bool logWritten, bool exportWritten, bool addedToResults);

class TMainForm : private TValidationHost, private TBenchmarkHost {
public:
    // commandLine: the program's arguments without the program name; counter: what the benchmarks time with.
    explicit TMainForm(TFormToolkit& toolkit, std::vector<std::string> commandLine = {},
                       TCounter& counter = PerformanceCounter());

    std::string Caption = kDesignedCaption;
    const std::vector<std::string> CommandLine;

    // The result files of this processor, named once at start-up.
    std::string ValidationFileName;
    std::string BenchmarkFileName;
    std::string RelativeBenchmarkFileName;
    std::string ResultsFileName;

    TRadioGroupState FunctionSelectionRadioGroup{"Function Selection"};
    TButtonState ValidateButton{"Validate"};
    TButtonState ValidateAllButton{"Validate All"};
    TButtonState BenchmarkButton{"Benchmark"};
    TButtonState BenchmarkAllButton{"Benchmark All"};
    TButtonState BenchTestButton{"Bench Test"};
    TButtonState AlignCheckButton{"Align Check"};
    TCheckBoxState ShowErrorDialogCheckBox{"ShowErrorDialogCheckBox"};
    // Ticked (or switch L in an unattended run): a Validate All or Benchmark All that writes its log
    // block also adds it to the results library at ResultsLibraryPath ([Results] Database= of the settings;
    // empty: the default database), a file's path or a server's connection URI.
    TCheckBoxState AddToResultsLibraryCheckBox{"Add to results"};
    std::string ResultsLibraryPath;
    TReportViewState ReportRichEdit;
    TStatusBarState StatusBar1;

    TEditState SpreadBench1Edit{"SpreadBench1Edit"};
    TEditState SpreadBench2Edit{"SpreadBench2Edit"};
    TEditState FunctionNameEdit{"FunctionNameEdit"};
    TEditState MaxSpreadBenchPercentageEdit{"MaxSpreadBenchPercentageEdit", true};
    TEditState AlignSpreadBench1Edit{"AlignSpreadBench1Edit", true};
    TEditState AlignSpreadBench2Edit{"AlignSpreadBench2Edit", true};
    TEditState AlignMaxSpreadBenchPercentageEdit{"AlignMaxSpreadBenchPercentageEdit"};
    TEditState AlignFunctionName1Edit{"AlignFunctionName1Edit"};
    TEditState AlignFunctionName2Edit{"AlignFunctionName2Edit"};
    TEditState AlignCheckEdit{"AlignCheckEdit"};
    TEditState ResultEdit{"ResultEdit"};

    std::vector<TSubBench1Entry> SubBench1Table;
    std::vector<TCandidateString> SubBench2Strings;
    std::vector<TTestSet> TestSets;
    TValidationCases Validation{*this, TestSets};
    std::int64_t CounterFrequency = 0;
    std::vector<std::int64_t> BenchTimings;
    TSubBenchmarks Benchmark;
    std::vector<std::string> ResultsBuffer;
    // Where Benchmark All and Validate All write one line per copy; none in an interactive run.
    std::ostream* ProgressLog = nullptr;
    // Why candidate libraries or rows of them were refused at start-up, one message each; written
    // on `StandardError` at the end of start-up and, unless the run is unattended, shown in a box
    // once the window is up.
    std::vector<std::string> LibraryRefusals;
    std::ostream* StandardError = &std::cerr;
    // How many threads Validate All validates copies on; 1 validates them one after the other on
    // the window's thread, as Validate does.
    unsigned ValidationThreads = 1;
    TRelativeBenchmarks RelativeBenchmark{*this, SubBench1Table, SubBench2Strings};
    // Where and how the benchmark commands measure; its settings are read with the others at start-up
    // (switches P and R stand in for "auto" and "relative" for one run).
    TBenchmarkSession BenchmarkSession;
    // The settings file as the program's main block read it before the candidate libraries loaded;
    // none (as in the tests): FormCreate reads it.
    std::optional<TSettingsReading> StartupSettings;
    // Where the reference's calibration is kept; a bare name lives beside the settings file.
    std::string CalibrationFileName = kCalibrationFileName;
    // What the last benchmark command measured with: its method and, with "relative", the reference's
    // scores its ratios were turned into scores with.
    TBenchmarkCommand LastBenchmarkCommand;

    // The create event: the start-up sequence.
    void FormCreate();
    // The close event: stores the selection.
    void FormClose();
    void FunctionSelectionRadioGroupClick();
    void ClearEdits();
    void FillFunctionSelection();
    void ComposeCaption();
    void BuildResultFileNames();

    void LoadSettings(const TSettingsReading& settings);
    void SaveSettings(const std::string& fileName);

    void ValidateButtonClick();
    void ValidateAllButtonClick();
    void BenchmarkButtonClick();
    // Sender null (Bench Test): no log block.
    void BenchmarkAllButtonClick(const TButtonState* Sender);
    // Benchmark All three times without a sender.
    void BenchTestButtonClick();
    void AlignCheckButtonClick();
    // The spread fields from the view's rows; each new widest pair is painted at once.
    void RunToRunSpreadAnalysis();
    void AlignmentSpreadAnalysis();
    void ClearButtonClick();
    void CleanButtonClick();
    void SaveAsSpeedButtonClick();
    void PrintSpeedButtonClick();
    // What heads each printed page, so that a page says what it is: the program and its version, the
    // processor, the date and time of printing.
    std::vector<std::string> PrintoutHeader() const;
    void AboutSpeedButtonClick();
    // The save dialog for JSON or CSV, then the view written in the chosen form.
    void ExportSpeedButtonClick();
    void ChartSpeedButtonClick();
    // The handler of the unattended-run message.
    void UnattendedRunMessage();
    // The handler of the message that shows `LibraryRefusals`.
    void LibraryRefusalsMessage();
    // Measures the reference's quiet scores and stores them for this machine (switch K).
    void CalibrateReference();

    // Runs an event handler; an error that escapes it goes to the default error report.
    void HandleEvent(const std::function<void()>& handler);

    // Runs `handler` as an event on the command thread, as the command of `button` (none for one without
    // a caption), and returns at once; false when a command runs already. Until the toolkit hears
    // CommandEnded the form's state is the command's: the window copies it only in the command's repaints.
    bool StartCommand(const TButtonState* button, std::function<void()> handler);
    bool CommandRunning() const { return running_.load(); }
    // The button of the running command; null when it has none or none runs.
    const TButtonState* RunningCommand() const { return runningButton_.load(); }
    // Any thread: the running command ends after the copy in hand, as after its last.
    void RequestStop() { stopRequested_.store(true); }
    // Asked by RequestStop since the command began, or, in an unattended run, by SIGINT or SIGTERM.
    bool StopRequested() const;
    // Puts back the selection of before the last command, for closing during a run.
    void RestoreSelectionOfBeforeCommand();

private:
    void ShowStatus(const std::string& text) override;
    bool ShowErrorDialogTicked() const override;
    void ShowErrorBox(const std::string& text) override;
    void ShowResult(const std::string& text) override;

    // Measures the current candidate as `command` says and gives it its benchmark row, or its failed row:
    // in place of `previous` (its row of an earlier visit) when there is one, else appended; never raises.
    // The status line shows statusFor(the processor) during each measurement, and says so when the row's
    // runs were unsteady. Returns the measurement (for a failed row: the failed attempt's processor, never
    // unsteady) and the row.
    struct TBenchmarkedCopy {
        TMeasuredCopy Copy;
        TReportRow Row;
    };
    TBenchmarkedCopy BenchmarkCurrentCandidate(const TBenchmarkCommand& command,
                                               const std::function<std::string(std::optional<unsigned>)>& statusFor,
                                               const std::optional<TReportRow>& previous = std::nullopt);
    // Benchmark All's measurements and analyses, adding the copies found unsteady to `unsteady`. With
    // "relative", passes over the list visit each copy at different moments, as long as its visits want
    // another. Returns how many visits were made (with the ten-run method: copies measured) of how many
    // there are, as the progress bar counts them: fewer when a stop was asked for.
    struct TVisitCount {
        int Done = 0;
        int Total = 0;
    };
    TVisitCount BenchmarkAllCopies(const TBenchmarkCommand& command, std::vector<std::string>& unsteady);
    // The start of a benchmark command: with "relative", the reference's scores from the calibration,
    // or measured now, and the status line and the progress log say so.
    TBenchmarkCommand BeginBenchmarkCommand();
    // What the end of a relative command adds to the status line: the rank groups of the first
    // ten rows, and whether the scores rest on a calibration.
    std::string RelativeSummary() const;
    // Orders the report by Bench when it holds more than one row.
    void OrderReport();
    // Shows the window and lets it paint once, with input kept out.
    void PaintWindowOnce();
    // True when the command line runs a command and ends the program.
    bool RunsUnattended() const;
    // RunValidations on the current candidate, here, with its statuses and boxes; a failure is false.
    bool ValidateCurrentCandidate();
    // Takes the next copy's verdict from the workers and shows what validating it here would have
    // shown: Validate All's status of the copy while it is awaited, then its boxes. The process's
    // generator is left where the copy left its own.
    bool ShowValidatedCopy(TValidationWorkers& workers);
    // After an unattended command: when a stop was asked for, says how far it came and ends the program
    // with a failure's code (no JSON of a part of the copies); true then.
    bool EndedByStop();
    // The last start-up step: the refusals go where the run's user will see them.
    void ReportLibraryRefusals();

    // The selected item's name and the current candidate's alignment digit, with the verdict.
    TReportRow ValidationRowOfCurrent(bool passed) const;
    TLogHeaderTexts LogHeaderTexts() const;
    // Where and with what the rows of the view were obtained, read now.
    TExportContext ExportContext() const;
    // The view as JSON, named like the log with the extension .json (switch J).
    void WriteResultsJsonBeside(const std::string& logFileName);
    // Appends the block of a Validate All or Benchmark All to its log and, when asked, adds it to the
    // results library; a run the library cannot take is reported, and the log keeps it.
    void AppendRunBlock(TLogKind kind, const std::string& logFileName);
    // `firstLine`: the log's line the block starts on.
    void AddBlockToResultsLibrary(const std::string& logFileName, const std::vector<std::string>& block, int firstLine);

    // "Validate All stopped after 3 of 124" in the status line.
    void ShowStopped(const char* command, int done, int total);

    // In an unattended run the form speaks through this one, so that nothing waits for a click.
    TUnattendedToolkit unattendedToolkit_;
    TFormToolkit& toolkit_;
    TCounter& counter_;
    // While Validate All runs: the copy in hand and the time left, which its status lines start with.
    std::string validateAllProgress_;
    // A finished run could not be added to the results library (the unattended run's exit code says so).
    bool runNotAddedToResults_ = false;
    std::atomic<bool> running_ = false;
    std::atomic<const TButtonState*> runningButton_ = nullptr;
    std::atomic<bool> stopRequested_ = false;
    int selectionBeforeCommand_ = -1;
    // Last: it waits for the command under way before anything it uses goes.
    TCommandThread commandThread_;
};

} // namespace glyphtrace
