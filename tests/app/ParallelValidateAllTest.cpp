// Validate All on several threads: its setting, and a run that ends exactly as the
// one-at-a-time run does, however the broken copies among the real ones shift the draws.

#include "BrokenCandidates.h"
#include "CallWatchdog.h"
#include "CandidateFamilies.h"
#include "FormFixture.h"
#include "RandomBelow.h"
#include "ThreadAffinity.h"
#include "ValidationThreadsSetting.h"

#include <algorithm>
#include <iostream>
#include <regex>
#include <sstream>

using namespace glyphtrace;

namespace {

// Each case pairs a setting's text with the number of usable processors. An empty text means the
// usable number, raised to one when that is 0, so {"", 0} gives 1 thread. A whole number from 1 to
// 1024 is taken as it stands even above the usable number: "4" with 2 usable gives 4.
TEST(ValidationThreadsSetting, UsableValuesAndWhyTheOthersAreNot) {
    const struct {
        const char* Value;
        unsigned Usable;
        unsigned Threads;
        bool Refused;
    } cases[] = {
        {"", 6, 6, false},           {"", 0, 1, false},    {"1", 6, 1, false},        {"4", 2, 4, false},
        {"1024", 6, 1024, false},    {"0", 6, 6, true},    {"1025", 6, 6, true},      {"-2", 6, 6, true},
        {"2.5", 6, 6, true},         {"four", 6, 6, true}, {"4 threads", 6, 6, true}, {"+4", 6, 6, true},
        {"99999999999", 1, 1, true},
    };
    for (const auto& c : cases) {
        const TValidationThreadsResolution resolution = ResolveValidationThreads(c.Value, c.Usable);
        EXPECT_EQ(resolution.Threads, c.Threads) << c.Value;
        // A refused text still yields a thread count, the one an empty text would give, and the
        // problem text must name it. "1025" with 6 usable ends in "uses 6 threads", while
        // "99999999999" with 1 usable ends in "uses 1 thread", which covers the singular.
        if (c.Refused)
            EXPECT_EQ(resolution.Problem, std::string("Validation Threads \"") + c.Value +
                                              "\" is not a whole number from 1 to 1024; Validate All uses " +
                                              std::to_string(c.Threads) + (c.Threads == 1 ? " thread" : " threads"))
                << c.Value;
        else
            EXPECT_EQ(resolution.Problem, "") << c.Value;
    }
}

class ParallelValidateAllTest : public FormFixture {
protected:
    // ValidateAllWith writes a settings file that asks for a call limit of 0.3 seconds. The
    // default goes back before the base class cleans up, so that the short limit does not carry
    // over into later tests.
    void TearDown() override {
        SetCallTimeLimit(kDefaultCallTimeLimit);
        FormFixture::TearDown();
    }

    // Everything a Validate All leaves behind that a user or the next command could see.
    struct TOutcome {
        std::vector<std::string> Rows;
        std::vector<std::pair<std::string, std::string>> Boxes;
        std::string Status, Caption;
        int Selected = -1;
        TGlyphtraceFunction Current = nullptr;
        // The random generator's state once the run has ended. Equal states after equal starts
        // show that the threaded run leaves the generator where the single-threaded one does, so
        // whatever draws next gets the same numbers.
        std::uint32_t GeneratorAfter = 0;
        std::vector<std::string> Errors;
        std::string LogFileName;
    };

    // Runs one Validate All with the given Threads text and gathers what it leaves behind. The
    // recorded boxes and errors are cleared first, so an outcome holds those of its own run; the
    // log file is not cleared, and two runs therefore leave two blocks in it.
    TOutcome ValidateAllWith(const char* threads, std::uint32_t generatorBefore) {
        work.Write("config/GlyphtraceBV.Ini",
                   std::string("[Watchdog]\nCallLimitSeconds=0.3\n[Validation]\nThreads=") + threads + "\n");
        toolkit.MessageBoxes.clear();
        toolkit.Errors.clear();
        auto form = StartForm();
        form->ShowErrorDialogCheckBox.Checked = true;
        // The state is set after the form has started and just before the click, so nothing that
        // start-up may draw can shift the run. Two calls with the same generatorBefore thus begin
        // with the same draws.
        ProcessRandom() = TRandomGenerator(generatorBefore);
        form->HandleEvent([&] { form->ValidateAllButtonClick(); });
        // The values fill TOutcome by position, so a member added or moved there needs the same
        // change here. CurrentFunction and RandomState() are not part of the form and have to be
        // read now, before a second run changes them.
        return {form->ReportRichEdit.Lines(),
                toolkit.MessageBoxes,
                form->StatusBar1.SimpleText,
                form->ValidateAllButton.Caption,
                form->FunctionSelectionRadioGroup.ItemIndex(),
                CurrentFunction,
                RandomState(),
                toolkit.Errors,
                form->ValidationFileName};
    }

    // The log's blocks, each without the date and time that open it.
    std::vector<std::string> LogBlocksWithoutTheirTimes(const std::string& fileName) const {
        const std::string log = work.Read(fileName);
        std::vector<std::string> blocks;
        for (std::size_t start = 0; start < log.size();) {
            // A blank line ends a block and is kept with it, hence the 4 for its two CR LF pairs.
            // A last block without one runs to the end of the log, so `stop` lies beyond `start`
            // on every round and the loop ends.
            const std::size_t end = log.find("\r\n\r\n", start);
            const std::size_t stop = end == std::string::npos ? log.size() : end + 4;
            const std::string block = log.substr(start, stop - start);
            // The cut starts at the first closing bracket and keeps it. A block without a bracket
            // would make substr throw std::out_of_range, which fails the test instead of comparing
            // times.
            blocks.push_back(block.substr(block.find(']')));
            start = stop;
        }
        return blocks;
    }
};

// One real copy of each family: two whole runs of every copy took most of the test runner's bound
// under a sanitizer on a busy machine.
TEST_F(ParallelValidateAllTest, SeveralThreadsEndExactlyAsOneAfterTheOther) {
    std::erase_if(FunctionEntries, [](const TFunctionEntry& entry) { return !entry.Name.ends_with("_a"); });
    const std::size_t real = FunctionEntries.size();
    ASSERT_EQ(real, CandidateFamilies().size());
    // Each broken copy fails at another place, after another number of draws, among the real copies.
    const struct {
        const char* Name;
        TGlyphtraceFunction Candidate;
    } broken[] = {
        {"Glyphtrace_QRV_Pas_11_x", &Broken_AlwaysOne},
        {"Glyphtrace_QRV_IA32_18_x", &Broken_FindsZeroInLongStrings},
        {"Glyphtrace_QRV_MMX_5_x", &Broken_ZeroOneLateInLongStrings},
        {"Glyphtrace_QRV_SSE2_8_x", &Broken_MissesHighBytesInShortStrings},
        {"Glyphtrace_QRV_SSE3_4_x", &Broken_FaultsOnZeroInLongStrings},
        {"Glyphtrace_TMW_Pas_11_x", &Broken_HangsOnZeroInLongStrings},
    };
    for (const auto& b : broken)
        RegisterFunction(b.Name, b.Candidate);
    const std::uint32_t before = RandomState();

    const TOutcome one = ValidateAllWith("1", before);
    const TOutcome several = ValidateAllWith("4", before);

    ASSERT_TRUE(one.Errors.empty()) << one.Errors[0];
    ASSERT_TRUE(several.Errors.empty()) << several.Errors[0];
    ASSERT_EQ(one.Rows.size(), real + std::size(broken));
    std::size_t failed = 0;
    for (const std::string& row : one.Rows)
        failed += row.ends_with("\tFailed") ? 1 : 0;
    EXPECT_EQ(failed, std::size(broken));
    EXPECT_EQ(one.Boxes.size(), 4u) << "the fault and the hang show none";
    EXPECT_LT(std::ranges::find(one.Rows, "Glyphtrace_TMW_Pas_11_x",
                                [](const std::string& row) { return row.substr(0, row.find('\t')); }) -
                  one.Rows.begin(),
              static_cast<std::ptrdiff_t>(one.Rows.size()) - 1)
        << "the last broken copy has a real copy after it";

    EXPECT_EQ(several.Rows, one.Rows);
    EXPECT_EQ(several.Boxes, one.Boxes);
    EXPECT_EQ(several.Status, "Validate All Completed");
    EXPECT_EQ(several.Status, one.Status);
    EXPECT_EQ(several.Caption, one.Caption);
    EXPECT_EQ(several.Selected, one.Selected);
    EXPECT_EQ(several.Current, one.Current);
    EXPECT_EQ(several.GeneratorAfter, one.GeneratorAfter);
    const std::vector<std::string> blocks = LogBlocksWithoutTheirTimes(one.LogFileName);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1], blocks[0]);
}

TEST_F(ParallelValidateAllTest, ShowsEachCopyAsItsTurnComesWithTheProgressOfBenchmarkAll) {
    KeepFirstEntries(3);
    work.Write("config/GlyphtraceBV.Ini", "[Validation]\nThreads=2\n");
    auto form = StartForm();
    std::vector<std::string> seen;
    // Takes a snapshot at every repaint: status, progress, number of rows and button caption. The
    // first reads "Validate All: 1 of 3, ", the copy's name, then " | 1/3 | 0 | Running".
    toolkit.OnRepaint = [&] {
        // The estimate of the time left depends on the machine; the rest must be exact.
        const std::string status = std::regex_replace(form->StatusBar1.SimpleText, std::regex(", about .* left$"), "");
        seen.push_back(status + " | " + std::to_string(form->StatusBar1.ProgressDone) + "/" +
                       std::to_string(form->StatusBar1.ProgressTotal) + " | " +
                       std::to_string(form->ReportRichEdit.Lines().size()) + " | " + form->ValidateAllButton.Caption);
    };
    form->ValidateAllButtonClick();
    toolkit.OnRepaint = nullptr;
    std::vector<std::string> expected;
    // Two repaints are expected for each copy, one as its turn comes and one when its row is
    // there. For k = 1 both show 2/3, with 1 row and then 2, so rows must appear in list order
    // although two threads do the work.
    for (int k = 0; k < 3; ++k) {
        const std::string count = std::to_string(k);
        const std::string status = "Validate All: " + std::to_string(k + 1) + " of 3, " + FunctionEntries[k].Name;
        expected.push_back(status + " | " + std::to_string(k + 1) + "/3 | " + count + " | Running");
        expected.push_back(status + " | " + std::to_string(k + 1) + "/3 | " + std::to_string(k + 1) + " | Running");
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(form->StatusBar1.SimpleText, "Validate All Completed");
    EXPECT_EQ(form->StatusBar1.ProgressTotal, 0) << "the progress is hidden again";
}

TEST_F(ParallelValidateAllTest, TheSettingIsReadAtStartUpNeverWrittenAndABadValueIsSaidOnce) {
    EXPECT_EQ(StartForm()->ValidationThreads, CallingThreadProcessors().size()) << "absent: every usable processor";
    EXPECT_TRUE(toolkit.Errors.empty());

    const std::string file = "[Validation]\nThreads=many\n";
    work.Write("config/GlyphtraceBV.Ini", file);
    auto form = StartForm();
    EXPECT_EQ(form->ValidationThreads, CallingThreadProcessors().size());
    ASSERT_EQ(toolkit.Errors.size(), 1u);
    EXPECT_TRUE(toolkit.Errors[0].starts_with("Validation Threads \"many\" is not a whole number"))
        << toolkit.Errors[0];
    form->FormClose();
    // Closing the form adds its own section behind the text and leaves the refused Threads line as
    // the user wrote it.
    EXPECT_EQ(SettingsText(), file + "[Settings]\nSelectedFunction=0\n") << "read, never written";

    toolkit.Errors.clear();
    std::ostringstream standardError;
    // Standard error is caught in a local buffer for the unattended start. The earlier buffer goes
    // back before the checks, since std::cerr must not point at `standardError` once that is
    // destroyed.
    std::streambuf* const earlier = std::cerr.rdbuf(standardError.rdbuf());
    StartForm({"/V"});
    std::cerr.rdbuf(earlier);
    EXPECT_TRUE(toolkit.Errors.empty()) << "unattended: on standard error, once";
    EXPECT_TRUE(standardError.str().starts_with("Validation Threads \"many\"")) << standardError.str();
    EXPECT_EQ(std::ranges::count(standardError.str(), '\n'), 1);

    work.Write("config/GlyphtraceBV.Ini", "[Validation]\nThreads=3\n");
    EXPECT_EQ(StartForm()->ValidationThreads, 3u);
}

} // namespace
