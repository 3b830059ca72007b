// The time limit of a candidate call: its setting, and every command that calls candidates
// going on past a routine that never returns.

#include "BrokenCandidates.h"
#include "CallTimeLimitSetting.h"
#include "CallWatchdog.h"
#include "FormFixture.h"
#include "LoopingCandidates.h"
#include "ReportRows.h"
#include "TestCallTimeLimit.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <utility>

using namespace glyphtrace;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kRealCopy = "Glyphtrace_QRV_SSE2_7_a";

TEST(CallTimeLimitSetting, UsableValuesAndWhyTheOthersAreNot) {
    // The bounds 0.01 and 86400 are themselves allowed. An empty value counts as not set, so the
    // default holds without a complaint. 1e3 lies within the range but is refused for its
    // notation, as 0,5 is for its comma; a refused value falls back to the default.
    const struct {
        const char* Value;
        std::chrono::nanoseconds Limit;
        bool Refused;
    } cases[] = {
        {"", kDefaultCallTimeLimit, false},
        {"0.3", 300ms, false},
        {"2", 2s, false},
        {"0.01", 10ms, false},
        {"86400", 86400s, false},
        {"abc", kDefaultCallTimeLimit, true},
        {"0", kDefaultCallTimeLimit, true},
        {"-1", kDefaultCallTimeLimit, true},
        {"0.001", kDefaultCallTimeLimit, true},
        {"86401", kDefaultCallTimeLimit, true},
        {"1e3", kDefaultCallTimeLimit, true},
        {"inf", kDefaultCallTimeLimit, true},
        {"nan", kDefaultCallTimeLimit, true},
        {"0,5", kDefaultCallTimeLimit, true},
        {"5s", kDefaultCallTimeLimit, true},
    };
    for (const auto& c : cases) {
        const TCallTimeLimitResolution resolution = ResolveCallTimeLimit(c.Value);
        EXPECT_EQ(resolution.Limit, c.Limit) << c.Value;
        if (c.Refused)
            EXPECT_EQ(resolution.Problem, std::string("Watchdog CallLimitSeconds \"") + c.Value +
                                              "\" is not a number of seconds from 0.01 to 86400; a call is "
                                              "stopped after 30 s");
        else
            EXPECT_EQ(resolution.Problem, "") << c.Value;
    }
}

class CallTimeLimitTest : public FormFixture {
protected:
    void TearDown() override {
        SetCallTimeLimit(kDefaultCallTimeLimit);
        FormFixture::TearDown();
    }
    // Two routines that never return, then `next`, in this order after the start-up ordering.
    static void RegisterLoopersThen(TGlyphtraceFunction next) {
        KeepFirstEntries(0);
        RegisterFunction("Glyphtrace_ZZZ_Pas_1_a", &Broken_NeverReturns);
        RegisterFunction("Glyphtrace_ZZZ_Pas_2_a", &Broken_NeverReturnsWithStateDamaged);
        RegisterFunction("Glyphtrace_ZZZ_Pas_3_a", next);
    }
    static TGlyphtraceFunction RealCopy() {
        const auto real = std::ranges::find(FunctionEntries, std::string(kRealCopy), &TFunctionEntry::Name);
        return real == FunctionEntries.end() ? nullptr : real->Address;
    }
    std::unique_ptr<TMainForm> StartFormWithShortLimit(std::chrono::milliseconds shortLimit = kTestCallTimeLimit) {
        std::ostringstream setting;
        setting << "[Watchdog]\nCallLimitSeconds=" << static_cast<double>(shortLimit.count()) / 1000 << "\n";
        work.Write("config/GlyphtraceBV.Ini", setting.str());
        limit = shortLimit;
        auto form = StartForm();
        EXPECT_EQ(CallTimeLimit(), limit);
        // Each new row, with the time it took since the command started or since the row before.
        toolkit.OnRepaint = [this, form = form.get()] {
            const std::size_t rows = form->ReportRichEdit.Lines().size();
            if (rows > rowTimes.size() + rowsBefore)
                rowTimes.push_back(Clock::now() - std::exchange(lastRowAt, Clock::now()));
        };
        return form;
    }
    void Run(TMainForm& form, const std::function<void()>& command) {
        rowsBefore = form.ReportRichEdit.Lines().size();
        rowTimes.clear();
        lastRowAt = Clock::now();
        form.HandleEvent(command);
        ASSERT_TRUE(toolkit.Errors.empty()) << toolkit.Errors[0];
    }
    // The rows of a never-returning routine each came after it had run for the short limit, and
    // long before the default limit: however busy the machine, it runs for much of that time.
    void ExpectLooperRowsInTime(const std::vector<std::size_t>& looperRows) const {
        for (const std::size_t row : looperRows) {
            ASSERT_LT(row, rowTimes.size());
            EXPECT_GE(rowTimes[row], limit) << "row " << row;
            EXPECT_LT(rowTimes[row], kDefaultCallTimeLimit) << "row " << row;
        }
    }
    static std::string ValidationRow(const char* name, TGlyphtraceFunction candidate, const char* verdict) {
        return std::string(name) + "\t" + AlignmentDigit(reinterpret_cast<const void*>(candidate)) + "\t" + verdict;
    }
    static std::string FailedBenchmarkRow(const std::string& name) { return name + "\tFailed\t9999\t9999\t9999"; }
    // The rows of `name`, in view order.
    static std::vector<std::string> RowsOf(const TMainForm& form, const std::string& name) {
        std::vector<std::string> rows;
        for (const std::string& row : form.ReportRichEdit.Lines())
            if (row.starts_with(name + "\t"))
                rows.push_back(row);
        return rows;
    }
    static bool IsMeasuredRow(const std::string& row) {
        return std::regex_match(row, std::regex(R"([^\t]+\t[0-9A-F]\t\d+\t\d+\t\d+)")) && !row.ends_with("\t9999");
    }

    std::chrono::milliseconds limit = kTestCallTimeLimit;
    std::vector<Clock::duration> rowTimes;
    std::size_t rowsBefore = 0;
    Clock::time_point lastRowAt;
};

TEST_F(CallTimeLimitTest, ValidateAndValidateAllFailARoutineThatNeverReturnsInTimeAndGoOn) {
    const TGlyphtraceFunction realCopy = RealCopy();
    ASSERT_TRUE(realCopy);
    RegisterLoopersThen(realCopy);
    auto form = StartFormWithShortLimit();
    // With the box asked for, a call with a wrong result is repeated to fill it. A call that was
    // cut must not be, for that would cost the limit a second time.
    form->ShowErrorDialogCheckBox.Checked = true;
    // The count is a global that earlier tests may have raised.
    Broken_NeverReturnsCalls = 0;
    Run(*form, [&] { form->ValidateButtonClick(); });
    EXPECT_EQ(Broken_NeverReturnsCalls, 1u) << "the call is not repeated for a box";
    EXPECT_EQ(form->ReportRichEdit.Lines(),
              std::vector<std::string>{ValidationRow("Glyphtrace_ZZZ_Pas_1_a", &Broken_NeverReturns, "Failed")});
    ExpectLooperRowsInTime({0});
    EXPECT_EQ(form->StatusBar1.SimpleText, "Validate Completed");
    EXPECT_EQ(form->ValidateButton.Caption, "Validate");
    EXPECT_TRUE(toolkit.MessageBoxes.empty());

    form->ClearButtonClick();
    Run(*form, [&] { form->ValidateAllButtonClick(); });
    EXPECT_EQ(form->ReportRichEdit.Lines(),
              (std::vector<std::string>{
                  ValidationRow("Glyphtrace_ZZZ_Pas_1_a", &Broken_NeverReturns, "Failed"),
                  ValidationRow("Glyphtrace_ZZZ_Pas_2_a", &Broken_NeverReturnsWithStateDamaged, "Failed"),
                  ValidationRow("Glyphtrace_ZZZ_Pas_3_a", realCopy, "Passed")}));
    // Row 2 is the real copy, which returns on its own, so no time is asked of it.
    ExpectLooperRowsInTime({0, 1});
    // One call from Validate and one from Validate All; the second looper is another routine and
    // is not in this count.
    EXPECT_EQ(Broken_NeverReturnsCalls, 2u);
    EXPECT_EQ(form->StatusBar1.SimpleText, "Validate All Completed");
    EXPECT_TRUE(toolkit.MessageBoxes.empty());
}

TEST_F(CallTimeLimitTest, TheRepeatOfAFailingCallForTheBoxIsCutToo) {
    KeepFirstEntries(0);
    RegisterFunction("Glyphtrace_ZZZ_Pas_1_a", &Broken_WrongThenNeverReturns);
    auto form = StartFormWithShortLimit();
    form->ShowErrorDialogCheckBox.Checked = true;
    Broken_WrongThenNeverReturnsCalls = 0;
    Run(*form, [&] { form->ValidateButtonClick(); });
    EXPECT_EQ(Broken_WrongThenNeverReturnsCalls, 2u) << "the wrong result, then its repeat";
    EXPECT_EQ(form->ReportRichEdit.Lines(), std::vector<std::string>{ValidationRow(
                                                "Glyphtrace_ZZZ_Pas_1_a", &Broken_WrongThenNeverReturns, "Failed")});
    // The row's time covers both calls, and only the repeat runs to the limit.
    ExpectLooperRowsInTime({0});
    EXPECT_TRUE(toolkit.MessageBoxes.empty()) << "the repeat never returned, so there is nothing to show";
}

// The copy after the endless ones is a trivial one, and the limit a second of running: its timed
// runs take 50 to 100 ms of it, more under a sanitizer.
TEST_F(CallTimeLimitTest, BenchmarkBenchmarkAllAndBenchTestGiveTheFailedRowInTimeAndMeasureTheNextCopy) {
    RegisterLoopersThen(&Broken_AlwaysOne);
    auto form = StartFormWithShortLimit(std::chrono::seconds{1});
    Broken_NeverReturnsCalls = 0;
    Run(*form, [&] { form->BenchmarkButtonClick(); });
    EXPECT_EQ(Broken_NeverReturnsCalls, 1u) << "the measurement ends with the first call";
    EXPECT_EQ(form->ReportRichEdit.Lines(), std::vector<std::string>{FailedBenchmarkRow("Glyphtrace_ZZZ_Pas_1_a")});
    ExpectLooperRowsInTime({0});
    EXPECT_EQ(form->BenchmarkButton.Caption, "Benchmark");

    form->ClearButtonClick();
    Run(*form, [&] { form->BenchmarkAllButtonClick(&form->BenchmarkAllButton); });
    ExpectLooperRowsInTime({0, 1});
    for (const char* name : {"Glyphtrace_ZZZ_Pas_1_a", "Glyphtrace_ZZZ_Pas_2_a"})
        EXPECT_EQ(RowsOf(*form, name), std::vector<std::string>{FailedBenchmarkRow(name)});
    const std::vector<std::string> fastRows = RowsOf(*form, "Glyphtrace_ZZZ_Pas_3_a");
    ASSERT_EQ(fastRows.size(), 1u);
    EXPECT_TRUE(IsMeasuredRow(fastRows[0])) << fastRows[0];
    // The rest of the text is left open, because these are real timings and the copy may turn out
    // unsteady.
    EXPECT_TRUE(std::regex_match(form->StatusBar1.SimpleText, std::regex("Benchmark All Completed.*")))
        << form->StatusBar1.SimpleText;

    form->ClearButtonClick();
    Run(*form, [&] { form->BenchTestButtonClick(); });
    // Three passes over three copies give nine rows. Copy 3 comes third in each pass, at 2, 5 and
    // 8, and the other six are the loopers'.
    ExpectLooperRowsInTime({0, 1, 3, 4, 6, 7});
    for (const char* name : {"Glyphtrace_ZZZ_Pas_1_a", "Glyphtrace_ZZZ_Pas_2_a"})
        EXPECT_EQ(RowsOf(*form, name), std::vector<std::string>(3, FailedBenchmarkRow(name)));
    for (const std::string& row : RowsOf(*form, "Glyphtrace_ZZZ_Pas_3_a"))
        EXPECT_TRUE(IsMeasuredRow(row)) << row;
    EXPECT_EQ(RowsOf(*form, "Glyphtrace_ZZZ_Pas_3_a").size(), 3u);
    EXPECT_EQ(form->BenchTestButton.Caption, "Bench Test");
}

TEST_F(CallTimeLimitTest, AnUnusableStoredLimitIsSaidOnceKeepsTheDefaultAndStaysInTheFile) {
    const std::string file = "[Watchdog]\nCallLimitSeconds=soon\n";
    const std::string problem =
        "Watchdog CallLimitSeconds \"soon\" is not a number of seconds from 0.01 to 86400; a call is stopped after "
        "30 s";
    work.Write("config/GlyphtraceBV.Ini", file);
    // Set to something else first, so that the check shows the start itself putting the default
    // back.
    SetCallTimeLimit(1s);
    auto form = StartForm();
    EXPECT_EQ(CallTimeLimit(), kDefaultCallTimeLimit);
    EXPECT_EQ(toolkit.Errors, std::vector<std::string>{problem});
    // A changed selection gives FormClose something to write. The new section is added after the
    // old text, which stays as it was down to the unusable value.
    form->FunctionSelectionRadioGroup.SetItemIndex(2);
    form->FormClose();
    EXPECT_EQ(SettingsText(), file + "[Settings]\nSelectedFunction=2\n") << "read, never written";

    // An unattended run says it on standard error instead of a box that nobody would close.
    EXPECT_EQ(StandardErrorOfUnattendedStart(), problem + "\n");

    // Without the key the default holds, and nothing is said.
    work.Write("config/GlyphtraceBV.Ini", "[Settings]\nSelectedFunction=2\n");
    SetCallTimeLimit(1s);
    // The form is dropped at once; only what its start does to the limit and the messages matters
    // here.
    StartForm();
    EXPECT_EQ(CallTimeLimit(), kDefaultCallTimeLimit);
    EXPECT_TRUE(toolkit.Errors.empty());
}

} // namespace
