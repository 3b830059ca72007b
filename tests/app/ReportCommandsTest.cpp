#include "FormFixture.h"
#include "LocaleFormats.h"
#include "ResultFileNames.h"
#include "SystemInfoUnit.h"

#include <ctime>

using namespace glyphtrace;

namespace {

class ReportCommandsTest : public FormFixture {};

TEST_F(ReportCommandsTest, ClearAndClean) {
    auto form = StartForm();
    EXPECT_EQ(form->ReportRichEdit.TabStopsPoints(), (std::vector<int>{120, 155, 200, 245}));
    for (const char* row : {"a\t1\tPassed", "b\t2\t5\t6\t7", "a\t1\t3\t4\t5"})
        form->ReportRichEdit.AppendRow(ReportRowOfText(row, "."));
    form->CleanButtonClick();
    EXPECT_EQ(form->ReportRichEdit.Lines(), (std::vector<std::string>{"a\t1\tPassed", "b\t2\t5\t6\t7"}));
    form->ClearButtonClick();
    EXPECT_TRUE(form->ReportRichEdit.Lines().empty());
}

// Save starts where the logs go, then where the user last saved a file or opened one.
TEST_F(ReportCommandsTest, SaveProposesTheResultsFileAndWritesOnlyWhenConfirmed) {
    auto form = StartForm();
    form->ReportRichEdit.AppendRow(ReportRowOfText("a\t1\tPassed", "."));
    form->HandleEvent([&] { form->SaveAsSpeedButtonClick(); });
    ASSERT_EQ(toolkit.SaveDialogs.size(), 1u);
    EXPECT_EQ(toolkit.SaveDialogs[0].Filter, "Text files (*.txt)|*.TXT");
    EXPECT_EQ(toolkit.SaveDialogs[0].InitialFolder, work.Path() + "/");
    EXPECT_TRUE(toolkit.SaveDialogs[0].StartsInRecentFolder);
    EXPECT_EQ(toolkit.SaveDialogs[0].FileName, form->ResultsFileName);
    EXPECT_NE(form->ResultsFileName.find("_Results_"), std::string::npos);
    EXPECT_EQ(work.Names(), std::vector<std::string>{"config"}); // cancelled: nothing written

    toolkit.SaveDialogAnswer = work.Path() + "/saved.txt";
    work.Write("saved.txt", "older and longer content");
    form->HandleEvent([&] { form->SaveAsSpeedButtonClick(); });
    EXPECT_EQ(work.Read("saved.txt"), "a\t1\tPassed\r\n");
    EXPECT_EQ(form->StatusBar1.SimpleText, "Saved to saved.txt");

    toolkit.SaveDialogAnswer = work.Path() + "/no such folder/saved.txt";
    form->HandleEvent([&] { form->SaveAsSpeedButtonClick(); });
    EXPECT_EQ(toolkit.Errors.size(), 1u);
    EXPECT_EQ(form->ReportRichEdit.Lines().size(), 1u);
}

// So that a printed page says what it is.
TEST_F(ReportCommandsTest, ThePrintoutHeaderNamesTheProgramItsVersionTheProcessorAndTheDay) {
    auto form = StartForm();
    const std::vector<std::string> header = form->PrintoutHeader();
    ASSERT_EQ(header.size(), 3u);
    EXPECT_TRUE(header[0].starts_with(kDesignedCaption)) << header[0];
    EXPECT_NE(header[0].find(ProgramVersionText()), std::string::npos) << header[0];
    EXPECT_NE(header[1].find(ProcessorIdentity()), std::string::npos) << header[1];
    EXPECT_NE(header[2].find(ShortDateText(std::time(nullptr))), std::string::npos) << header[2];
}

TEST_F(ReportCommandsTest, PrintIsOneJobWithTheResultsTitle) {
    auto form = StartForm();
    form->PrintSpeedButtonClick();
    EXPECT_EQ(toolkit.PrintJobs, std::vector<std::string>{"Glyphtrace Benchmark Results"});
}

} // namespace
