#include "ExportComparison.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using namespace glyphtrace;

namespace {

// Takes a list of pairs rather than a map so that a test can give the same name several times and
// choose the order of the rows. A nullopt stands for a row without a Bench score. BenchInterval is
// left at its default.
TResultsExport Export(std::string fileName, const std::vector<std::pair<std::string, std::optional<double>>>& benches) {
    TResultsExport results;
    results.FileName = std::move(fileName);
    for (const auto& [name, bench] : benches) {
        TExportedScore score;
        score.Name = name;
        score.Bench = bench;
        results.Scores.push_back(score);
    }
    return results;
}

// An empty result means that nothing was thrown, and it then fails every search for a word in the
// message. An exception that isn't a runtime_error passes through and fails the test.
std::string MessageOf(const TResultsExport& a, const TResultsExport& b) {
    try {
        CompareExports(a, b);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

TEST(ExportComparison, RatiosOfTheCopiesInBothSortedAscending) {
    const TResultsExport a = Export("/m1/A.json", {{"Glyphtrace_QRV_SSE2_7_a", 200},
                                                   {"Glyphtrace_QRV_SSE2_7_b", 400},
                                                   {"Glyphtrace_QRV_Pas_10_a", 1000},
                                                   {"Glyphtrace_RSK_IA32_2_c", 300},
                                                   {"Glyphtrace_TMW_Pas_11_a", 500}});
    // B lists its copies in another order than A, and each side has one name that the other lacks:
    // TMW_Pas_11_a only in A, QRV_SSE3_1_a only in B. Neither may appear among the ratios.
    const TResultsExport b = Export("/m2/B.json", {{"Glyphtrace_RSK_IA32_2_c", 150},
                                                   {"Glyphtrace_QRV_SSE2_7_b", 600},
                                                   {"Glyphtrace_QRV_Pas_10_a", 1000},
                                                   {"Glyphtrace_QRV_SSE2_7_a", 100},
                                                   {"Glyphtrace_QRV_SSE3_1_a", 90}});
    const TExportComparison comparison = CompareExports(a, b);
    EXPECT_EQ(comparison.FileA, "/m1/A.json");
    EXPECT_EQ(comparison.FileB, "/m2/B.json");
    // The values are 100/200, 150/300, 1000/1000 and 600/400. In the tie at 0.5 the QRV copy must
    // come before the RSK copy, which is their order in A and by name, but not in B.
    const std::vector<std::pair<std::string, double>> expected = {{"Glyphtrace_QRV_SSE2_7_a", 0.5},
                                                                  {"Glyphtrace_RSK_IA32_2_c", 0.5},
                                                                  {"Glyphtrace_QRV_Pas_10_a", 1.0},
                                                                  {"Glyphtrace_QRV_SSE2_7_b", 1.5}};
    // An assertion that ends the test, because the loop and the lines after it index Ratios up to
    // the expected size.
    ASSERT_EQ(comparison.Ratios.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(comparison.Ratios[i].Name, expected[i].first) << i;
        EXPECT_DOUBLE_EQ(comparison.Ratios[i].Ratio, expected[i].second) << i;
    }
    // The last ratio, 600/400, keeps both scores it was made from; the tool tip below needs them.
    EXPECT_EQ(comparison.Ratios[3].BenchA, 400);
    EXPECT_EQ(comparison.Ratios[3].BenchB, 600);

    // The chart keeps the order of the ratios, with one bar per category. Labels drop the
    // "Glyphtrace_" prefix, and the tool tip shows the file names without their folders and the
    // ratio with three decimals.
    const TBarChart chart = RatioChart(comparison);
    ASSERT_EQ(chart.Categories.size(), 4u);
    EXPECT_EQ(chart.SlotNames.size(), 1u);
    EXPECT_EQ(chart.Categories[0].Label, "QRV_SSE2_7_a");
    // Category 1 is the RSK copy, the second of the two at 0.5, so its tag also confirms the
    // order.
    EXPECT_EQ(chart.Categories[1].Tag, "IA32");
    EXPECT_EQ(chart.Categories[3].Bars.at(0).Value, 1.5);
    EXPECT_EQ(chart.Categories[3].Bars.at(0).ToolTip,
              "Glyphtrace_QRV_SSE2_7_b\nBench 400 in A.json, 600 in B.json: ratio 1.500");
    EXPECT_NE(chart.Title.find("B.json"), std::string::npos);
    EXPECT_NE(chart.Title.find("A.json"), std::string::npos);
}

// The reader refuses such scores; the tool tip still never shows more than the number.
TEST(ExportComparison, AScoreTooLongForFixedPointIsWrittenInItsShortestForm) {
    // In fixed point these scores would take 65 and 301 digits. The ratio is 2e300 / 1e64 = 2e236,
    // still within the range of a double.
    const TExportComparison comparison = CompareExports(Export("A.json", {{"Glyphtrace_QRV_SSE2_7_a", 1e64}}),
                                                        Export("B.json", {{"Glyphtrace_QRV_SSE2_7_a", 2e300}}));
    EXPECT_EQ(RatioChart(comparison).Categories.at(0).Bars.at(0).ToolTip,
              "Glyphtrace_QRV_SSE2_7_a\nBench 1e+64 in A.json, 2e+300 in B.json: ratio 2e+236");
}

TEST(ExportComparison, ACopyWithSeveralRowsComparesItsFastest) {
    // Bench Test leaves three rows per copy in the view, and the export keeps them all.
    const TResultsExport a = Export("A.json", {{"Glyphtrace_QRV_SSE2_7_a", 210},
                                               {"Glyphtrace_QRV_SSE2_7_a", std::nullopt},
                                               {"Glyphtrace_QRV_SSE2_7_a", 200}});
    const TResultsExport b = Export("B.json", {{"Glyphtrace_QRV_SSE2_7_a", 150}, {"Glyphtrace_QRV_SSE2_7_a", 160}});
    // A's lowest score is 200 and B's is 150, so the ratio is 150 / 200 = 0.75. Taking the first
    // rows would give 150 / 210, and the last ones 160 / 200. The row without a score is passed
    // over and doesn't count as 0.
    const TExportComparison comparison = CompareExports(a, b);
    ASSERT_EQ(comparison.Ratios.size(), 1u);
    EXPECT_DOUBLE_EQ(comparison.Ratios[0].Ratio, 0.75);
}

TEST(ExportComparison, CopiesWithoutABenchScoreOnEitherSideAreLeftOut) {
    // Failed and validation rows come without a Bench score; a score of 0 gives no ratio.
    const TResultsExport a = Export("A.json", {{"Glyphtrace_QRV_SSE2_7_a", 200},
                                               {"Glyphtrace_QRV_SSE2_7_b", std::nullopt},
                                               {"Glyphtrace_QRV_SSE2_7_c", 0},
                                               {"Glyphtrace_QRV_SSE2_7_d", 100}});
    const TResultsExport b = Export("B.json", {{"Glyphtrace_QRV_SSE2_7_a", 220},
                                               {"Glyphtrace_QRV_SSE2_7_b", 300},
                                               {"Glyphtrace_QRV_SSE2_7_c", 300},
                                               {"Glyphtrace_QRV_SSE2_7_d", std::nullopt}});
    // Only copy a has a usable score on both sides, 220 / 200 = 1.1. Copy b has none in A and copy
    // d none in B, while copy c has 0 in A, which would be the divisor.
    const TExportComparison comparison = CompareExports(a, b);
    ASSERT_EQ(comparison.Ratios.size(), 1u);
    EXPECT_EQ(comparison.Ratios[0].Name, "Glyphtrace_QRV_SSE2_7_a");
    // 1.1 has no exact binary form, so the comparison allows the few last bits of rounding that
    // EXPECT_DOUBLE_EQ accepts.
    EXPECT_DOUBLE_EQ(comparison.Ratios[0].Ratio, 1.1);
}

TEST(ExportComparison, NothingToCompareNamesTheFileAtFault) {
    const TResultsExport measured = Export("/m1/A.json", {{"Glyphtrace_QRV_SSE2_7_a", 200}});
    const TResultsExport others = Export("/m2/B.json", {{"Glyphtrace_RSK_SSE2_5_a", 210}});
    const TResultsExport unmeasured =
        Export("/m3/V.json", {{"Glyphtrace_QRV_SSE2_7_a", std::nullopt}, {"Glyphtrace_QRV_SSE2_7_b", std::nullopt}});
    const TResultsExport empty = Export("/m4/E.json", {});
    // Each case gives A, B and the words that the message must hold, with paths in full and in
    // quotes. With scores on both sides but no shared name, both files are named. A file without
    // any score is named whichever side it is on, and an export with no rows counts as one without
    // scores.
    const std::tuple<const TResultsExport*, const TResultsExport*, std::vector<std::string>> cases[] = {
        {&measured, &others, {"\"/m2/B.json\"", "other candidates", "\"/m1/A.json\""}},
        {&measured, &unmeasured, {"\"/m3/V.json\"", "no Bench score"}},
        {&unmeasured, &measured, {"\"/m3/V.json\"", "no Bench score"}},
        {&empty, &measured, {"\"/m4/E.json\"", "no Bench score"}},
    };
    for (const auto& [a, b, words] : cases) {
        const std::string message = MessageOf(*a, *b);
        for (const std::string& word : words)
            EXPECT_NE(message.find(word), std::string::npos) << message;
    }
}

} // namespace

namespace {

// Ratios of two methods, processors or versions compare more than the copies: the chart says so above it.
TEST(ExportComparison, ExportsOfAnotherMethodProcessorOrVersionAreSaidToDiffer) {
    const auto made = [](std::string fileName, std::string method, std::string processor, std::string version) {
        TResultsExport results = Export(std::move(fileName), {{"Glyphtrace_QRV_SSE2_7_a", 200}});
        results.BenchmarkMethod = std::move(method);
        results.ProcessorIdentity = std::move(processor);
        results.ProgramVersion = std::move(version);
        return results;
    };
    const TResultsExport a = made("/m1/A.json", "spec", "Blended_SSE2_AMD_F26_M2", "1.0.4");
    const struct {
        const char* Name;
        TResultsExport B;
        const char* Notice;
    } cases[] = {
        {"alike", made("B.json", "spec", "Blended_SSE2_AMD_F26_M2", "1.0.4"), ""},
        {"another method", made("B.json", "relative", "Blended_SSE2_AMD_F26_M2", "1.0.4"),
         "A.json and B.json differ in more than their copies: measuring method ten-run and relative"},
        {"another processor and version", made("B.json", "spec", "Blended_SSE2_Intel_F6_M158", "1.0.5"),
         "A.json and B.json differ in more than their copies: processor Blended_SSE2_AMD_F26_M2 and "
         "Blended_SSE2_Intel_F6_M158, program version 1.0.4 and 1.0.5"},
        {"an older export that does not say", made("B.json", "", "", ""), ""},
    };
    for (const auto& test : cases) {
        const TExportComparison comparison = CompareExports(a, test.B);
        EXPECT_EQ(comparison.Differences, test.Notice) << test.Name;
        EXPECT_EQ(RatioChart(comparison).Notice, test.Notice) << test.Name;
    }
}

TEST(ExportComparison, WithIntervalsOnBothSidesItSaysWhetherTheChangeIsBeyondBoth) {
    const auto withIntervals =
        [](std::string fileName,
           const std::vector<std::tuple<std::string, double, std::optional<TScoreInterval>>>& rows) {
            TResultsExport results;
            results.FileName = std::move(fileName);
            for (const auto& [name, bench, interval] : rows) {
                TExportedScore score;
                score.Name = name;
                score.Bench = bench;
                score.BenchInterval = interval;
                results.Scores.push_back(score);
            }
            return results;
        };
    const TResultsExport a = withIntervals("A.json", {{"Glyphtrace_A_Pas_1_a", 100, TScoreInterval{99, 101}},
                                                      {"Glyphtrace_A_Pas_2_a", 100, TScoreInterval{99, 101}},
                                                      {"Glyphtrace_A_Pas_3_a", 100, TScoreInterval{95, 105}},
                                                      {"Glyphtrace_A_Pas_4_a", 100, std::nullopt},
                                                      // its faster repetition, with its own interval, counts
                                                      {"Glyphtrace_A_Pas_5_a", 120, TScoreInterval{118, 122}},
                                                      {"Glyphtrace_A_Pas_5_a", 100, TScoreInterval{99, 101}}});
    const TResultsExport b = withIntervals("B.json", {{"Glyphtrace_A_Pas_1_a", 103, TScoreInterval{102, 104}},
                                                      {"Glyphtrace_A_Pas_2_a", 103, TScoreInterval{99.5, 105}},
                                                      {"Glyphtrace_A_Pas_3_a", 103, TScoreInterval{102, 104}},
                                                      {"Glyphtrace_A_Pas_4_a", 103, TScoreInterval{102, 104}},
                                                      {"Glyphtrace_A_Pas_5_a", 103, TScoreInterval{102, 104}}});
    std::map<std::string, std::optional<bool>> beyond;
    for (const TScoreRatio& ratio : CompareExports(a, b).Ratios)
        beyond[ratio.Name] = ratio.BeyondBothIntervals;
    EXPECT_EQ(beyond["Glyphtrace_A_Pas_1_a"], true);
    EXPECT_EQ(beyond["Glyphtrace_A_Pas_2_a"], false); // A's Bench lies in B's interval
    EXPECT_EQ(beyond["Glyphtrace_A_Pas_3_a"], false); // B's Bench lies in A's interval
    EXPECT_EQ(beyond["Glyphtrace_A_Pas_4_a"], std::nullopt);
    EXPECT_EQ(beyond["Glyphtrace_A_Pas_5_a"], true);
    const TBarChart chart = RatioChart(CompareExports(a, b));
    std::map<std::string, std::string> tips;
    for (const TBarCategory& category : chart.Categories)
        tips[category.Label] = category.Bars[0].ToolTip;
    EXPECT_NE(tips["A_Pas_1_a"].find("beyond both intervals"), std::string::npos) << tips["A_Pas_1_a"];
    EXPECT_NE(tips["A_Pas_2_a"].find("within an interval"), std::string::npos) << tips["A_Pas_2_a"];
    EXPECT_EQ(tips["A_Pas_4_a"].find("interval"), std::string::npos) << tips["A_Pas_4_a"];
    // Drawn apart, and the legend says why.
    std::map<std::string, bool> marked;
    for (const TBarCategory& category : chart.Categories)
        marked[category.Label] = category.Bars[0].Marked;
    EXPECT_EQ(marked, (std::map<std::string, bool>{{"A_Pas_1_a", true},
                                                   {"A_Pas_2_a", false},
                                                   {"A_Pas_3_a", false},
                                                   {"A_Pas_4_a", false},
                                                   {"A_Pas_5_a", true}}));
    EXPECT_EQ(chart.MarkedLegend, "change beyond both intervals");
    EXPECT_EQ(RatioChart(CompareExports(a, a)).MarkedLegend, "") << "no bar marked, no legend for it";
}

} // namespace
