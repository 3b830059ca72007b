#include "BenchmarkProgress.h"
#include "BrokenCandidates.h"
#include "BrokenScalarCandidates.h"
#include "CallRecorder.h"
#include "FaultGuard.h"
#include "FileSizeLimit.h"
#include "FormFixture.h"
#include "GlyphtraceRefUnit.h"
#include "HarnessState.h"
#include "RandomBelow.h"
#include "ReportRows.h"
#include "ScriptedCounter.h"
#include "TextFiles.h"
#include "X87Control.h"

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

using namespace glyphtrace;

namespace {

// A fast real copy: a whole benchmark of it takes about a second.
constexpr const char* kFastCopy = "Glyphtrace_QRV_SSE2_7_a";

// Replays the random generator, so that a test can tell how many numbers were drawn. The unsigned
// arithmetic wraps at 32 bits as the generator needs: from state 0, one draw gives 1 and two give
// 134775814.
std::uint32_t Advanced(std::uint32_t state, std::uint64_t draws) {
    for (std::uint64_t draw = 0; draw < draws; ++draw)
        state = state * 134775813u + 1u;
    return state;
}

// The three scores of a benchmark row, or none when the row is no benchmark row of `name` with `digit`.
std::optional<std::array<long long, 3>> Scores(const std::string& row, const std::string& name, char digit) {
    std::smatch match;
    // The whole row must match, so a Failed row or a validation row gives no scores. The name is
    // compared as plain text outside the pattern, and only after a match, when the groups are
    // filled.
    if (!std::regex_match(row, match, std::regex(R"(([^\t]*)\t([0-9A-F])\t(\d+)\t(\d+)\t(\d+))")) || match[1] != name ||
        match[2] != std::string(1, digit))
        return std::nullopt;
    return std::array<long long, 3>{std::stoll(match[3]), std::stoll(match[4]), std::stoll(match[5])};
}

class BenchmarkCommandsTest : public FormFixture {
protected:
    // Registers only these candidates, named so that the start-up ordering keeps them in this order.
    static void RegisterOnly(std::initializer_list<TGlyphtraceFunction> candidates) {
        // Empties the list first. Each candidate then gets its own number and the letter a, so no
        // two of them count as copies of one candidate in the alignment analysis.
        KeepFirstEntries(0);
        int number = 1;
        for (const TGlyphtraceFunction candidate : candidates)
            RegisterFunction("Glyphtrace_ZZZ_Pas_" + std::to_string(number++) + "_a", candidate);
    }
    static std::string Digit(TGlyphtraceFunction candidate) {
        return std::string(1, AlignmentDigit(reinterpret_cast<const void*>(candidate)));
    }
    // The word Failed stands in place of the digit. The 9999 in the last column, by which the rows
    // are ordered, puts failed rows behind scores below it.
    static std::string FailedRow(const std::string& name) { return name + "\tFailed\t9999\t9999\t9999"; }
};

TEST_F(BenchmarkCommandsTest, BenchmarkAppendsTheRowOfTheCurrentCopyAndKeepsItsLastResults) {
    auto form = StartForm();
    const auto& items = form->FunctionSelectionRadioGroup.Items();
    const int index = static_cast<int>(std::find(items.begin(), items.end(), kFastCopy) - items.begin());
    form->FunctionSelectionRadioGroup.SetItemIndex(index);
    std::vector<std::string> captionsAtRepaint;
    toolkit.OnRepaint = [&] { captionsAtRepaint.push_back(form->BenchmarkButton.Caption); };
    // Read after start-up, which draws numbers of its own for the workloads.
    const std::uint32_t stateBefore = RandomState();

    // HandleEvent adds the last of the three repaints expected below, after the handler has put
    // the caption back.
    form->HandleEvent([&] { form->BenchmarkButtonClick(); });

    ASSERT_EQ(form->ReportRichEdit.Lines().size(), 1u);
    const auto scores = Scores(form->ReportRichEdit.Lines()[0], kFastCopy,
                               AlignmentDigit(reinterpret_cast<const void*>(CurrentFunction)));
    ASSERT_TRUE(scores) << form->ReportRichEdit.Lines()[0];
    EXPECT_GT((*scores)[0], 0);
    EXPECT_GT((*scores)[1], 0);
    EXPECT_EQ((*scores)[2], (*scores)[0] + (*scores)[1]);
    // Repaints before and after the measurement, both while the caption says so; then the event's own.
    EXPECT_EQ(captionsAtRepaint, (std::vector<std::string>{"Running", "Running", "Benchmark"}));
    EXPECT_EQ(form->BenchmarkButton.Caption, "Benchmark");
    EXPECT_TRUE(toolkit.Errors.empty());

    // Every draw happened inside the timed blocks; ResultEdit holds SubBench2's last result.
    const std::uint64_t draws = std::uint64_t{BenchRuns} * SubBench2Loops * SubBench2Groups;
    EXPECT_EQ(RandomState(), Advanced(stateBefore, draws));
    // Scales the last state to a start from 0 to 174: state 0x80000000 gives 87. The 64-bit factor
    // keeps the product from wrapping before the shift.
    const auto lastStart = static_cast<std::int32_t>((175ull * Advanced(stateBefore, draws)) >> 32);
    EXPECT_EQ(form->ResultEdit.Text, std::to_string(GlyphtraceRef('F', form->SubBench2Strings[175].Data(), lastStart)));
}

TEST_F(BenchmarkCommandsTest, ACandidateThatFaultsGetsTheFailedRowAndNoDialog) {
    RegisterOnly({&Broken_FaultsOnEmptyString, &Broken_FaultsAlways, &Broken_IllegalInstruction});
    auto form = StartForm();
    // Dialogs are switched on, so the empty list of message boxes below shows that a benchmark
    // does not open one even then.
    form->ShowErrorDialogCheckBox.Checked = true;
    for (int i = 0; i < 3; ++i) {
        form->FunctionSelectionRadioGroup.SetItemIndex(i);
        form->HandleEvent([&] { form->BenchmarkButtonClick(); });
    }
    EXPECT_EQ(form->ReportRichEdit.Lines(),
              (std::vector<std::string>{FailedRow("Glyphtrace_ZZZ_Pas_1_a"), FailedRow("Glyphtrace_ZZZ_Pas_2_a"),
                                        FailedRow("Glyphtrace_ZZZ_Pas_3_a")}));
    EXPECT_TRUE(toolkit.MessageBoxes.empty());
    EXPECT_TRUE(toolkit.Errors.empty());
    // The field is filled only when a measurement succeeds; none of the three did.
    EXPECT_EQ(form->ResultEdit.Text, "");
}

TEST_F(BenchmarkCommandsTest, ATimingErrorGivesTheFailedRow) {
    RegisterOnly({&Broken_AlwaysOne});
    // Declared before the form, which keeps using it: the readings set later reach the form, and
    // the counter is destroyed after it.
    ScriptedCounter counter;
    auto form = std::make_unique<TMainForm>(toolkit, std::vector<std::string>{}, counter);
    // A form built directly has to be created by hand. This reads the frequency, so the counter
    // must not fail yet.
    form->FormCreate();
    EXPECT_EQ(form->CounterFrequency, 1000);
    counter.FailingRead = 0; // "QueryPerformanceCounter failed"
    form->BenchmarkButtonClick();
    // The failure has to be lifted, or the second press would stop at the same read and not reach
    // the readings that run backwards.
    counter.FailingRead.reset();
    counter.Readings = {100, 50}; // "Tick counter wrapped around", after one run of the block
    form->BenchmarkButtonClick();
    EXPECT_EQ(form->ReportRichEdit.Lines(),
              (std::vector<std::string>{FailedRow("Glyphtrace_ZZZ_Pas_1_a"), FailedRow("Glyphtrace_ZZZ_Pas_1_a")}));
    EXPECT_EQ(form->BenchmarkButton.Caption, "Benchmark");
}

TEST_F(BenchmarkCommandsTest, StartUpBuildsTheWorkloadsFirstAndStopsWhenTheFrequencyCannotBeRead) {
    const std::uint32_t stateBefore = RandomState();
    auto form = StartForm();
    // The later assertions on sizes belong to the same start-up: 75 table entries and 176 strings
    // take 44 draws together.
    EXPECT_EQ(RandomState(), Advanced(stateBefore, 44)); // the workloads' draws and no others
    EXPECT_EQ(form->SubBench1Table.size(), 75u);
    EXPECT_EQ(form->SubBench2Strings.size(), 176u);
    EXPECT_EQ(form->CounterFrequency, 1000000000);
    EXPECT_EQ(form->BenchTimings.size(), 10u);

    ScriptedCounter counter;
    counter.Frequency.reset();
    TMainForm failing(toolkit, {}, counter);
    // Through HandleEvent the exception ends up in the toolkit's errors, and the half-created form
    // can still be examined.
    failing.HandleEvent([&] { failing.FormCreate(); });
    EXPECT_EQ(toolkit.Errors, std::vector<std::string>{"QueryPerformanceFrequency failed"});
    EXPECT_FALSE(failing.TestSets.empty()); // built before the frequency is read
    // The timings and the item list are filled after the frequency, so both are still empty.
    EXPECT_TRUE(failing.BenchTimings.empty());
    EXPECT_TRUE(failing.FunctionSelectionRadioGroup.Items().empty());
}

TEST_F(BenchmarkCommandsTest, BenchmarkAllGivesEveryCopyItsRowAndTimesTheCopyAfterTheBrokenOnesRight) {
    RecordedTarget = &Glyphtrace_QRV_SSE2_7_a; // a fast real copy behind the recorder
    RegisterOnly({&Broken_ClobbersPreservedRegisters, &Broken_FaultsOnEmptyString, &Broken_LeavesX87StackFull,
                  &Broken_LeavesDirectionFlagSet, &Broken_IllegalInstruction, &Broken_ChangesMxcsr,
                  &Broken_FaultsAlways, &RecordingCandidate});
    auto form = StartForm();
    form->ReportRichEdit.AppendRow(ReportRowOfText("earlier\t5\t1\t1\t2", "."));
    std::ostringstream progress;
    form->ProgressLog = &progress;
    std::vector<std::string> statusAtRepaint;
    std::vector<int> progressDoneAtRepaint;
    toolkit.OnRepaint = [&] {
        statusAtRepaint.push_back(form->StatusBar1.SimpleText);
        progressDoneAtRepaint.push_back(form->StatusBar1.ProgressTotal == 8 ? form->StatusBar1.ProgressDone : -1);
    };
    CallCount = 0;

    form->HandleEvent([&] { form->BenchmarkAllButtonClick(&form->BenchmarkAllButton); });
    ASSERT_TRUE(toolkit.Errors.empty()) << toolkit.Errors[0];

    // The harness's own state survived every candidate, and the last one was called exactly as often as it must be.
    const THarnessState state = CurrentHarnessState();
    EXPECT_FALSE(state.DirectionFlag());
    EXPECT_EQ(state.MxcsrControl(), ProcessMxcsr());
    EXPECT_EQ(state.X87ControlWord(), kProcessX87ControlWord);
    EXPECT_EQ(state.X87TagWord(), 0xFFFF);
    EXPECT_EQ(CallCount, static_cast<std::uint64_t>(BenchRuns * (kSubBench1CallsPerRun + kSubBench2CallsPerRun)));

    const auto& rows = form->ReportRichEdit.Lines();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], "earlier\t5\t1\t1\t2");
    const std::set<int> faulting{2, 5, 7};
    for (int number = 1; number <= 8; ++number) {
        const std::string name = "Glyphtrace_ZZZ_Pas_" + std::to_string(number) + "_a";
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.starts_with(name + "\t"); });
        ASSERT_NE(row, rows.end()) << name;
        if (faulting.count(number)) {
            EXPECT_EQ(*row, FailedRow(name));
            EXPECT_GE(row - rows.begin(), 6) << "failed rows sort last";
        } else {
            const auto candidate = FunctionEntries[static_cast<std::size_t>(number - 1)].Address;
            const auto scores = Scores(*row, name, Digit(candidate)[0]);
            ASSERT_TRUE(scores) << *row;
            EXPECT_EQ((*scores)[2], (*scores)[0] + (*scores)[1]) << *row;
        }
    }
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
        return std::stod(std::string(RowLastColumn(a))) < std::stod(std::string(RowLastColumn(b)));
    }));
    EXPECT_EQ(form->ReportRichEdit.SelStart(), 0u);
    EXPECT_EQ(form->ReportRichEdit.ScrollToCaretRequests(), 8);
    EXPECT_EQ(form->FunctionSelectionRadioGroup.ItemIndex(), 7);
    EXPECT_EQ(CurrentFunction, &RecordingCandidate);
    EXPECT_EQ(form->BenchmarkAllButton.Caption, "Benchmark All");

    // Progress: the copy in hand and its count before it is measured, one line per copy once it is.
    for (int number = 1; number <= 8; ++number) {
        const std::string status =
            "Benchmark All: " + std::to_string(number) + " of 8, Glyphtrace_ZZZ_Pas_" + std::to_string(number) + "_a";
        const auto shown = std::find_if(statusAtRepaint.begin(), statusAtRepaint.end(),
                                        [&](const std::string& s) { return s.starts_with(status); });
        ASSERT_NE(shown, statusAtRepaint.end()) << status;
        // The bar counts as the status line does: "3 of 8" shows as 3 / 8.
        EXPECT_EQ(progressDoneAtRepaint[static_cast<std::size_t>(shown - statusAtRepaint.begin())], number);
        EXPECT_EQ(number > 1, shown->ends_with(" left")) << *shown;
    }
    std::vector<std::string> lines;
    std::istringstream written(progress.str());
    for (std::string line; std::getline(written, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 8u);
    for (int number = 1; number <= 8; ++number) {
        const std::string& line = lines[static_cast<std::size_t>(number - 1)];
        EXPECT_TRUE(
            line.starts_with(std::to_string(number) + " of 8: Glyphtrace_ZZZ_Pas_" + std::to_string(number) + "_a\t"))
            << line;
        EXPECT_EQ(number < 8, line.ends_with(" left")) << line;
    }
    // Real copies on a busy machine may come out unsteady; the summary then says which.
    EXPECT_TRUE(std::regex_match(form->StatusBar1.SimpleText,
                                 std::regex(R"(Benchmark All Completed(, \d+ cop(y|ies) unsteady: .*)?)")))
        << form->StatusBar1.SimpleText;
    EXPECT_EQ(form->StatusBar1.ProgressTotal, 0);

    const auto log = ReadTextLines(form->BenchmarkFileName);
    ASSERT_EQ(log.size(), rows.size() + 3);
    EXPECT_TRUE(std::regex_match(log[0], std::regex(R"(\[.+ .+\] Running "app_tests" benchmark version \d+\.\d+\.\d+)"
                                                    R"( with compiler settings: ".*"\.)")))
        << log[0];
    EXPECT_TRUE(std::regex_match(log[1], std::regex(R"(OS: ".*"\. CPU :".* / .*"\.)"))) << log[1];
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end() - 1), rows);
    EXPECT_EQ(log.back(), "");
}

TEST_F(BenchmarkCommandsTest, WithAnEmptyListBenchmarkFailsWithoutNameAndBenchmarkAllOnlyLogsTheView) {
    KeepFirstEntries(0);
    auto form = StartForm();
    form->BenchmarkButtonClick();
    // With no item selected the name is empty, so the row starts with a tab.
    EXPECT_EQ(form->ReportRichEdit.Lines(), std::vector<std::string>{FailedRow("")});
    std::vector<std::string> captionsAtRepaint;
    toolkit.OnRepaint = [&] { captionsAtRepaint.push_back(form->BenchmarkAllButton.Caption); };
    form->HandleEvent([&] { form->BenchmarkAllButtonClick(&form->BenchmarkAllButton); });
    // There is no copy to measure, so the command repaints once and the event once more.
    EXPECT_EQ(captionsAtRepaint, (std::vector<std::string>{"Running", "Benchmark All"}));
    const auto log = ReadTextLines(form->BenchmarkFileName);
    // Two heading lines, the one failed row already in the view, and the empty line.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_NE(log[0].find(" benchmark version "), std::string::npos);
    EXPECT_EQ(log[2], FailedRow(""));
    EXPECT_EQ(log[3], "");
}

TEST_F(BenchmarkCommandsTest, WithoutSenderNoLogAndEachRunAsACommandAppendsTheWholeView) {
    // A candidate that always faults needs no real timing and gives the same row each time, so the
    // log can be compared exactly.
    RegisterOnly({&Broken_FaultsAlways});
    auto form = StartForm();
    // A null sender means that other code made the call: the row is added but no log is written.
    form->BenchmarkAllButtonClick(nullptr);
    EXPECT_FALSE(FileExists(form->BenchmarkFileName));
    form->BenchmarkAllButtonClick(&form->BenchmarkAllButton);
    form->BenchmarkAllButtonClick(&form->BenchmarkAllButton);
    const std::string row = FailedRow("Glyphtrace_ZZZ_Pas_1_a");
    const auto log = ReadTextLines(form->BenchmarkFileName);
    // The view grows by a row with each run. The second run logs two rows in 5 lines, the third
    // logs three in 6, because the log is appended to and each block holds the whole view.
    ASSERT_EQ(log.size(), 5u + 6u);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.begin() + 5), (std::vector<std::string>{row, row, ""}));
    EXPECT_NE(log[5].find(" benchmark version "), std::string::npos);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 7, log.end()), (std::vector<std::string>{row, row, row, ""}));
}

TEST_F(BenchmarkCommandsTest, ALogThatCannotBeWrittenIsReportedAndTheEarlierLogStays) {
    RegisterOnly({&Broken_FaultsAlways});
    auto form = StartForm();
    form->BenchmarkAllButtonClick(&form->BenchmarkAllButton);
    const std::string earlier = work.Read(form->BenchmarkFileName);
    {
        // The limit is the present size of the log, so nothing can be added to it. It ends with
        // this inner block, before the file is read again.
        FileSizeLimit limit(earlier.size());
        form->HandleEvent([&] { form->BenchmarkAllButtonClick(&form->BenchmarkAllButton); });
    }
    ASSERT_EQ(toolkit.Errors.size(), 1u);
    EXPECT_NE(toolkit.Errors[0].find("Cannot write file"), std::string::npos) << toolkit.Errors[0];
    EXPECT_EQ(work.Read(form->BenchmarkFileName), earlier);
    // The second row was measured before the log failed, and it stays in the view.
    EXPECT_EQ(form->ReportRichEdit.Lines().size(), 2u);
    EXPECT_EQ(form->BenchmarkAllButton.Caption, "Benchmark All");
}

TEST_F(BenchmarkCommandsTest, AnErrorOutsideTheMeasurementEndsTheRunWithTheCaptionRestoredAndNoLog) {
    RegisterOnly({&Broken_FaultsAlways, &Broken_FaultsAlways});
    auto form = StartForm();
    // The form still lists two items while the list has one entry left. The first copy is
    // measured, and the failure at the second is not turned into a Failed row, because it happens
    // outside the measurement.
    KeepFirstEntries(1); // selecting item 1 now fails in the selection handler
    form->HandleEvent([&] { form->BenchmarkAllButtonClick(&form->BenchmarkAllButton); });
    EXPECT_EQ(toolkit.Errors.size(), 1u);
    EXPECT_EQ(form->ReportRichEdit.Lines().size(), 1u);
    EXPECT_EQ(form->BenchmarkAllButton.Caption, "Benchmark All");
    EXPECT_EQ(form->StatusBar1.ProgressTotal, 0);
    EXPECT_FALSE(FileExists(form->BenchmarkFileName));
}

// Bench scores in milliseconds from a counter of 1000 ticks a second: SubBench1 takes `bench` ticks, SubBench2 none.
std::vector<std::int64_t> ReadingsForBenches(const std::vector<std::int64_t>& benches) {
    std::vector<std::int64_t> readings;
    for (const std::int64_t bench : benches)
        for (const std::int64_t ticks : {bench, std::int64_t{0}}) {
            const auto block = ScriptedCounter::ReadingsFor(std::vector<std::int64_t>(BenchRuns, ticks));
            readings.insert(readings.end(), block.begin(), block.end());
        }
    return readings;
}

TEST_F(BenchmarkCommandsTest, BenchTestRunsBenchmarkAllThriceWithoutALogAndTheAnalysesSeeEveryRow) {
    KeepFirstEntries(0);
    // Registered by hand because RegisterOnly would give the copies different numbers, and the
    // alignment analysis pairs only copies with the same one. Both are one function, so they share
    // a digit.
    RegisterFunction("Glyphtrace_ZZZ_Pas_1_a", &Broken_AlwaysOne);
    RegisterFunction("Glyphtrace_ZZZ_Pas_1_b", &Broken_AlwaysOne);
    ScriptedCounter counter;
    // Per run, copy a then copy b: a gives 100, 103, 100 and b always 110.
    counter.Readings = ReadingsForBenches({100, 110, 103, 110, 100, 110});
    auto form = std::make_unique<TMainForm>(toolkit, std::vector<std::string>{}, counter);
    form->FormCreate();
    std::set<std::string> captionsAtRepaint;
    // A set, because how often each caption is repainted does not matter here, only that no other
    // one appears.
    toolkit.OnRepaint = [&] { captionsAtRepaint.insert(form->BenchTestButton.Caption); };

    form->HandleEvent([&] { form->BenchTestButtonClick(); });

    EXPECT_TRUE(toolkit.Errors.empty());
    EXPECT_EQ(captionsAtRepaint, (std::set<std::string>{"Running", "Bench Test"}));
    EXPECT_EQ(form->BenchTestButton.Caption, "Bench Test");
    EXPECT_FALSE(FileExists(form->BenchmarkFileName));
    const std::string a = "Glyphtrace_ZZZ_Pas_1_a", b = "Glyphtrace_ZZZ_Pas_1_b";
    const std::string digit = Digit(&Broken_AlwaysOne);
    // SubBench2 scores 0, so the first score and the sum are equal.
    const auto row = [&](const std::string& name, const char* bench) {
        return name + "\t" + digit + "\t" + bench + "\t0\t" + bench;
    };
    // The rows of three runs stand together in order of score, not in the order a, b, a, b in
    // which they were measured.
    EXPECT_EQ(form->ReportRichEdit.Lines(), (std::vector<std::string>{row(a, "100"), row(a, "100"), row(a, "103"),
                                                                      row(b, "110"), row(b, "110"), row(b, "110")}));
    // Run to run: 100 against 103 of copy a, 2.955 %; alignment: a's 100 against b's 110, 9.52 %.
    EXPECT_EQ(form->MaxSpreadBenchPercentageEdit.Text, "3.0");
    EXPECT_EQ(form->MaxSpreadBenchPercentageEdit.Color, clYellow);
    EXPECT_EQ(form->FunctionNameEdit.Text, a);
    EXPECT_EQ(form->SpreadBench1Edit.Text + " " + form->SpreadBench2Edit.Text, "100 103");
    EXPECT_EQ(form->AlignMaxSpreadBenchPercentageEdit.Text, "9.5");
    EXPECT_EQ(form->AlignFunctionName1Edit.Text + " " + form->AlignFunctionName2Edit.Text, a + " " + b);
    EXPECT_EQ(form->AlignSpreadBench1Edit.Text + " " + form->AlignSpreadBench2Edit.Text, "100 110");
}

TEST_F(BenchmarkCommandsTest, BenchmarkOrdersThenAnalysesAndARepeatedCopyShowsItsSpread) {
    RegisterOnly({&Broken_AlwaysOne});
    ScriptedCounter counter;
    // The slower score comes first, so the order of rows has to change after the second press.
    counter.Readings = ReadingsForBenches({200, 100});
    auto form = std::make_unique<TMainForm>(toolkit, std::vector<std::string>{}, counter);
    form->FormCreate();
    form->BenchmarkButtonClick();
    EXPECT_TRUE(form->MaxSpreadBenchPercentageEdit.Text.empty()) << "one row: the fields stay as they were";
    form->BenchmarkButtonClick();
    const std::string name = "Glyphtrace_ZZZ_Pas_1_a";
    ASSERT_EQ(form->ReportRichEdit.Lines().size(), 2u);
    EXPECT_EQ(RowLastColumn(form->ReportRichEdit.Lines()[0]), "100") << "ordered before the analyses ran";
    EXPECT_EQ(form->SpreadBench1Edit.Text + " " + form->SpreadBench2Edit.Text, "100 200");
    // The difference of 100 is compared with the mean of 150, which gives 66.7 %.
    EXPECT_EQ(form->MaxSpreadBenchPercentageEdit.Text, "66.7");
    EXPECT_EQ(form->MaxSpreadBenchPercentageEdit.Color, clRed);
    EXPECT_EQ(form->FunctionNameEdit.Text, name);
    EXPECT_EQ(form->AlignMaxSpreadBenchPercentageEdit.Text, "66.7") << "two rows of one copy count as a pair too";
}

TEST(BenchmarkProgress, TimeLeftFromTheCopiesDoneSoFar) {
    const struct {
        double Elapsed;
        int Done;
        int Total;
        // The average time per finished copy times the copies still to do: 100 s for 2 of 5 leaves
        // 3 times 50 s. Seconds are rounded before they are split into units, so 59.6 gives "1 min
        // 0 s" and not "60 s". With nothing done or nothing left the text is empty.
        const char* Text;
    } cases[] = {{10, 1, 4, "about 30 s left"},
                 {100, 2, 5, "about 2 min 30 s left"},
                 {3000, 1, 3, "about 1 h 40 min left"},
                 {59.6, 1, 2, "about 1 min 0 s left"},
                 {5, 0, 3, ""},
                 {5, 3, 3, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeLeftText(c.Elapsed, c.Done, c.Total), c.Text) << c.Elapsed << " " << c.Done;
    EXPECT_EQ(BenchmarkAllStatusText(1, 124, "n", std::nullopt, ""), "Benchmark All: 1 of 124, n");
    // Processor 0 is a real value and is shown; only an absent one is left out.
    EXPECT_EQ(BenchmarkAllStatusText(1, 124, "n", 0u, "about 5 s left"),
              "Benchmark All: 1 of 124, n, processor 0, about 5 s left");
    // A single measurement is not mentioned; the count appears from the case of three below.
    EXPECT_EQ(BenchmarkAllProgressLine(2, 3, "n\t4\t1\t2\t3", std::nullopt, 1, false, "about 5 s left"),
              "2 of 3: n\t4\t1\t2\t3, about 5 s left");
    EXPECT_EQ(BenchmarkAllProgressLine(3, 3, "n\t4\t1\t2\t3", std::nullopt, 1, true, ""),
              "3 of 3: n\t4\t1\t2\t3 (unsteady)");
    EXPECT_EQ(BenchmarkAllProgressLine(2, 3, "n\t4\t1\t2\t3", 7u, 3, true, "about 5 s left"),
              "2 of 3: n\t4\t1\t2\t3, processor 7, measured 3 times (unsteady), about 5 s left");
    EXPECT_EQ(ProcessorsText({}), "");
    EXPECT_EQ(ProcessorsText({4}), ", processor 4");
    // The numbers are sorted, and the word takes its plural with more than one.
    EXPECT_EQ(ProcessorsText({14, 2, 5}), ", processors 2, 5, 14");
    EXPECT_EQ(UnsteadySummary({}), "");
    EXPECT_EQ(UnsteadySummary({"a"}), ", 1 copy unsteady: a");
    EXPECT_EQ(UnsteadySummary({"a", "b", "c"}), ", 3 copies unsteady: a, b, c");
    // At most three names are listed, but the count still covers all of them.
    EXPECT_EQ(UnsteadySummary({"a", "b", "c", "d"}), ", 4 copies unsteady: a, b, c, ...");
}

// A stop asked for while copy 2 is in hand: the copy ends, the rows stay, the long commands write no
// log block and say how far they came; Bench Test counts the copies of all its runs.
TEST_F(BenchmarkCommandsTest, AStopEndsTheLongCommandsAfterTheCopyInHand) {
    RegisterOnly({&Broken_FaultsAlways, &Broken_FaultsAlways, &Broken_FaultsAlways});
    const struct {
        const char* Name;
        std::function<void(TMainForm&)> Run;
        // Bench Test runs Benchmark All inside, so the stop is triggered by that command's status
        // line while the final message carries its own name. Its total is 3 runs of 3 copies,
        // hence 9.
        std::string InHand; // the status line that the stop is asked for at
        std::string Stopped;
        std::size_t Rows;
    } commands[] = {
        {"Benchmark All", [](TMainForm& form) { form.BenchmarkAllButtonClick(&form.BenchmarkAllButton); },
         "Benchmark All: 2 of 3", "Benchmark All stopped after 2 of 3", 2},
        {"Bench Test", [](TMainForm& form) { form.BenchTestButtonClick(); }, "Benchmark All: 2 of 3",
         "Bench Test stopped after 2 of 9", 2},
        {"Validate All", [](TMainForm& form) { form.ValidateAllButtonClick(); }, "Validate All: 2 of 3",
         "Validate All stopped after 2 of 3", 2},
    };
    for (const auto& command : commands) {
        auto form = StartForm(); // a stop is asked for once per run
        // The same status line can be shown at several repaints; the flag limits the request to
        // one.
        bool asked = false;
        toolkit.OnRepaint = [&] {
            if (!asked && form->StatusBar1.SimpleText.starts_with(command.InHand)) {
                form->RequestStop();
                asked = true;
            }
        };
        command.Run(*form);
        // The callback refers to locals of this pass, while the toolkit outlives them, so it has
        // to be removed before the pass ends.
        toolkit.OnRepaint = nullptr;
        EXPECT_TRUE(asked) << command.Name;
        EXPECT_EQ(form->StatusBar1.SimpleText, command.Stopped) << command.Name;
        EXPECT_EQ(form->ReportRichEdit.Lines().size(), command.Rows) << command.Name;
        EXPECT_EQ(form->StatusBar1.ProgressTotal, 0) << command.Name;
        // All three captions are checked after each command, since Bench Test also goes through
        // the Benchmark All button's handler.
        EXPECT_EQ(form->BenchmarkAllButton.Caption, "Benchmark All");
        EXPECT_EQ(form->BenchTestButton.Caption, "Bench Test");
        EXPECT_EQ(form->ValidateAllButton.Caption, "Validate All");
        EXPECT_FALSE(FileExists(form->BenchmarkFileName)) << command.Name;
        EXPECT_FALSE(FileExists(form->ValidationFileName)) << command.Name;
    }
}

} // namespace
