// Export Results (JSON or CSV through the save dialog) and switch J of the unattended run.

#include "BrokenCandidates.h"
#include "FilePaths.h"
#include "FormFixture.h"
#include "ModuleFileName.h"
#include "ResultsJson.h"
#include "SubBenchmarks.h"
#include "TextFiles.h"
#include "ThreadAffinity.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

using namespace glyphtrace;
using nlohmann::json;

namespace {

class ExportCommandsTest : public FormFixture {
protected:
    void Export(TMainForm& form, const std::string& name) {
        toolkit.SaveDialogAnswer = work.Path() + "/" + name;
        form.HandleEvent([&] { form.ExportSpeedButtonClick(); });
    }
    // Rows as earlier commands leave them: validation, measured, failed and alignment rows.
    static void LeaveRows(TMainForm& form) {
        for (const char* row : {"Glyphtrace_RSK_IA32_2_c\t4\tPassed", "Glyphtrace_QRV_SSE2_7_a\tC\t31\t49\t80",
                                "Glyphtrace_TMW_Pas_11_b\tFailed\t9999\t9999\t9999", "Glyphtrace_RSK_IA32_2_d\tA"})
            form.ReportRichEdit.AppendRow(ReportRowOfText(row, "."));
    }
};

TEST_F(ExportCommandsTest, TheDialogProposesTheResultsNameAsJsonAndACancelWritesNothing) {
    auto form = StartForm();
    form->HandleEvent([&] { form->ExportSpeedButtonClick(); });
    ASSERT_EQ(toolkit.SaveDialogs.size(), 1u);
    const TSaveDialogOptions& options = toolkit.SaveDialogs[0];
    EXPECT_EQ(options.Filter, "JSON files (*.json)|*.json|CSV files (*.csv)|*.csv");
    EXPECT_EQ(options.InitialFolder, work.Path() + "/") << "where the logs go";
    EXPECT_TRUE(options.StartsInRecentFolder);
    ASSERT_TRUE(form->ResultsFileName.ends_with(".txt"));
    EXPECT_EQ(options.FileName, form->ResultsFileName.substr(0, form->ResultsFileName.size() - 4) + ".json");
    EXPECT_TRUE(options.NameFollowsFilter);
    EXPECT_EQ(work.Names(), std::vector<std::string>{"config"});
    EXPECT_TRUE(toolkit.Errors.empty());
}

TEST_F(ExportCommandsTest, TheExtensionChoosesTheFormAndAnyOtherIsRefused) {
    auto form = StartForm();
    LeaveRows(*form);
    Export(*form, "results.json");
    EXPECT_EQ(form->StatusBar1.SimpleText, "Exported to results.json");
    Export(*form, "results.CSV");
    EXPECT_EQ(form->StatusBar1.SimpleText, "Exported to results.CSV");
    Export(*form, "results.txt");
    EXPECT_EQ(form->StatusBar1.SimpleText, "Exported to results.CSV") << "nothing exported, nothing said";
    EXPECT_EQ(work.Names(), (std::vector<std::string>{"config", "results.CSV", "results.json"}));
    EXPECT_EQ(ReadResultsExport(work.Path() + "/results.json").Scores.size(), 4u);
    const auto csv = ReadTextLines(work.Path() + "/results.CSV");
    ASSERT_EQ(csv.size(), 5u);
    EXPECT_EQ(csv[2], "benchmark,Glyphtrace_QRV_SSE2_7_a,C,31,49,80,");
    ASSERT_EQ(toolkit.MessageBoxes.size(), 1u);
    EXPECT_EQ(toolkit.MessageBoxes[0].first, "Export Results");
    EXPECT_EQ(toolkit.MessageBoxes[0].second,
              "Nothing was exported: \"results.txt\" ends neither in .json nor in .csv.");
    EXPECT_TRUE(toolkit.Errors.empty());
}

TEST_F(ExportCommandsTest, TheContextIsThisProgramsAndMachines) {
    auto form = StartForm();
    Export(*form, "results.json");
    const json context = json::parse(work.Read("results.json"))["context"];
    EXPECT_EQ(context["program_version"], "1.0.4");
    EXPECT_EQ(context["executable"], ProgramFileName());
    EXPECT_GE(context["num_cpus"].get<int>(), 1);
    EXPECT_GT(context["mhz_per_cpu"].get<int>(), 0);
    EXPECT_FALSE(context["host_name"].get<std::string>().empty());
    // The export and the result file names must agree on the processor, so the identity is looked
    // for inside the name the form composed.
    EXPECT_TRUE(form->ResultsFileName.find(context["processor_identity"].get<std::string>()) != std::string::npos);
    EXPECT_FALSE(context["processor_description"].get<std::string>().empty());
    EXPECT_FALSE(context["os_description"].get<std::string>().empty());
    EXPECT_EQ(context["build_settings"], "R- Q- O+");
    EXPECT_TRUE(context["date"].get<std::string>().starts_with("20")) << context["date"];
    EXPECT_EQ(context["benchmark_processor_pinned"], false) << "no benchmark has run";
}

TEST_F(ExportCommandsTest, AMeasuredRowCountsTheCallsAndRepetitionsTheSubBenchmarksMake) {
    auto form = StartForm();
    form->ReportRichEdit.AppendRow(ReportRowOfText("Glyphtrace_QRV_SSE2_7_a\tC\t31\t49\t80", "."));
    Export(*form, "results.json");
    const json entries = json::parse(work.Read("results.json"))["benchmarks"];
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["iterations"], kSubBench1CallsPerRun);
    EXPECT_EQ(entries[1]["iterations"], kSubBench2CallsPerRun);
    for (const json& entry : entries)
        EXPECT_EQ(entry["repetitions"], BenchRuns) << entry["name"];
}

TEST_F(ExportCommandsTest, TheContextNamesTheProcessorTheSettingsPinTo) {
    const unsigned processor = CallingThreadProcessors().back();
    work.Write("config/GlyphtraceBV.Ini", "[Benchmark]\nProcessor=" + std::to_string(processor) + "\n");
    KeepFirstEntries(0);
    RegisterFunction("Glyphtrace_ZZZ_Pas_1_a", &Broken_FaultsAlways);
    auto form = StartForm();
    form->HandleEvent([&] { form->BenchmarkButtonClick(); });
    Export(*form, "results.json");
    const TResultsExport results = ReadResultsExport(work.Path() + "/results.json");
    EXPECT_EQ(results.PinnedProcessor, processor);
    const json context = json::parse(work.Read("results.json"))["context"];
    EXPECT_EQ(context["benchmark_placement"], "pinned");
    ASSERT_EQ(results.Scores.size(), 1u);
    EXPECT_EQ(results.Scores[0].Kind, "failed");
    EXPECT_FALSE(results.Scores[0].Bench) << "a failed row is missing, not 9999";
}

TEST_F(ExportCommandsTest, EmptyValidationOnlyFailedAndLeftoverViewsExportWithoutABadNumber) {
    const std::vector<std::vector<std::string>> views = {
        {},
        {"Glyphtrace_RSK_IA32_2_c\t4\tPassed", "Glyphtrace_RSK_IA32_2_d\tF\tFailed"},
        {"Glyphtrace_TMW_Pas_11_b\tFailed\t9999\t9999\t9999", "\tFailed\t9999\t9999\t9999"},
        {"Glyphtrace_RSK_IA32_2_c\t4\tPassed", "Glyphtrace_QRV_SSE2_7_a\tC\t31\t49\t80",
         "Glyphtrace_TMW_Pas_11_b\tFailed\t9999\t9999\t9999", "Glyphtrace_RSK_IA32_2_d\tA",
         "Glyphtrace_QRV_SSE2_7_a\tC\t30\t49\t79"},
    };
    auto form = StartForm();
    for (const auto& view : views) {
        SCOPED_TRACE(view.size());
        form->ClearButtonClick();
        for (const auto& row : view)
            form->ReportRichEdit.AppendRow(ReportRowOfText(row, "."));
        Export(*form, "view.json");
        Export(*form, "view.csv");
        ASSERT_TRUE(toolkit.Errors.empty()) << toolkit.Errors[0];
        EXPECT_EQ(form->ReportRichEdit.Lines(), view) << "the view stays as it was";
        const TResultsExport results = ReadResultsExport(work.Path() + "/view.json");
        ASSERT_EQ(results.Scores.size(), view.size());
        const json document = json::parse(work.Read("view.json"));
        for (const json& entry : document["benchmarks"]) {
            EXPECT_LT(entry["real_time"].get<double>(), 9999) << entry["name"];
            EXPECT_NE(entry.value("score", 0.0), 9999) << entry["name"];
        }
        const auto csv = ReadTextLines(work.Path() + "/view.csv");
        EXPECT_EQ(csv.size(), view.size() + 1);
        for (const auto& line : csv)
            EXPECT_EQ(line.find("9999"), std::string::npos) << line;
    }
}

TEST_F(ExportCommandsTest, AFailedWriteIsReportedAndTheViewKeepsItsRows) {
    auto form = StartForm();
    LeaveRows(*form);
    // A copy taken before the exports, to compare with the view after both have failed.
    const auto rows = form->ReportRichEdit.Lines();
    Export(*form, "no such folder/results.json");
    Export(*form, "no such folder/results.csv");
    // One error for each export: the folder does not exist, so neither file can be opened.
    EXPECT_EQ(toolkit.Errors.size(), 2u);
    EXPECT_EQ(form->ReportRichEdit.Lines(), rows);
}

class SwitchJTest : public FormFixture {};

TEST_F(SwitchJTest, AfterBenchmarkAllOrValidateAllTheJsonLiesBesideTheLog) {
    struct TCase {
        std::vector<std::string> Arguments;
        bool Benchmark;
    };
    // Between them the cases cover both switch characters, both letter cases, J before and after
    // its partner, and a further switch beside them.
    const TCase cases[] = {
        {{"/B", "/J"}, true}, {{"-j", "-b"}, true}, {{"/V", "/j"}, false}, {{"-J", "-V", "-C"}, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments[0] + " " + c.Arguments[1]);
        // Also removes the function registered in the previous round, so there is one row each
        // time.
        KeepFirstEntries(0);
        RegisterFunction("Glyphtrace_QRV_Pas_1_a", &Broken_FaultsAlways); // measured at once, fails validation
        auto form = StartForm(c.Arguments);
        // A reference into the form, valid because the form lives to the end of the round.
        const std::string& log = c.Benchmark ? form->BenchmarkFileName : form->ValidationFileName;
        const std::string beside = ChangeFileExt(log, ".json");
        form->HandleEvent([&] { form->UnattendedRunMessage(); });
        ASSERT_TRUE(toolkit.Errors.empty()) << toolkit.Errors[0];
        EXPECT_TRUE(FileExists(log));
        ASSERT_TRUE(FileExists(beside));
        const TResultsExport results = ReadResultsExport(beside);
        ASSERT_EQ(results.Scores.size(), 1u);
        EXPECT_EQ(results.Scores[0].Name, "Glyphtrace_QRV_Pas_1_a");
        // The same faulting function gives a different kind of row in each command, but the
        // verdict is "Failed" in both.
        EXPECT_EQ(results.Scores[0].Kind, c.Benchmark ? "failed" : "validation");
        EXPECT_EQ(results.Scores[0].Verdict, "Failed");
        EXPECT_EQ(toolkit.Calls.back(), "EndProgram");
        // Two rounds share each pair of file names, so a file left behind would satisfy the next
        // round's existence checks.
        DeleteFile(beside);
        DeleteFile(log);
        // Otherwise an EndProgram from an earlier round could pass for this one's.
        toolkit.Calls.clear();
    }
}

TEST_F(SwitchJTest, WithoutBOrVOrWithAnotherSpellingThereIsNoJson) {
    KeepFirstEntries(1);
    // J without a command to export after, J with a letter too many, and J without its switch
    // character.
    for (const auto& arguments :
         {std::vector<std::string>{"/J"}, std::vector<std::string>{"/V", "/Jx"}, std::vector<std::string>{"/V", "J"}}) {
        auto form = StartForm(arguments);
        form->HandleEvent([&] { form->UnattendedRunMessage(); });
        // The whole folder is searched, since a wrongly written export could have any name.
        for (const auto& name : work.Names())
            EXPECT_FALSE(name.ends_with(".json")) << name << " after " << arguments.back();
    }
}

} // namespace
