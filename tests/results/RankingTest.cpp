// Ranking stored runs: copy medians, the family rule, ratios, the marks of failed families, the
// figure across processors, and the four formats.

#include "Ranking.h"
#include "RankingFormats.h"
#include "ResultsImport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <regex>

using namespace glyphtrace;

namespace {

// The family is the name without its last two characters, so each name passed in has to end in an
// underscore and one letter: "Glyphtrace_RSK_Pas_3_a" belongs to "Glyphtrace_RSK_Pas_3". The
// sub-scores are half the bench score each, so they add up to it.
TResultRow Bench(const std::string& name, double bench) {
    return {TRowKind::Benchmark, name, name.substr(0, name.size() - 2), "0", bench / 2, bench / 2, bench, ""};
}
// A failed row carries no score that could enter a median. It counts through its kind, which marks
// the whole family.
TResultRow FailedBench(const std::string& name) {
    return {TRowKind::FailedBenchmark, name, name.substr(0, name.size() - 2), "", {}, {}, {}, "Failed"};
}
TResultRow Validation(const std::string& name, const std::string& verdict) {
    return {TRowKind::Validation, name, name.substr(0, name.size() - 2), "0", {}, {}, {}, verdict};
}

TResultRun StoredRun(const std::string& identity, std::vector<TResultRow> rows) {
    static int serial = 0;
    TResultRun run;
    run.ProcessorIdentity = identity;
    run.ProgramVersion = "1.0.4";
    ++serial;
    run.Date = "2026-12-01T00:00:" + std::string(serial < 10 ? "0" : "") + std::to_string(serial);
    run.FileName = "fixture";
    run.Rows = std::move(rows);
    return run;
}

const std::string kFast = "Glyphtrace_QRV_SSE2_7";
const std::string kSlow = "Glyphtrace_RSK_Pas_3";
const std::string kWrong = "Glyphtrace_TMW_Pas_1"; // fastest, but fails validation on B
const std::string kCrash = "Glyphtrace_QRV_MMX_2"; // a failed benchmark row on B

// The one ranking of runs of one method and version.
TRanking OnlyRanking(const std::vector<TRanking>& rankings) {
    EXPECT_EQ(rankings.size(), 1u);
    return rankings.empty() ? TRanking{} : rankings.front();
}

// On A: kFast's copies score 110 (median of three), 90 (of two) and 100: the family 100; kSlow 400.
// On B: kFast 300, kSlow 100. So kFast's ratios are 1 and 3, kSlow's 4 and 1.
class RankingTest : public ::testing::Test {
protected:
    void SetUp() override {
        TResultsDatabase database(path_, TDatabaseAccess::Write);
        // kWrong's failure stands in a run of B that holds validation rows alone, so its mark has
        // to reach scores that were stored by other runs. kCrash fails with copy a, while its copy
        // b still brings a score of 5.
        StoreRuns(database,
                  {StoredRun("A", {Bench(kFast + "_a", 100), Bench(kFast + "_b", 96), Bench(kFast + "_c", 100),
                                   Bench(kSlow + "_a", 400), Bench(kWrong + "_a", 50)}),
                   StoredRun("A", {Bench(kFast + "_a", 120), Bench(kFast + "_b", 84)}),
                   StoredRun("A", {Bench(kFast + "_a", 110), Validation(kFast + "_d", "Passed")}),
                   StoredRun("B", {Bench(kFast + "_a", 300), Bench(kSlow + "_a", 100), Bench(kWrong + "_a", 10),
                                   FailedBench(kCrash + "_a"), Bench(kCrash + "_b", 5)}),
                   StoredRun("B", {Validation(kWrong + "_a", "Failed"), Validation(kFast + "_a", "Passed")})});
    }

    TRanking Rank(const std::optional<std::string>& processor = std::nullopt) {
        TResultsDatabase database(path_, TDatabaseAccess::Read);
        TRankOptions options;
        if (processor)
            options.Selection.Processors = {*processor};
        return OnlyRanking(RankStoredRuns(database, options));
    }

    TempFolder folder_;
    // Has to stay below folder_: members are initialised in the order of their declaration, and
    // this one asks folder_ for its path.
    const std::string path_ = folder_.Path() + "/results.sqlite";
};

TEST_F(RankingTest, CopiesScoreTheMedianOfTheirRowsAndFamiliesTheMeanOfTheirCopies) {
    const TRanking ranking = Rank();
    ASSERT_EQ(ranking.Processors.size(), 2u);
    const TProcessorRanking& a = ranking.Processors[0];
    EXPECT_EQ(a.Identity, "A");
    EXPECT_EQ(a.Runs, 3);
    std::vector<std::tuple<std::string, double, int>> copies;
    // A copy without a score would show up as -1 in the comparison, where reading its empty
    // optional would be undefined.
    for (const TCopyScore& copy : a.Copies)
        copies.emplace_back(copy.Name, copy.Score.value_or(-1), copy.BenchRows);
    // The median of the two scores 96 and 84 is their mean, 90. Copy d of kFast was validated on A
    // but not timed, so it is not in the list at all.
    const std::vector<std::tuple<std::string, double, int>> expected{{kWrong + "_a", 50, 1},
                                                                     {kFast + "_b", 90, 2},
                                                                     {kFast + "_c", 100, 1},
                                                                     {kFast + "_a", 110, 3},
                                                                     {kSlow + "_a", 400, 1}};
    EXPECT_EQ(copies, expected) << "fastest first; a copy with only a validation row has no score";

    // Three families, though kWrong is the fastest of them with 50: the failed one stands behind
    // the ranked ones.
    ASSERT_EQ(a.Families.size(), 3u);
    EXPECT_EQ(a.Families[0].Family, kFast);
    EXPECT_EQ(a.Families[0].Rank, 1);
    // The mean of the copies' medians, (110 + 90 + 100) / 3 = 100. The plain mean of the six rows
    // would be 610 / 6, about 101.7, so a mix-up of the two rules shows here.
    EXPECT_DOUBLE_EQ(*a.Families[0].Score, 100);
    EXPECT_DOUBLE_EQ(*a.Families[0].Ratio, 1);
    EXPECT_EQ(a.Families[0].Copies, 3);
    EXPECT_EQ(a.Families[0].BenchRows, 6);
    EXPECT_EQ(a.Families[1].Family, kSlow);
    EXPECT_EQ(a.Families[1].Rank, 2);
    // 400 / 100: the ratio is taken against the fastest family that has not failed, not against
    // kWrong's 50, which would give 8.
    EXPECT_DOUBLE_EQ(*a.Families[1].Ratio, 4);
}

TEST_F(RankingTest, AFamilyThatFailedAnywhereIsMarkedEverywhereAndNeverRanked) {
    const TRanking ranking = Rank();
    for (const TProcessorRanking& processor : ranking.Processors) {
        ASSERT_FALSE(processor.Families.empty());
        EXPECT_FALSE(processor.Families.front().Faulty) << processor.Identity;
        for (const TFamilyScore& family : processor.Families) {
            const bool failing = family.Family == kWrong || family.Family == kCrash;
            EXPECT_EQ(family.Faulty, failing) << processor.Identity << " " << family.Family;
            EXPECT_EQ(!family.Rank, failing) << processor.Identity << " " << family.Family;
        }
    }
    // On A kWrong never failed, yet is marked, and its ratio still says how fast it was.
    const TFamilyScore& wrongOnA = ranking.Processors[0].Families.back();
    EXPECT_EQ(wrongOnA.Family, kWrong);
    EXPECT_DOUBLE_EQ(*wrongOnA.Ratio, 0.5);
    // Each mark names the run, its date and the file it came from.
    for (const auto& [family, mark] :
         {std::pair{kWrong, "_a \\(validation\\) in run #5"}, std::pair{kCrash, "_a \\(benchmark\\) in run #4"}}) {
        ASSERT_EQ(ranking.Failures.at(family).size(), 1u);
        EXPECT_TRUE(std::regex_match(*ranking.Failures.at(family).begin(),
                                     std::regex("B: " + family + mark + R"( \[2026-12-01T00:00:\d\d\] fixture)")))
            << *ranking.Failures.at(family).begin();
    }
    EXPECT_EQ(ranking.Failures.size(), 2u);
}

// kFast against kSlow: 100/400 on A, 300/100 on B, so kSlow's figure is 1 / sqrt(3/4).
TEST_F(RankingTest, AcrossProcessorsTheGeometricMeanOfTheRatiosRanksTheFamilies) {
    const TRanking ranking = Rank();
    ASSERT_EQ(ranking.Overall.size(), 4u);
    EXPECT_EQ(ranking.Overall[0].Family, kFast);
    EXPECT_EQ(ranking.Overall[0].Rank, 1);
    EXPECT_NEAR(*ranking.Overall[0].GeometricMeanRatio, 1, 1e-9);
    EXPECT_EQ(ranking.Overall[0].Processors, 2);
    EXPECT_EQ(ranking.Overall[1].Family, kSlow);
    EXPECT_NEAR(*ranking.Overall[1].GeometricMeanRatio, std::sqrt(4.0 / 3), 1e-9);
    // Its ratios to each processor's first-ranked family: 4 on A, 1 on B.
    EXPECT_EQ(ranking.Overall[1].Ratios.Count, 2);
    EXPECT_EQ(ranking.Overall[1].Ratios.Minimum, 1);
    EXPECT_EQ(ranking.Overall[1].Ratios.Maximum, 4);
    EXPECT_NE(RankingText({ranking}).find("1.000 / 2.500 / 4.000"), std::string::npos) << RankingText({ranking});
    for (std::size_t i = 2; i < 4; ++i) {
        EXPECT_TRUE(ranking.Overall[i].Faulty);
        EXPECT_FALSE(ranking.Overall[i].Rank);
    }
}

TEST_F(RankingTest, OneProcessorAloneStillCarriesTheMarksOfEveryProcessor) {
    const TRanking ranking = Rank("A");
    ASSERT_EQ(ranking.Processors.size(), 1u);
    EXPECT_TRUE(ranking.Processors[0].Families.back().Faulty);
    TResultsDatabase database(path_, TDatabaseAccess::Read);
    TRankOptions options;
    options.Selection.Processors = {"C"};
    EXPECT_TRUE(RankStoredRuns(database, options).empty());
}

// Ranks and figures of a database holding these runs only.
TRanking RankOf(const std::vector<TResultRun>& runs) {
    TempFolder folder;
    TResultsDatabase database(folder.Path() + "/results.sqlite", TDatabaseAccess::Write);
    StoreRuns(database, runs);
    return OnlyRanking(RankStoredRuns(database, {}));
}

// A partial export measured only the two slowest families, at the pace of the others: it may not
// make its fastest measured family the reference and so move the order.
TEST(Ranking, AProcessorThatMeasuredOnlySomeFamiliesLeavesTheOrderAcrossProcessorsAsItWas) {
    const std::vector<std::string> families{"Glyphtrace_AAA_Pas_1", "Glyphtrace_BBB_Pas_1", "Glyphtrace_CCC_Pas_1",
                                            "Glyphtrace_DDD_Pas_1"};
    std::vector<TResultRun> full;
    for (const auto& [identity, pace] : {std::pair{"A", 1.0}, std::pair{"B", 2.0}}) {
        std::vector<TResultRow> rows;
        for (std::size_t i = 0; i < families.size(); ++i)
            rows.push_back(Bench(families[i] + "_a", pace * (100 + 10 * static_cast<double>(i))));
        full.push_back(StoredRun(identity, rows));
    }
    std::vector<TResultRun> withPartial = full;
    withPartial.push_back(StoredRun("C", {Bench(families[2] + "_a", 360), Bench(families[3] + "_a", 390)}));
    const TRanking before = RankOf(full);
    const TRanking after = RankOf(withPartial);
    ASSERT_EQ(after.Overall.size(), families.size());
    for (std::size_t i = 0; i < families.size(); ++i) {
        EXPECT_EQ(after.Overall[i].Family, families[i]);
        EXPECT_EQ(after.Overall[i].Rank, static_cast<int>(i) + 1);
        EXPECT_NEAR(*after.Overall[i].GeometricMeanRatio, *before.Overall[i].GeometricMeanRatio, 1e-9) << i;
        EXPECT_EQ(after.Overall[i].Processors, i < 2 ? 2 : 3) << "the count shown";
    }
    EXPECT_NEAR(*after.Overall[3].GeometricMeanRatio, 1.3, 1e-9);
}

TEST(Ranking, AFamilyWhoseRowsAllFailedOnAProcessorShowsFailedThereNotUnmeasured) {
    const TRanking ranking =
        RankOf({StoredRun("A", {Bench(kFast + "_a", 100), Bench(kSlow + "_a", 200)}),
                StoredRun("B", {FailedBench(kFast + "_a"), FailedBench(kFast + "_b"), Bench(kSlow + "_a", 200)})});
    const std::string html = RankingHtml({ranking});
    const std::size_t row = html.find("<tr><td class=\"name\">" + kFast);
    ASSERT_NE(row, std::string::npos) << html;
    const std::string heatRow = html.substr(row, html.find("</tr>", row) - row);
    EXPECT_NE(heatRow.find(">failed</td>"), std::string::npos) << heatRow;
    EXPECT_EQ(heatRow.find("&ndash;"), std::string::npos) << heatRow;
}

TResultRun RunOf(const std::string& method, const std::string& version, double bench,
                 std::optional<TScoreInterval> interval = std::nullopt) {
    TResultRow row = Bench(kFast + "_a", bench);
    row.BenchInterval = interval;
    TResultRun run = StoredRun("A", {row});
    run.Method = method;
    run.ProgramVersion = version;
    return run;
}

// A ten-run Bench of 2554 and a relative one of 178 of the same copy are never pooled (to 1366), nor
// two versions: each method is ranked from its newest version unless the options choose.
TEST(Ranking, MethodsAndVersionsAreRankedEachOnItsOwn) {
    TempFolder folder;
    TResultsDatabase database(folder.Path() + "/results.sqlite", TDatabaseAccess::Write);
    StoreRuns(database, {RunOf("spec", "1.0.4", 2554), RunOf("relative", "1.0.4", 178), RunOf("spec", "1.0.9", 300),
                         RunOf("spec", "1.0.10", 200), RunOf("spec", "1.0.10", 210)});
    const auto scores = [&](const TRankOptions& options) {
        std::vector<std::tuple<std::string, std::string, double>> found;
        for (const TRanking& ranking : RankStoredRuns(database, options))
            found.emplace_back(ranking.Method, ranking.Version, *ranking.Processors.at(0).Families.at(0).Score);
        return found;
    };
    using TFound = std::vector<std::tuple<std::string, std::string, double>>;
    EXPECT_EQ(scores({}), (TFound{{"relative", "1.0.4", 178}, {"spec", "1.0.10", 205}}))
        << "1.0.10 is newer than 1.0.9";
    TRankOptions chosen;
    chosen.Selection.Version = "1.0.4";
    EXPECT_EQ(scores(chosen), (TFound{{"relative", "1.0.4", 178}, {"spec", "1.0.4", 2554}}));
    chosen.Selection.Method = "spec";
    EXPECT_EQ(scores(chosen), (TFound{{"spec", "1.0.4", 2554}}));
    TRankOptions every;
    every.EveryVersion = true;
    EXPECT_EQ(
        scores(every),
        (TFound{{"relative", "1.0.4", 178}, {"spec", "1.0.10", 205}, {"spec", "1.0.9", 300}, {"spec", "1.0.4", 2554}}));
}

// Relative runs carry 95 % intervals: a copy's table gives their span beside the rows' spread.
TEST(Ranking, ACopysSpreadGivesItsRowsAndTheSpanOfTheirIntervals) {
    TempFolder folder;
    TResultsDatabase database(folder.Path() + "/results.sqlite", TDatabaseAccess::Write);
    StoreRuns(database, {RunOf("relative", "1.0.5", 180, TScoreInterval{175, 186}),
                         RunOf("relative", "1.0.5", 170, TScoreInterval{166, 177}),
                         RunOf("relative", "1.0.5", 178, TScoreInterval{171, 183})});
    const TRanking ranking = OnlyRanking(RankStoredRuns(database, {}));
    const TCopyScore& copy = ranking.Processors.at(0).Copies.at(0);
    EXPECT_EQ(copy.Spread.Count, 3);
    EXPECT_EQ(copy.Spread.Minimum, 170);
    EXPECT_EQ(copy.Spread.Median, 178);
    EXPECT_EQ(copy.Spread.Maximum, 180);
    ASSERT_TRUE(copy.Spread.Interval);
    EXPECT_EQ(copy.Spread.Interval->Low, 166);
    EXPECT_EQ(copy.Spread.Interval->High, 186);
    EXPECT_TRUE(std::regex_search(RankingText({ranking}), std::regex("170 / 178 / 180 +166-186")))
        << RankingText({ranking});
    // One copy: the family's interval is its copy's.
    ASSERT_TRUE(ranking.Processors.at(0).Families.at(0).Spread.Interval);
    EXPECT_EQ(ranking.Processors.at(0).Families.at(0).Spread.Interval->Low, 166);
}

TEST(Ranking, PatternsChooseProcessorsAndCopiesAndARepeatedOptionAdds) {
    TempFolder folder;
    TResultsDatabase database(folder.Path() + "/results.sqlite", TDatabaseAccess::Write);
    std::vector<TResultRun> runs;
    for (const std::string identity : {"Blended_SSE2_Intel_F6_M85", "Blended_SSE2_Centaur (VIA)_F6_M10", "Dothan"})
        runs.push_back(
            StoredRun(identity, {Bench(kFast + "_a", 100), Bench(kSlow + "_a", 300), Bench(kWrong + "_a", 200)}));
    StoreRuns(database, runs);
    const auto rank = [&](const TRankOptions& options) {
        std::vector<std::string> found;
        for (const TProcessorRanking& processor : OnlyRanking(RankStoredRuns(database, options)).Processors) {
            std::string families;
            for (const TFamilyScore& family : processor.Families)
                families += " " + family.Family;
            found.push_back(processor.Identity + ":" + families);
        }
        return found;
    };
    using TFound = std::vector<std::string>;
    TRankOptions options;
    options.Selection.Processors = {"*Intel*", "Doth?n"};
    EXPECT_EQ(rank(options), (TFound{"Blended_SSE2_Intel_F6_M85: " + kFast + " " + kWrong + " " + kSlow,
                                     "Dothan: " + kFast + " " + kWrong + " " + kSlow}));
    options.Selection.Processors = {"Dothan"};
    options.Selection.Authors = {"QRV"};
    options.Selection.Tags = {"Pas", "SSE[23]"};
    EXPECT_EQ(rank(options), (TFound{"Dothan: " + kFast}));
    options.Selection.Authors = {};
    options.Selection.Families = {"*_Pas_*"};
    options.Selection.Tags = {};
    EXPECT_EQ(rank(options), (TFound{"Dothan: " + kWrong + " " + kSlow}));
    TRankOptions byClass;
    byClass.Grouping = TGrouping::TargetClass;
    byClass.Selection.Families = {kFast};
    EXPECT_EQ(rank(byClass), (TFound{"Blended_SSE2: " + kFast, "Dothan: " + kFast}));
    EXPECT_EQ(OnlyRanking(RankStoredRuns(database, byClass)).Processors[0].Runs, 2) << "both Blended_SSE2 runs";
    EXPECT_NE(RankingText(RankStoredRuns(database, byClass)).find("Target class Blended_SSE2 (2 runs)"),
              std::string::npos);
}

// Enough runs to be read in stretches at once: every row counts once, each family's history stays in the
// runs' order, and a family that failed in every run is named with a few of its failed rows and the count.
TEST(Ranking, ManyRunsReadAtOnceCountEveryRowOnceInTheirOrder) {
    TempFolder folder;
    TResultsDatabase database(folder.Path() + "/results.sqlite", TDatabaseAccess::Write);
    std::vector<TResultRun> runs;
    for (int i = 0; i < 300; ++i)
        runs.push_back(StoredRun("A", {Bench(kFast + "_a", 100 + i), FailedBench(kSlow + "_a")}));
    StoreRuns(database, runs);
    const TRanking ranking = OnlyRanking(RankStoredRuns(database, {}));
    ASSERT_EQ(ranking.Processors.size(), 1u);
    EXPECT_EQ(ranking.Processors[0].Runs, 300);
    const TCopyScore& copy = ranking.Processors[0].Copies[0];
    EXPECT_EQ(copy.Spread.Count, 300);
    EXPECT_EQ(copy.Spread.Minimum, 100);
    EXPECT_EQ(copy.Spread.Median, 249.5);
    EXPECT_EQ(copy.Spread.Maximum, 399);
    const std::vector<TRunScore>& history = ranking.Processors[0].Families[0].History;
    ASSERT_EQ(history.size(), 300u);
    for (std::size_t i = 0; i < history.size(); ++i)
        EXPECT_EQ(history[i].Score, 100 + static_cast<double>(ranking.Runs[history[i].Run].Id) - 1) << i;
    EXPECT_TRUE(std::is_sorted(history.begin(), history.end(),
                               [](const TRunScore& a, const TRunScore& b) { return a.Run < b.Run; }));
    EXPECT_EQ(ranking.FailureCounts.at(kSlow), 300);
    EXPECT_EQ(ranking.Failures.at(kSlow).size(), kMostNamedFailures);
    EXPECT_NE(RankingText({ranking}).find("    and 280 more failed rows\n"), std::string::npos);
}

// A family's interval is the mean of its copies' ends, and none where a copy's row carries none.
TEST(Spread, AFamilysIntervalIsTheMeanOfItsCopiesOnlyWhereEveryRowCarriesOne) {
    const TSpread a = SpreadOf({100, 104}, {{96, 106}, {98, 110}});
    const TSpread b = SpreadOf({200}, {{190, 214}});
    const TSpread partial = SpreadOf({300, 310}, {{290, 320}});
    EXPECT_EQ(a.Interval, (TScoreInterval{96, 110}));
    const std::optional<TScoreInterval> mean = MeanInterval({a, b});
    ASSERT_TRUE(mean);
    EXPECT_EQ(*mean, (TScoreInterval{143, 162}));
    EXPECT_FALSE(MeanInterval({a, partial}));
    EXPECT_FALSE(MeanInterval({}));
}

TEST_F(RankingTest, TheFormatsCarryTheSameTablesAndMarks) {
    const TRanking ranking = Rank();
    const std::string text = RankingText({ranking});
    EXPECT_NE(text.find(kFamilyRule), std::string::npos);
    EXPECT_NE(text.find("== Method spec, version 1.0.4 (5 runs) =="), std::string::npos) << text;
    // kFast on A: 98.7 (the mean of 100, 96, 100), 102 and 110 in its three runs.
    EXPECT_TRUE(std::regex_search(text, std::regex("1 +" + kFast + " +100 +1\\.000 +3 +3 +98\\.7 / 102 / 110 +6")))
        << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("- +" + kWrong + " +50 +0\\.500 +1 +1 +50 / 50 / 50 +1 +FAILED")))
        << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(kFast + "_b +90 +2 +84 / 90 / 96"))) << text;
    EXPECT_EQ(RankingText({ranking}, true).find(kFast + "_b"), std::string::npos) << "families only";

    const std::string csv = RankingCsv({ranking});
    EXPECT_TRUE(csv.starts_with("table,processor,rank,name,score,ratio,copies,rows,failed_rows,processors,correct,"
                                "method,version,runs,minimum,median,maximum,interval_low,interval_high\r\n"));
    EXPECT_NE(csv.find("family,A,1," + kFast + ",100,1.000,3,6,0,,yes,spec,1.0.4,3,98.7,102,110,,\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("family,B,," + kCrash + ",5,0.050,1,1,1,,no,spec,1.0.4,1,5,5,5,,\r\n"), std::string::npos)
        << csv;
    EXPECT_NE(csv.find("copy,A,," + kFast + "_b,90,,,2,0,,,spec,1.0.4,2,84,90,96,,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("overall,,1," + kFast + ",,1.000,,,,2,yes,spec,1.0.4,0,,,,,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("overall,,2," + kSlow + ",,1.155,,,,2,yes,spec,1.0.4,0,,,,,\r\n"), std::string::npos) << csv;

    const auto json = nlohmann::json::parse(RankingJson({ranking}));
    const auto& first = json["rankings"][0];
    EXPECT_EQ(first["benchmark_method"], "spec");
    EXPECT_EQ(first["program_version"], "1.0.4");
    EXPECT_EQ(first["processors"][1]["processor_identity"], "B");
    EXPECT_EQ(first["processors"][1]["families"][0]["family"], kSlow);
    EXPECT_EQ(first["processors"][0]["families"][0]["runs"]["median"], 102);
    EXPECT_EQ(first["processors"][0]["families"][0]["history"].size(), 3u);
    EXPECT_EQ(first["across_processors"][0]["family"], kFast);
    EXPECT_TRUE(first["across_processors"][3]["rank"].is_null());
    EXPECT_EQ(first["failures"][kWrong]["failed_rows"], 1);
    EXPECT_TRUE(first["failures"][kWrong]["named"][0].get<std::string>().starts_with("B: " + kWrong +
                                                                                     "_a (validation) in run #"));

    const std::string html = RankingHtml({ranking});
    for (const char* outside : {"<script", "src=", "url(", "@import", "<link"})
        EXPECT_EQ(html.find(outside), std::string::npos) << "nothing from outside: " << outside;
    EXPECT_FALSE(std::regex_search(html, std::regex("href=\"[^#]"))) << "links within the page only";
    // The heat map: kFast's row on A at the fastest colour, on B at ratio 3.
    EXPECT_NE(html.find("<td style=\"background:#fde725;color:#000\">1.000</td>"), std::string::npos) << html;
    EXPECT_NE(html.find(">3.000</td>"), std::string::npos);
    // At scale: contents, headers and names that stay in view, a copy by processor matrix, the processors'
    // tables folded, failed rows with their run.
    for (const std::string part :
         {"<nav><h2>Contents</h2>", "<a href=\"#r0-copies\">copies</a>",
          "th { background: #e8e8e8; text-align: center; "
          "position: sticky; top: 0;",
          "<details><summary>Processor A (3 runs)</summary>", "<h3 id=\"r0-failed\">Failed rows</h3>"})
        EXPECT_NE(html.find(part), std::string::npos) << part;
    // kFast_b: 90 on A over A's first-ranked 100; never measured on B.
    EXPECT_NE(html.find("<tr><td class=\"name\">" + kFast +
                        "_b</td><td style=\"background:#fde725;color:#000\">"
                        "0.900</td><td class=\"none\">&ndash;</td></tr>"),
              std::string::npos)
        << html;
    EXPECT_TRUE(std::regex_search(html, std::regex("<li><code>B: " + kWrong + "_a \\(validation\\) in run #5 \\[")));
    EXPECT_EQ(html.find("hsl("), std::string::npos) << "no red-to-green scale";
    EXPECT_NE(html.find(kWrong + " <span class=\"failed\">FAILED</span>"), std::string::npos);
}

} // namespace
