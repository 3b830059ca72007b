#include "BrokenCandidates.h"
#include "FormFixture.h"
#include "ReportRows.h"
#include "UserLocale.h"

#include <algorithm>

using namespace glyphtrace;

namespace {

class AnalysisCommandsTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        form = StartForm();
    }
    void Rows(std::initializer_list<const char*> rows) {
        for (const char* row : rows)
            form->ReportRichEdit.AppendRow(ReportRowOfText(row, "."));
    }
    std::vector<std::string> Texts(std::initializer_list<const TEditState*> edits) const {
        std::vector<std::string> texts;
        for (const TEditState* edit : edits)
            texts.push_back(edit->Text);
        return texts;
    }
    std::vector<std::string> RunToRunTexts() const {
        return Texts({&form->SpreadBench1Edit, &form->SpreadBench2Edit, &form->FunctionNameEdit,
                      &form->MaxSpreadBenchPercentageEdit});
    }
    std::vector<std::string> AlignmentTexts() const {
        return Texts({&form->AlignSpreadBench1Edit, &form->AlignSpreadBench2Edit,
                      &form->AlignMaxSpreadBenchPercentageEdit, &form->AlignFunctionName1Edit,
                      &form->AlignFunctionName2Edit});
    }
    static std::string AlignmentRowOf(std::size_t item) {
        return FunctionEntries[item].Name + "\t" +
               AlignmentDigit(reinterpret_cast<const void*>(FunctionEntries[item].Address));
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(AnalysisCommandsTest, RunToRunShowsTheWidestPairGradedAndPaintsEachNewMaximum) {
    Rows({"A_a\t4\t10\t20\t100", "B_a\t8\t10\t20\t500", "A_a\t4\t11\t21\t103"});
    const int repaints = toolkit.Repaints;
    form->RunToRunSpreadAnalysis();
    EXPECT_EQ(RunToRunTexts(), (std::vector<std::string>{"100", "103", "A_a", "3.0"}));
    EXPECT_EQ(form->MaxSpreadBenchPercentageEdit.Color, clYellow);
    EXPECT_EQ(toolkit.Repaints, repaints + 1);
    EXPECT_EQ(AlignmentTexts(), std::vector<std::string>(5)) << "the alignment fields are not the run-to-run's";

    form->ReportRichEdit.AppendRow(
        ReportRowOfText("A_a\t4\tPassed", ".")); // a validation row of the copy: 0 beside 100
    form->ReportRichEdit.AppendRow(ReportRowOfText("C_a\t4\t1\t1\t100", "."));
    form->ReportRichEdit.AppendRow(ReportRowOfText("C_a\t4\t1\t1\t100", "."));
    form->RunToRunSpreadAnalysis();
    // 100 against 103, then 100 and 103 each against 0 (200 twice: the later replaces), then C's 0.
    EXPECT_EQ(RunToRunTexts(), (std::vector<std::string>{"103", "Passe", "A_a", "200.0"}));
    EXPECT_EQ(form->MaxSpreadBenchPercentageEdit.Color, clRed);
    EXPECT_EQ(toolkit.Repaints, repaints + 1 + 3);

    form->ReportRichEdit.Clear();
    Rows({"X\t1\t1\t1\t100", "X\t1\t1\t1\t100"});
    form->RunToRunSpreadAnalysis();
    EXPECT_EQ(RunToRunTexts(), (std::vector<std::string>{"100", "100", "X", "0.0"}));
    EXPECT_EQ(form->MaxSpreadBenchPercentageEdit.Color, clGreen);
}

TEST_F(AnalysisCommandsTest, FewerThanTwoRowsLeaveTheFieldsAndMoreWithoutAPairEmptyThem) {
    Rows({"A_a\t4\t10\t20\t100", "A_a\t4\t11\t21\t110"});
    form->RunToRunSpreadAnalysis();
    form->AlignmentSpreadAnalysis();
    const auto runToRun = RunToRunTexts();
    const auto alignment = AlignmentTexts();
    for (const auto& rows : std::vector<std::vector<std::string>>{{}, {"A_a\t4\t10\t20\t100"}}) {
        form->ReportRichEdit.Clear();
        for (const auto& row : rows)
            form->ReportRichEdit.AppendRow(ReportRowOfText(row, "."));
        form->RunToRunSpreadAnalysis();
        form->AlignmentSpreadAnalysis();
        EXPECT_EQ(RunToRunTexts(), runToRun);
        EXPECT_EQ(form->MaxSpreadBenchPercentageEdit.Color, clRed);
        EXPECT_EQ(AlignmentTexts(), alignment);
    }
    Rows({"B_a\t4\t10\t20\t100"});
    form->RunToRunSpreadAnalysis();
    EXPECT_EQ(RunToRunTexts(), std::vector<std::string>(4));
    EXPECT_EQ(form->MaxSpreadBenchPercentageEdit.Color, std::nullopt) << "the info-tip background";
    form->AlignmentSpreadAnalysis();
    EXPECT_EQ(AlignmentTexts(), std::vector<std::string>(5));
}

TEST_F(AnalysisCommandsTest, AlignmentShowsBothNamesAndSetsNoColour) {
    // Copies of one candidate differ only in the last letter, so Q_2_a pairs with none of the
    // others. Both a and b are 9.5 % away from c; the pair with a is the one shown, and the single
    // repaint means that the equal spread did not replace it.
    Rows({"Q_1_a\t0\t1\t1\t100", "Q_1_b\t4\t1\t1\t100", "Q_1_c\t8\t1\t1\t110", "Q_2_a\t0\t1\t1\t100"});
    const int repaints = toolkit.Repaints;
    form->AlignmentSpreadAnalysis();
    EXPECT_EQ(AlignmentTexts(), (std::vector<std::string>{"100", "110", "9.5", "Q_1_a", "Q_1_c"}));
    EXPECT_EQ(toolkit.Repaints, repaints + 1) << "the spread of 0 between a and b is not shown";
    for (const TEditState* edit :
         {&form->AlignSpreadBench1Edit, &form->AlignSpreadBench2Edit, &form->AlignMaxSpreadBenchPercentageEdit,
          &form->AlignFunctionName1Edit, &form->AlignFunctionName2Edit})
        EXPECT_EQ(edit->Color, std::nullopt);
    EXPECT_EQ(RunToRunTexts(), std::vector<std::string>(4));
}

TEST_F(AnalysisCommandsTest, CleanLeavesNoPairAndEmptiesTheRunToRunFields) {
    // The Passed row counts as 0 against 150, a spread of 200 %, so the fields are filled and red
    // before Clean runs.
    Rows({"A_a\t4\tPassed", "A_a\t4\t10\t20\t150", "B_a\t8\t10\t20\t150"});
    form->RunToRunSpreadAnalysis();
    ASSERT_EQ(form->MaxSpreadBenchPercentageEdit.Color, clRed);
    form->CleanButtonClick();
    EXPECT_EQ(form->ReportRichEdit.Lines(), (std::vector<std::string>{"A_a\t4\tPassed", "B_a\t8\t10\t20\t150"}));
    // Clean leaves two rows of different names, so the analysis after it finds no pair and empties
    // the fields.
    EXPECT_EQ(RunToRunTexts(), std::vector<std::string>(4));
    EXPECT_EQ(form->MaxSpreadBenchPercentageEdit.Color, std::nullopt);

    // One row left: the fields stay as the previous analysis left them.
    form->ReportRichEdit.Clear();
    Rows({"A_a\t4\t10\t20\t100", "A_a\t4\t10\t20\t103"});
    form->RunToRunSpreadAnalysis();
    form->CleanButtonClick();
    EXPECT_EQ(form->ReportRichEdit.Lines().size(), 1u);
    EXPECT_EQ(RunToRunTexts(), (std::vector<std::string>{"100", "103", "A_a", "3.0"}));
    EXPECT_EQ(form->MaxSpreadBenchPercentageEdit.Color, clYellow);
}

TEST_F(AnalysisCommandsTest, TheUsersDecimalCommaReadsAndWritesTheSpread) {
    if (!GermanLocaleFolder())
        GTEST_SKIP() << "localedef could not build de_DE.UTF-8: " << GermanLocaleFailure();
    // LOCPATH tells the C library where to find the locale that was built, so LC_ALL can name it.
    // Both objects are locals of the test, so they last until its end.
    const TScopedEnvironment path("LOCPATH", *GermanLocaleFolder());
    const TScopedEnvironment all("LC_ALL", "de_DE.UTF-8");
    // 100,5 against 103 is 2.46 %, shown as "2,5". The row of A_b lies closer to both, so the
    // alignment analysis also picks the two A_a rows, and both names come out the same.
    Rows({"A_a\t4\t10\t20\t100,5", "A_a\t4\t11\t21\t103", "A_b\t4\t11\t21\t101,5"});
    form->RunToRunSpreadAnalysis();
    EXPECT_EQ(RunToRunTexts(), (std::vector<std::string>{"100,5", "103", "A_a", "2,5"}));
    EXPECT_EQ(form->MaxSpreadBenchPercentageEdit.Color, clYellow);
    form->AlignmentSpreadAnalysis();
    EXPECT_EQ(AlignmentTexts(), (std::vector<std::string>{"100,5", "103", "2,5", "A_a", "A_a"}));
}

TEST_F(AnalysisCommandsTest, AlignCheckOnAFreshViewAddsOneRowPerItemAndStaysGreen) {
    const int repaints = toolkit.Repaints;
    form->AlignCheckButtonClick();
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < FunctionEntries.size(); ++i)
        expected.push_back(AlignmentRowOf(i));
    EXPECT_EQ(form->ReportRichEdit.Lines(), expected);
    EXPECT_EQ(form->AlignCheckEdit.Text, "");
    EXPECT_EQ(form->AlignCheckEdit.Color, clGreen);
    EXPECT_EQ(toolkit.Repaints, repaints + 1);
    // The check selects each item in turn and does not go back, so the last item and its function
    // remain current.
    EXPECT_EQ(form->FunctionSelectionRadioGroup.ItemIndex(), static_cast<int>(FunctionEntries.size()) - 1);
    EXPECT_EQ(CurrentFunction, FunctionEntries.back().Address);

    // A second run sets every copy beside its repeat, but any four rows of a name in a row are four copies.
    form->AlignCheckButtonClick();
    EXPECT_EQ(form->ReportRichEdit.Lines().size(), 2 * FunctionEntries.size());
    EXPECT_EQ(form->AlignCheckEdit.Text, "");
    EXPECT_EQ(form->AlignCheckEdit.Color, clGreen);
}

TEST_F(AnalysisCommandsTest, AlignCheckNamesTheCandidateOfABenchmarkRowAlreadyInTheView) {
    const auto copy = std::find_if(FunctionEntries.begin() + 1, FunctionEntries.end(),
                                   [](const TFunctionEntry& entry) { return entry.Name.ends_with("_a"); });
    ASSERT_NE(copy, FunctionEntries.end());
    const std::size_t item = static_cast<std::size_t>(copy - FunctionEntries.begin());
    form->ReportRichEdit.AppendRow(ReportRowOfText(AlignmentRowOf(item) + "\t10\t20\t30", "."));
    form->AlignCheckEdit.Text = "left over";
    form->AlignCheckButtonClick();
    EXPECT_EQ(form->AlignCheckEdit.Text, copy->Name.substr(0, copy->Name.size() - 2));
    EXPECT_EQ(form->AlignCheckEdit.Color, clRed);
    EXPECT_EQ(form->ReportRichEdit.Lines().size(), FunctionEntries.size() + 1);
    EXPECT_EQ(form->FunctionSelectionRadioGroup.ItemIndex(), static_cast<int>(FunctionEntries.size()) - 1);
}

TEST_F(AnalysisCommandsTest, AlignCheckFindsTwoCopiesAtOneAddress) {
    KeepFirstEntries(8);
    // Copies a and c are the same function and so share address and digit, while b is another
    // function.
    RegisterFunction("Glyphtrace_ZZZ_Pas_1_a", &Broken_AlwaysOne);
    RegisterFunction("Glyphtrace_ZZZ_Pas_1_b", &Broken_FaultsAlways);
    RegisterFunction("Glyphtrace_ZZZ_Pas_1_c", &Broken_AlwaysOne);
    // The form from SetUp was started before these registrations, so a new one is needed to list
    // them.
    form = StartForm();
    form->AlignCheckButtonClick();
    EXPECT_EQ(form->AlignCheckEdit.Text, "Glyphtrace_ZZZ_Pas_1");
    EXPECT_EQ(form->AlignCheckEdit.Color, clRed);
}

} // namespace
