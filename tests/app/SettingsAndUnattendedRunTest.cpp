#include "BrokenCandidates.h"
#include "CommandLineSwitches.h"
#include "FilePaths.h"
#include "FormFixture.h"
#include "TextFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

using namespace glyphtrace;

namespace {

class SettingsTest : public FormFixture {};

TEST_F(SettingsTest, TheCloseHandlerStoresTheSelectionAndTheNextStartRestoresIt) {
    auto form = StartForm();
    EXPECT_EQ(form->FunctionSelectionRadioGroup.ItemIndex(), 0); // no file yet
    form->FunctionSelectionRadioGroup.SetItemIndex(17);
    form->FormClose();
    EXPECT_EQ(SettingsText(), "[Settings]\nSelectedFunction=17\n");
    // Emptied so that the last check passes only if the second start sets it from the stored
    // index.
    CurrentFunction = nullptr;
    auto next = StartForm();
    EXPECT_EQ(next->FunctionSelectionRadioGroup.ItemIndex(), 17);
    EXPECT_EQ(CurrentFunction, FunctionEntries[17].Address);
}

TEST_F(SettingsTest, StoredValuesOutsideTheListOrNotNumbers) {
    const int last = static_cast<int>(FunctionEntries.size()) - 1;
    // Numbers above the list end at its last index, numbers below zero at -1. Text, and a number
    // too large for an int such as 99999999999, count as no value and give 0.
    const struct {
        const char* Value;
        int Index;
    } cases[] = {{"500", last}, {"-1", -1}, {"-7", -1}, {"x", 0}, {"99999999999", 0}, {"3", 3}};
    for (const auto& c : cases) {
        work.Write("config/GlyphtraceBV.Ini", std::string("[Settings]\nSelectedFunction=") + c.Value + "\n");
        // Starts the units anew for each value: the candidate chosen in the round before could
        // otherwise still be current when a -1 row expects the first.
        FinaliseUnits();
        InitialiseUnits();
        auto form = StartForm();
        EXPECT_EQ(form->FunctionSelectionRadioGroup.ItemIndex(), c.Index) << c.Value;
        // With nothing selected the first row's candidate stays current.
        EXPECT_EQ(CurrentFunction, FunctionEntries[static_cast<std::size_t>(std::max(c.Index, 0))].Address) << c.Value;
    }
    EXPECT_TRUE(toolkit.Errors.empty());
}

// A folder in the settings file's place cannot be read even by root, as a file of mode 000 cannot by its owner.
TEST_F(SettingsTest, AnUnreadableFileIsSaidOnceByNameTheDefaultsHoldAndTheCloseNamesItToo) {
    const std::string path = config + "/GlyphtraceBV.Ini";
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    const std::string problem =
        "Cannot read file \"" + path + "\". It is a folder. The settings are the defaults for this run";
    auto form = StartForm();
    EXPECT_EQ(toolkit.Errors, std::vector<std::string>{problem});
    EXPECT_EQ(form->FunctionSelectionRadioGroup.ItemIndex(), 0);
    form->FunctionSelectionRadioGroup.SetItemIndex(3);
    // Emptied so that the next check sees the message of the close alone, which has no sentence
    // about defaults.
    toolkit.Errors.clear();
    form->HandleEvent([&] { form->FormClose(); });
    EXPECT_EQ(toolkit.Errors, std::vector<std::string>{"Cannot read file \"" + path + "\". It is a folder"});
    // The selection could not be stored, and the folder was not removed to make room for it.
    EXPECT_TRUE(std::filesystem::is_directory(path));

    // An unattended run says it on standard error, not in a box that nobody would close.
    EXPECT_EQ(StandardErrorOfUnattendedStart(), problem + "\n");
}

// The program's main block reads the file once, before the libraries load; the form takes that reading
// and reads nothing itself, so a file that changed in between changes nothing.
TEST_F(SettingsTest, TheFormTakesTheReadingOfTheStartAndReadsTheFileNoMore) {
    work.Write("config/GlyphtraceBV.Ini", "[Settings]\nSelectedFunction=2\n");
    auto form = std::make_unique<TMainForm>(toolkit);
    form->StartupSettings = TSettingsReading{TProfile("[Settings]\nSelectedFunction=5\n[Benchmark]\nMethod=relative\n"),
                                             "said at the start"};
    form->HandleEvent([&form] { form->FormCreate(); });
    EXPECT_EQ(form->FunctionSelectionRadioGroup.ItemIndex(), 5);
    EXPECT_EQ(form->BenchmarkSession.Settings.Method, TBenchmarkMethod::Relative);
    EXPECT_EQ(toolkit.Errors, std::vector<std::string>{"said at the start"});
}

// An argument counts only if it is a sign, / or -, and the one letter: /Bx is too long, B has no
// sign and / has no letter.
TEST(CommandLineSwitches, SignAndLetterInAnyCaseAnywhere) {
    EXPECT_TRUE(HasSwitch({"/B"}, 'B'));
    EXPECT_TRUE(HasSwitch({"word", "-b"}, 'B'));
    EXPECT_TRUE(HasSwitch({"/v"}, 'V'));
    EXPECT_FALSE(HasSwitch({"/Bx"}, 'B'));
    EXPECT_FALSE(HasSwitch({"B"}, 'B'));
    EXPECT_FALSE(HasSwitch({"/"}, 'B'));
    EXPECT_FALSE(HasSwitch({}, 'C'));
}

class UnattendedRunTest : public FormFixture {
protected:
    void WriteEveryLog(const TMainForm& form) {
        work.Write(form.ValidationFileName, "old validation\r\n");
        work.Write(form.BenchmarkFileName, "old benchmark\r\n");
        work.Write(form.RelativeBenchmarkFileName, "old relative benchmark\r\n");
    }
};

TEST_F(UnattendedRunTest, OnlyAStartWithArgumentsPostsTheMessage) {
    StartForm();
    EXPECT_EQ(toolkit.PostedUnattendedRuns, 0);
    // Even an argument that is no switch posts the message; what it means is decided later by the
    // handler.
    StartForm({"plain"});
    EXPECT_EQ(toolkit.PostedUnattendedRuns, 1);
}

TEST_F(UnattendedRunTest, VValidatesAllWithTheWindowShownThenEndsWithoutSavingSettings) {
    KeepFirstEntries(2);
    work.Write("config/GlyphtraceBV.Ini", "[Other]\nA=1\n[Settings]\nSelectedFunction=1\n");
    auto form = StartForm({"/C", "/v"});
    WriteEveryLog(*form);
    form->HandleEvent([&] { form->UnattendedRunMessage(); });
    EXPECT_EQ(toolkit.Calls,
              (std::vector<std::string>{"ShowWindow", "Disable", "ProcessMessages", "Enable", "EndProgram"}));
    const auto log = ReadTextLines(form->ValidationFileName);
    ASSERT_EQ(log.size(), 5u); // the old log went first: only the new block
    EXPECT_EQ(log[2].substr(log[2].size() - 6), "Passed");
    EXPECT_FALSE(FileExists(form->BenchmarkFileName));
    EXPECT_FALSE(FileExists(form->RelativeBenchmarkFileName));
    EXPECT_EQ(SettingsText(), "[Other]\nA=1\n[Settings]\nSelectedFunction=1\n");
}

TEST_F(UnattendedRunTest, CThenBBenchmarksAllIntoAFreshLogAndBWinsOverV) {
    for (const auto& arguments : {std::vector<std::string>{"/C", "/B"}, std::vector<std::string>{"-c", "-B", "-V"}}) {
        toolkit.Calls.clear();
        KeepFirstEntries(0);
        RegisterFunction("Glyphtrace_ZZZ_Pas_1_a", &Broken_FaultsAlways); // measured at once
        work.Write("config/GlyphtraceBV.Ini", "[Settings]\nSelectedFunction=0\n");
        auto form = StartForm(arguments);
        WriteEveryLog(*form);
        form->HandleEvent([&] { form->UnattendedRunMessage(); });
        EXPECT_EQ(toolkit.Calls,
                  (std::vector<std::string>{"ShowWindow", "Disable", "ProcessMessages", "Enable", "EndProgram"}));
        const auto log = ReadTextLines(form->BenchmarkFileName);
        ASSERT_EQ(log.size(), 4u) << arguments[1]; // the old log went first: only the new block
        EXPECT_NE(log[0].find(" benchmark version "), std::string::npos);
        EXPECT_EQ(log[2], "Glyphtrace_ZZZ_Pas_1_a\tFailed\t9999\t9999\t9999");
        EXPECT_FALSE(FileExists(form->ValidationFileName)); // deleted, and no validation ran
        EXPECT_EQ(form->ReportRichEdit.Lines().size(), 1u);
        EXPECT_EQ(SettingsText(), "[Settings]\nSelectedFunction=0\n");
    }
}

TEST_F(UnattendedRunTest, CAloneDeletesBothLogsAndLeavesTheWindowOpen) {
    auto form = StartForm({"-c"});
    WriteEveryLog(*form);
    form->UnattendedRunMessage();
    EXPECT_FALSE(FileExists(form->ValidationFileName));
    EXPECT_FALSE(FileExists(form->BenchmarkFileName));
    EXPECT_TRUE(toolkit.Calls.empty());
    form->UnattendedRunMessage(); // nothing left to delete is no error
    EXPECT_TRUE(form->ReportRichEdit.Lines().empty());
}

TEST_F(UnattendedRunTest, AnArgumentThatIsNoSwitchDoesNothing) {
    for (const char* argument : {"plain", "/Vx", "V", "B", "-Bx"}) {
        auto form = StartForm({argument});
        WriteEveryLog(*form);
        form->UnattendedRunMessage();
        EXPECT_TRUE(toolkit.Calls.empty()) << argument;
        EXPECT_TRUE(FileExists(form->ValidationFileName)) << argument;
        EXPECT_TRUE(form->ReportRichEdit.Lines().empty()) << argument;
    }
}

// Nobody could close a box in an unattended run: each error is one line on standard error, the
// run goes on to its end, and the exit code says what could not be written.
TEST_F(UnattendedRunTest, AFailingLogOrExportWriteIsOneLineAndAnExitCodeNeverABox) {
    // The codes add up, so one number tells which of the two files could not be written; with both
    // blocked it is their sum.
    const struct {
        std::vector<std::string> Arguments;
        bool LogBlocked, ExportBlocked;
        int ExitCode;
    } cases[] = {
        {{"/V"}, true, false, kExitLogNotWritten},
        {{"/V", "/J"}, false, true, kExitExportNotWritten},
        {{"/V", "/J"}, true, true, kExitLogNotWritten + kExitExportNotWritten},
        {{"/V", "/J"}, false, false, 0},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each row: the exit code and calls of the row before could otherwise
        // satisfy the checks.
        toolkit = RecordingToolkit();
        KeepFirstEntries(1);
        auto form = StartForm(c.Arguments);
        std::ostringstream standardError;
        form->StandardError = &standardError;
        const std::string json = ChangeFileExt(form->ValidationFileName, ".json");
        for (const auto& [blocked, name] : {std::pair{c.LogBlocked, form->ValidationFileName}, {c.ExportBlocked, json}})
            if (blocked) {
                ASSERT_EQ(mkdir(name.c_str(), 0755), 0); // a folder in the file's place
            }
        form->HandleEvent([&] { form->UnattendedRunMessage(); });
        const std::string said = standardError.str();
        EXPECT_TRUE(toolkit.Errors.empty() && toolkit.MessageBoxes.empty()) << said;
        EXPECT_EQ(toolkit.Calls.back(), "EndProgram");
        EXPECT_EQ(toolkit.ExitCode, c.ExitCode) << said;
        for (const auto& [blocked, name] :
             {std::pair{c.LogBlocked, form->ValidationFileName}, {c.ExportBlocked, json}}) {
            // A file is named in the output exactly when it was blocked, so one failure neither
            // hides the other nor blames a file that was written.
            const auto line = said.find(name);
            EXPECT_EQ(line != std::string::npos, blocked) << name << ": " << said;
            if (blocked) {
                // The folder must go, as the next round may write a file of that name.
                rmdir(name.c_str());
            } else if (c.Arguments.back() == "/J") {
                EXPECT_TRUE(FileExists(name)) << name;
            }
        }
        // Leaves no log or export for the next round, where an old file would pass for a new one
        // or keep mkdir from making its folder.
        DeleteFile(form->ValidationFileName);
        DeleteFile(json);
    }
}

TEST_F(UnattendedRunTest, ARunTheResultsLibraryCannotTakeIsOneLineAndAddsFourToTheExitCode) {
    KeepFirstEntries(1);
    auto form = StartForm({"/V", "/L"});
    std::ostringstream standardError;
    form->StandardError = &standardError;
    form->ResultsLibraryPath = work.Path(); // a folder is no database
    form->HandleEvent([&] { form->UnattendedRunMessage(); });
    // The log could be written, so the library's code stands alone.
    EXPECT_EQ(toolkit.ExitCode, kExitRunNotAddedToResults);
    EXPECT_NE(standardError.str().find("was not added to the results library"), std::string::npos)
        << standardError.str();
    EXPECT_TRUE(toolkit.Errors.empty());
    EXPECT_EQ(ReadTextLines(form->ValidationFileName).size(), 4u) << "the log keeps the block";
}

TEST_F(UnattendedRunTest, BoxesOfAnUnattendedRunBecomeOneLineEachOnStandardError) {
    KeepFirstEntries(1);
    auto form = StartForm({"/V"});
    std::ostringstream standardError;
    form->StandardError = &standardError;
    form->ShowErrorDialogCheckBox.Checked = true;               // a failure box would open, were anyone there
    // The form turns both requests away before they reach the toolkit, and neither leaves a line
    // on standard error.
    form->HandleEvent([&] { form->ExportSpeedButtonClick(); }); // no dialog: as if cancelled
    form->HandleEvent([&] { form->AboutSpeedButtonClick(); });
    EXPECT_TRUE(toolkit.SaveDialogs.empty());
    EXPECT_TRUE(toolkit.MessageBoxes.empty());
    EXPECT_EQ(std::count(toolkit.Calls.begin(), toolkit.Calls.end(), "ShowAboutDialog"), 0);
    EXPECT_EQ(standardError.str(), "");
}

// As Benchmark All does: one line per copy on standard error, and the copy in hand on the status line.
TEST_F(UnattendedRunTest, ValidateAllTellsEachCopyAsItIsDone) {
    KeepFirstEntries(3);
    work.Write("config/GlyphtraceBV.Ini", "[Validation]\nThreads=1\n"); // each case's status follows the copy's
    auto form = StartForm({"/V"});
    std::ostringstream standardError;
    form->StandardError = &standardError;
    std::vector<std::string> statusLines;
    std::vector<int> progress;
    // Later states overwrite the status line, so each repaint keeps a copy of it. -1 stands for no
    // bar, which tells it from a bar with 0 done.
    toolkit.OnRepaint = [&] {
        statusLines.push_back(form->StatusBar1.SimpleText);
        progress.push_back(form->StatusBar1.ProgressTotal > 0 ? form->StatusBar1.ProgressDone : -1);
    };
    form->HandleEvent([&] { form->UnattendedRunMessage(); });
    const auto& items = form->FunctionSelectionRadioGroup.Items();
    const std::string said = standardError.str();
    for (std::size_t k = 0; k < items.size(); ++k) {
        // A finished copy's line is "1 of 3: " and its report row, then ", about " and an
        // estimate; the last one, "3 of 3: ", ends right after the row.
        const std::string line = std::to_string(k + 1) + " of 3: " + form->ReportRichEdit.Lines()[k];
        EXPECT_NE(said.find(line + (k + 1 < items.size() ? ", about " : "\n")), std::string::npos) << said;
        const std::string status = "Validate All: " + std::to_string(k + 1) + " of 3, " + items[k];
        // The start and end of the status are fixed and the text between them is left open; one
        // matching repaint per copy is enough.
        EXPECT_NE(std::find_if(statusLines.begin(), statusLines.end(),
                               [&](const std::string& shown) {
                                   return shown.starts_with(status) && shown.ends_with(" - Running Validate11");
                               }),
                  statusLines.end())
            << status;
    }
    // The bar must have stood at 3 in some repaint before it is hidden.
    EXPECT_NE(std::find(progress.begin(), progress.end(), 3), progress.end());
    EXPECT_EQ(form->StatusBar1.SimpleText, "Validate All Completed");
    EXPECT_EQ(form->StatusBar1.ProgressTotal, 0) << "the bar is hidden at the end";
}

} // namespace
