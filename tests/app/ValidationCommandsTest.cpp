#include "BrokenCandidates.h"
#include "FileSizeLimit.h"
#include "FormFixture.h"
#include "ReportRows.h"
#include "TextFiles.h"

#include <regex>

using namespace glyphtrace;

namespace {

class ValidationCommandsTest : public FormFixture {
protected:
    // Builds the expected row from the live entry: name, alignment digit of its address and
    // verdict, parted by tabs. The digit is computed because a function's address can differ
    // between builds. `item` must be a valid index, as it is not checked.
    std::string RowOf(std::size_t item, const char* verdict) const {
        return FunctionEntries[item].Name + "\t" +
               AlignmentDigit(reinterpret_cast<const void*>(FunctionEntries[item].Address)) + "\t" + verdict;
    }
    // Adds a broken candidate under a name that sorts after every real one.
    static void RegisterBroken(const char* name, TGlyphtraceFunction candidate) { RegisterFunction(name, candidate); }
};

TEST_F(ValidationCommandsTest, ValidateAddsOnePassedRowAndLeavesTheSelection) {
    auto form = StartForm();
    // An item other than the first shows that the selected entry is validated and that the
    // selection stays put.
    form->FunctionSelectionRadioGroup.SetItemIndex(3);
    form->HandleEvent([&] { form->ValidateButtonClick(); });
    EXPECT_EQ(form->ReportRichEdit.Lines(), std::vector<std::string>{RowOf(3, "Passed")});
    EXPECT_EQ(form->StatusBar1.SimpleText, "Validate Completed");
    EXPECT_EQ(form->ValidateButton.Caption, "Validate");
    EXPECT_EQ(form->FunctionSelectionRadioGroup.ItemIndex(), 3);
    EXPECT_EQ(CurrentFunction, FunctionEntries[3].Address);
    EXPECT_TRUE(toolkit.MessageBoxes.empty());
    EXPECT_TRUE(toolkit.Errors.empty());
}

TEST_F(ValidationCommandsTest, AWrongResultShowsTheBoxOnlyWhenTicked) {
    // With the list emptied, the broken candidate becomes item 0, which RowOf(0, ...) relies on.
    KeepFirstEntries(0);
    RegisterBroken("Glyphtrace_ZZZ_Pas_1_a", &Broken_AlwaysOne);
    auto form = StartForm();
    form->ValidateButtonClick();
    EXPECT_TRUE(toolkit.MessageBoxes.empty());
    form->ShowErrorDialogCheckBox.Checked = true;
    form->ValidateButtonClick();
    // Two failing runs but one box: the first ran unticked. The assertion also guards the reads of
    // element 0 below.
    ASSERT_EQ(toolkit.MessageBoxes.size(), 1u);
    EXPECT_EQ(toolkit.MessageBoxes[0].first, "Error");
    EXPECT_EQ(toolkit.MessageBoxes[0].second, "Function failed in Validate1 SearchChar: B String: A Offset: 1");
    EXPECT_EQ(form->ReportRichEdit.Lines(), (std::vector<std::string>{RowOf(0, "Failed"), RowOf(0, "Failed")}));
    EXPECT_EQ(form->StatusBar1.SimpleText, "Validate Completed");
}

TEST_F(ValidationCommandsTest, ACandidateFaultingOnEveryCallGetsAFailedRowAndNoBox) {
    KeepFirstEntries(0);
    RegisterBroken("Glyphtrace_ZZZ_Pas_1_a", &Broken_FaultsAlways);
    auto form = StartForm();
    // Ticked on purpose: a fault gives no box even when boxes for wrong results are wanted.
    form->ShowErrorDialogCheckBox.Checked = true;
    form->HandleEvent([&] { form->ValidateButtonClick(); });
    EXPECT_EQ(form->ReportRichEdit.Lines(), std::vector<std::string>{RowOf(0, "Failed")});
    EXPECT_TRUE(toolkit.MessageBoxes.empty());
    EXPECT_TRUE(toolkit.Errors.empty());
    EXPECT_EQ(form->ValidateButton.Caption, "Validate");
}

TEST_F(ValidationCommandsTest, ValidateAllGoesOnPastBrokenCandidatesAndLogsOneBlock) {
    RegisterBroken("Glyphtrace_ZZZ_Pas_1_a", &Broken_FaultsAlways);
    RegisterBroken("Glyphtrace_ZZZ_Pas_2_a", &Broken_MmxWithoutEmms);
    RegisterBroken("Glyphtrace_ZZZ_Pas_3_a", &Broken_AlwaysOne);
    auto form = StartForm();
    form->ReportRichEdit.AppendRow(ReportRowOfText("earlier\t1\t2\t3\t4", "."));
    form->HandleEvent([&] { form->ValidateAllButtonClick(); });
    ASSERT_TRUE(toolkit.Errors.empty()) << toolkit.Errors[0];

    std::vector<std::string> expected{"earlier\t1\t2\t3\t4"};
    for (std::size_t i = 0; i < FunctionEntries.size(); ++i)
        expected.push_back(RowOf(i, FunctionEntries[i].Name.starts_with("Glyphtrace_ZZZ") ? "Failed" : "Passed"));
    EXPECT_EQ(form->ReportRichEdit.Lines(), expected);
    EXPECT_EQ(form->FunctionSelectionRadioGroup.ItemIndex(), static_cast<int>(FunctionEntries.size()) - 1);
    EXPECT_EQ(CurrentFunction, &Broken_AlwaysOne);
    EXPECT_EQ(form->StatusBar1.SimpleText, "Validate All Completed");
    EXPECT_EQ(form->ValidateAllButton.Caption, "Validate All");

    const auto log = ReadTextLines(form->ValidationFileName);
    ASSERT_EQ(log.size(), expected.size() + 3);
    EXPECT_TRUE(std::regex_match(
        log[0],
        std::regex(R"(\[.+ .+\] Running "app_tests" validation version \d+\.\d+\.\d+ with compiler settings: ".*"\.)")))
        << log[0];
    EXPECT_TRUE(std::regex_match(log[1], std::regex(R"(OS: ".*"\. CPU :".* / .*"\.)"))) << log[1];
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end() - 1), expected);
    EXPECT_EQ(log.back(), "");
}

// A candidate that leaves the direction flag set or MXCSR changed fails, and the harness
// after it (string copies, the log header's arithmetic) runs as if it had never been called.
TEST_F(ValidationCommandsTest, ValidateAllSurvivesCandidatesThatLeaveFlagsOrMxcsrChanged) {
    KeepFirstEntries(1);
    const TGlyphtraceFunction correct = FunctionEntries[0].Address;
    RegisterBroken("Glyphtrace_ZZZ_Pas_1_a", &Broken_LeavesDirectionFlagSetAfterRightResult);
    RegisterBroken("Glyphtrace_ZZZ_Pas_2_a", &Broken_UnmasksPrecisionException);
    // The correct function is registered again behind the two broken ones, so state leaking from
    // them would show up as a wrong verdict here.
    RegisterBroken("Glyphtrace_ZZZ_Pas_3_a", correct);
    auto form = StartForm();
    form->HandleEvent([&] { form->ValidateAllButtonClick(); });
    ASSERT_TRUE(toolkit.Errors.empty()) << toolkit.Errors[0];

    ASSERT_EQ(FunctionEntries.size(), 4u);
    std::vector<std::string> expected;
    // The verdict is chosen by address, not name: items 0 and 3 share the correct function and
    // pass, items 1 and 2 fail.
    for (std::size_t i = 0; i < FunctionEntries.size(); ++i)
        expected.push_back(RowOf(i, FunctionEntries[i].Address == correct ? "Passed" : "Failed"));
    EXPECT_EQ(form->ReportRichEdit.Lines(), expected);
    const auto log = ReadTextLines(form->ValidationFileName);
    ASSERT_EQ(log.size(), expected.size() + 3);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end() - 1), expected);
}

TEST_F(ValidationCommandsTest, EachValidateAllAppendsABlockWithTheWholeReport) {
    KeepFirstEntries(2);
    auto form = StartForm();
    form->ValidateAllButtonClick();
    form->ValidateAllButtonClick();
    const auto log = ReadTextLines(form->ValidationFileName);
    // The first block has 2 header lines, 2 rows and an empty line, 5 in all. The second repeats
    // the 2 earlier rows before its own 2, which makes 7.
    ASSERT_EQ(log.size(), 5u + 7u);
    EXPECT_EQ(log[2], RowOf(0, "Passed"));
    EXPECT_EQ(log[4], "");
    // The second block starts at index 5, so its rows start at 7, after its two header lines.
    EXPECT_EQ(
        std::vector<std::string>(log.begin() + 7, log.end() - 1),
        (std::vector<std::string>{RowOf(0, "Passed"), RowOf(1, "Passed"), RowOf(0, "Passed"), RowOf(1, "Passed")}));
    // Reads the raw text, because the split lines no longer show that a line ends in CR LF.
    EXPECT_EQ(work.Read(form->ValidationFileName).substr(0, log[0].size() + 2), log[0] + "\r\n");
}

TEST_F(ValidationCommandsTest, ALogThatCannotBeWrittenIsReportedAndTheEarlierLogStays) {
    KeepFirstEntries(1);
    auto form = StartForm();
    form->ValidateAllButtonClick();
    const std::string earlier = work.Read(form->ValidationFileName);
    {
        // The limit equals the present log's size, so a log with a second block added cannot fit.
        // The inner scope ends the limit object before the checks.
        FileSizeLimit limit(earlier.size());
        form->HandleEvent([&] { form->ValidateAllButtonClick(); });
    }
    ASSERT_EQ(toolkit.Errors.size(), 1u);
    EXPECT_NE(toolkit.Errors[0].find("Cannot write file"), std::string::npos) << toolkit.Errors[0];
    EXPECT_EQ(work.Read(form->ValidationFileName), earlier);
    // Both runs left their row in the report: the second validation finished although its log
    // could not be written.
    EXPECT_EQ(form->ReportRichEdit.Lines().size(), 2u);
}

} // namespace
