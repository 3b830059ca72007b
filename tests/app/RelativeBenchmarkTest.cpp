#include "BrokenCandidates.h"
#include "FormFixture.h"
#include "HarnessState.h"
#include "LoopingCandidates.h"
#include "OsFacts.h"
#include "ReferenceCalibration.h"
#include "ReportRows.h"
#include "ResultFileNames.h"
#include "TestCallTimeLimit.h"
#include "TextFiles.h"
#include "ThreadAffinity.h"
#include "X87Control.h"

#include <nlohmann/json.hpp>

#include <regex>
#include <sstream>

using namespace glyphtrace;

namespace {

class RelativeBenchmarkTest : public FormFixture {
protected:
    // Two real copies and one that faults, in this order.
    void RegisterCopies() {
        std::vector<TFunctionEntry> kept;
        for (const auto& entry : FunctionEntries)
            if (entry.Name == "Glyphtrace_QRV_SSE2_7_a" || entry.Name == "Glyphtrace_RSK_Pas_1_a")
                kept.push_back(entry);
        FunctionEntries = kept;
        RegisterFunction("Glyphtrace_ZZZ_Pas_1_a", &Broken_FaultsAlways);
    }
    void StoreCalibration() {
        WriteReferenceCalibration(config + "/GlyphtraceBV.Calibration.Ini", ReadOsFacts().HostName,
                                  {{160, 300}, "2026-12-25T05:00:00+00:00", ProcessorIdentity()});
    }
    std::unique_ptr<TMainForm> StartRelativeForm(std::vector<std::string> arguments) {
        auto form = StartForm(std::move(arguments));
        form->BenchmarkSession.RelativePlan = kSmallRelativePlan;
        return form;
    }
};

TEST_F(RelativeBenchmarkTest, SwitchRMeasuresEveryCopyAgainstTheCalibratedReferenceInTheUsualRows) {
    RegisterCopies();
    StoreCalibration();
    auto form = StartRelativeForm({"/R"});
    // Every measured copy three times: two visits never agree exactly.
    form->BenchmarkSession.VisitRule = {.UsualVisits = 3, .MostVisits = 3, .CloseAgreement = 0};
    std::ostringstream progress;
    form->ProgressLog = &progress;
    form->HandleEvent([&] { form->BenchmarkAllButtonClick(&form->BenchmarkAllButton); });

    const std::vector<std::string>& rows = form->ReportRichEdit.Lines();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back(), "Glyphtrace_ZZZ_Pas_1_a\tFailed\t9999\t9999\t9999");
    for (const TReportRow& row : {form->ReportRichEdit.Rows()[0], form->ReportRichEdit.Rows()[1]}) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(row.Text, match, std::regex(R"(Glyphtrace_\w+\t[0-9A-F]\t(\d+)\t(\d+)\t(\d+))")))
            << row.Text;
        EXPECT_EQ(std::stoi(match[3]), std::stoi(match[1]) + std::stoi(match[2]));
        EXPECT_EQ(row.Method, "relative");
        ASSERT_TRUE(row.Uncertainty) << row.Text;
        EXPECT_LE(row.Uncertainty->Bench.Low, row.Uncertainty->Bench.High);
        EXPECT_NEAR(row.Uncertainty->UnroundedBench, std::stoi(match[3]), 1.0);
    }
    EXPECT_FALSE(form->ReportRichEdit.Rows().back().Uncertainty);
    // Passes over the list: each copy's row stands for its visits so far; the failed copy is not visited again.
    const std::string lines = progress.str();
    EXPECT_TRUE(std::regex_search(lines, std::regex("^1 of 3: Glyphtrace_\\w+\t")));
    EXPECT_TRUE(
        std::regex_search(lines, std::regex("\n3 of 3: Glyphtrace_ZZZ_Pas_1_a\tFailed[^\n]*\n1 of 3: [^\n]*, visit 2")))
        << lines;
    EXPECT_TRUE(std::regex_search(lines, std::regex("\n2 of 3: [^\n]*, visit 3[^\n]*\n$"))) << lines;
    EXPECT_EQ(std::ranges::count(lines, '\n'), 7);
    EXPECT_EQ(form->ReportRichEdit.Rows()[0].Uncertainty->Tally,
              (TRelativeTally{
                  .Visits = 3, .Stretches = 6, .SubBench1Pairs = 6 * 10, .SubBench2Pairs = 6 * 10, .CodePlaces = 6}));
    EXPECT_EQ(form->LastBenchmarkCommand.Reference.SubBench1, 160);
    EXPECT_EQ(form->LastBenchmarkCommand.CalibrationDate, "2026-12-25T05:00:00+00:00");
    EXPECT_TRUE(
        std::regex_search(form->StatusBar1.SimpleText,
                          std::regex("^Benchmark All Completed.* - the first ten rows form [12] rank groups?$")))
        << form->StatusBar1.SimpleText;
    EXPECT_TRUE(toolkit.Errors.empty());
    // The block goes to the relative log, never among the ten-run blocks; its rows read as the ten-run ones.
    EXPECT_EQ(form->RelativeBenchmarkFileName, "Glyphtrace_1.0.4_RelativeBenchmark_" + ProcessorIdentity() + ".txt");
    EXPECT_FALSE(FileExists(form->BenchmarkFileName));
    const std::string log = work.Read(form->RelativeBenchmarkFileName);
    EXPECT_NE(log.find(" relative benchmark version "), std::string::npos) << log.substr(0, 200);
    EXPECT_NE(log.find(rows[0] + "\r\n"), std::string::npos);

    // The export says how the rows were measured, and what they rest on.
    toolkit.SaveDialogAnswer = work.Path() + "/relative.json";
    form->HandleEvent([&] { form->ExportSpeedButtonClick(); });
    const nlohmann::json exported = nlohmann::json::parse(work.Read("relative.json"));
    EXPECT_EQ(exported["context"]["benchmark_method"], "relative");
    EXPECT_EQ(exported["context"]["reference_subbench1"], 160);
    EXPECT_EQ(exported["context"]["reference_calibration_date"], "2026-12-25T05:00:00+00:00");
    EXPECT_EQ(exported["benchmarks"][0]["rank_group"], 1);
    EXPECT_TRUE(exported["benchmarks"][0].contains("bench_low"));
    EXPECT_EQ(exported["benchmarks"][0]["benchmark_method"], "relative");
    EXPECT_EQ(exported["benchmarks"][0]["repetitions"], 3) << "the visits";
    EXPECT_EQ(exported["benchmarks"][0]["stretches"], 6);
    EXPECT_EQ(exported["benchmarks"][1]["block_pairs"], 60);
    EXPECT_EQ(exported["benchmarks"][0]["code_places"], 6) << "a stretch, a place";
    EXPECT_EQ(exported["context"]["benchmark_placement"], "fastest per stretch");
    EXPECT_FALSE(exported["context"]["benchmark_processor_pinned"]) << "each stretch chose its processor";
    EXPECT_FALSE(exported["context"]["benchmark_processors_used"].empty());
}

TEST_F(RelativeBenchmarkTest, WithoutACalibrationTheReferenceIsMeasuredAndTheStatusSaysSo) {
    work.Write("config/GlyphtraceBV.Ini", "[Benchmark]\nMethod=Relative\n");
    std::vector<TFunctionEntry> kept;
    for (const auto& entry : FunctionEntries)
        if (entry.Name == "Glyphtrace_QRV_SSE2_7_a")
            kept.push_back(entry);
    FunctionEntries = kept;
    auto form = StartRelativeForm({});
    std::ostringstream log; // an unattended run's standard error
    form->ProgressLog = &log;
    form->HandleEvent([&] { form->BenchmarkButtonClick(); });
    ASSERT_EQ(form->ReportRichEdit.Lines().size(), 1u) << "one row for the copy's visits, one after the other";
    EXPECT_GE(form->ReportRichEdit.Rows()[0].Uncertainty->Tally.Visits, 2);
    EXPECT_NE(log.str().find("scores are relative to this run's reference, SubBench1 "), std::string::npos)
        << log.str();
    EXPECT_GT(form->LastBenchmarkCommand.Reference.SubBench1, 0);
    EXPECT_GT(form->LastBenchmarkCommand.Reference.SubBench2, 0);
    EXPECT_FALSE(form->LastBenchmarkCommand.CalibrationDate);
    EXPECT_NE(form->StatusBar1.SimpleText.find("no calibration: scores are relative to this run's reference"),
              std::string::npos)
        << form->StatusBar1.SimpleText;
    // The settings file is only read.
    EXPECT_EQ(SettingsText(), "[Benchmark]\nMethod=Relative\n");
}

TEST_F(RelativeBenchmarkTest, AnUnknownMethodIsReportedOnceAndTheBenchmarksUseTheTenRuns) {
    KeepFirstEntries(0);
    RegisterFunction("Glyphtrace_ZZZ_Pas_1_a", &Broken_FaultsAlways);
    work.Write("config/GlyphtraceBV.Ini", "[Benchmark]\nMethod=fastest\n");
    auto form = StartRelativeForm({});
    form->HandleEvent([&] { form->BenchmarkButtonClick(); });
    form->HandleEvent([&] { form->BenchmarkButtonClick(); });
    ASSERT_EQ(toolkit.Errors.size(), 1u);
    EXPECT_EQ(toolkit.Errors[0],
              "Benchmark Method \"fastest\" is neither \"spec\" nor \"relative\"; the benchmarks use \"spec\"");
    EXPECT_EQ(form->LastBenchmarkCommand.Method, TBenchmarkMethod::TenRuns);
    for (const TReportRow& row : form->ReportRichEdit.Rows()) {
        EXPECT_EQ(row.Method, "spec");
        EXPECT_FALSE(row.Uncertainty);
    }
}

TEST_F(RelativeBenchmarkTest, ACopyThatNeverReturnsIsCutByTheWatchdogAndGetsTheFailedRow) {
    KeepFirstEntries(0);
    RegisterFunction("Glyphtrace_ZZZ_Pas_1_a", &Broken_NeverReturnsWithStateDamaged);
    StoreCalibration();
    auto form = StartRelativeForm({"-r"});
    const ScopedCallTimeLimit limit(kTestCallTimeLimit); // after start-up, which reads the setting
    const std::vector<unsigned> before = CallingThreadProcessors();
    form->HandleEvent([&] { form->BenchmarkButtonClick(); });
    EXPECT_EQ(form->ReportRichEdit.Lines(),
              std::vector<std::string>{"Glyphtrace_ZZZ_Pas_1_a\tFailed\t9999\t9999\t9999"});
    EXPECT_TRUE(toolkit.Errors.empty());
    // The candidate is cut off in the middle and cannot put anything back itself, so the harness
    // has to restore the direction flag and both floating-point control words.
    const THarnessState after = CurrentHarnessState();
    EXPECT_FALSE(after.DirectionFlag());
    // The mask clears the six sticky exception flags in the low bits and leaves the control bits:
    // 0x1FA0 becomes 0x1F80.
    EXPECT_EQ(after.MxcsrControl(), ProcessMxcsr() & ~0x3Fu); // arithmetic since may have set a sticky flag
    EXPECT_EQ(after.X87ControlWord(), kProcessX87ControlWord);
    EXPECT_EQ(CallingThreadProcessors(), before);
}

} // namespace
