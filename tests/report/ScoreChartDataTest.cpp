#include "ScoreChartData.h"
#include "TextRows.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace glyphtrace;

namespace {

// Keeps empty slots as nullopt, so that a comparison also catches a bar in the wrong slot.
std::vector<std::optional<double>> Values(const TBarCategory& category) {
    std::vector<std::optional<double>> values;
    for (const TBar& bar : category.Bars)
        values.push_back(bar.Value);
    return values;
}

std::vector<std::string> Labels(const TBarChart& chart) {
    std::vector<std::string> labels;
    for (const TBarCategory& category : chart.Categories)
        labels.push_back(category.Label);
    return labels;
}

constexpr std::nullopt_t none = std::nullopt;

TEST(ScoreChartData, OneCategoryPerCandidateInSelectionOrderWithTheCopiesInTheirSlots) {
    // As the view leaves them: ordered by Bench, not by name.
    const std::vector<std::string> rows = {
        "Glyphtrace_RSK_IA32_2_d\t3\t90\t100\t190",  "Glyphtrace_QRV_SSE2_10_a\t0\t100\t110\t210",
        "Glyphtrace_QRV_SSE2_9_b\t5\t120\t130\t250", "Glyphtrace_QRV_Pas_17_c\tA\t400\t500\t900",
        "Glyphtrace_QRV_SSE2_9_a\t0\t200\t210\t410",
    };
    const TBarChart chart = ScoreChart(RowsOfText(rows), TChartScore::Bench);
    EXPECT_EQ(Labels(chart), (std::vector<std::string>{"QRV_Pas_17", "QRV_SSE2_9", "QRV_SSE2_10", "RSK_IA32_2"}));
    EXPECT_EQ(chart.SlotNames, (std::vector<std::string>{"_a", "_b", "_c", "_d"}));
    ASSERT_EQ(chart.Categories.size(), 4u);
    EXPECT_EQ(Values(chart.Categories[0]), (std::vector<std::optional<double>>{none, none, 900, none}));
    EXPECT_EQ(Values(chart.Categories[1]), (std::vector<std::optional<double>>{410, 250, none, none}));
    EXPECT_EQ(Values(chart.Categories[2]), (std::vector<std::optional<double>>{210, none, none, none}));
    EXPECT_EQ(Values(chart.Categories[3]), (std::vector<std::optional<double>>{none, none, none, 190}));
    EXPECT_EQ(chart.Categories[0].Tag, "Pas");
    EXPECT_EQ(chart.Categories[3].Tag, "IA32");
    EXPECT_EQ(chart.Categories[1].Bars[1].ToolTip, "Glyphtrace_QRV_SSE2_9_b   5   120   130   250");
    EXPECT_EQ(chart.Categories[0].Bars[0].ToolTip, "") << "an empty slot has nothing to show";
    EXPECT_TRUE(chart.EmptyText.empty());
}

TEST(ScoreChartData, TheChosenScoreIsTheOneShown) {
    const std::vector<std::string> rows = {"Glyphtrace_QRV_SSE_3_a\t4\t11\t22\t33"};
    const std::tuple<TChartScore, double, std::string> cases[] = {
        {TChartScore::SubBench1, 11, "SubBench1"},
        {TChartScore::SubBench2, 22, "SubBench2"},
        {TChartScore::Bench, 33, "Bench"},
    };
    for (const auto& [score, value, name] : cases) {
        const TBarChart chart = ScoreChart(RowsOfText(rows), score);
        ASSERT_EQ(chart.Categories.size(), 1u) << name;
        EXPECT_EQ(chart.Categories[0].Bars[0].Value, value) << name;
        EXPECT_EQ(ChartScoreName(score), name);
        EXPECT_NE(chart.ValueTitle.find(name), std::string::npos) << chart.ValueTitle;
    }
}

TEST(ScoreChartData, FailedRowsAreMissingBarsNever9999) {
    const std::vector<std::string> rows = {
        "Glyphtrace_QRV_SSE3_1_a\t0\t50\t60\t110",
        "Glyphtrace_QRV_SSE3_1_b\tFailed\t9999\t9999\t9999",
        "Glyphtrace_QRV_SSE3_1_d\tFailed\t9999\t9999\t9999",
        "Glyphtrace_TMW_Pas_11_a\tFailed\t9999\t9999\t9999",
    };
    for (const TChartScore score : {TChartScore::SubBench1, TChartScore::SubBench2, TChartScore::Bench}) {
        const TBarChart chart = ScoreChart(RowsOfText(rows), score);
        EXPECT_EQ(Labels(chart), (std::vector<std::string>{"QRV_SSE3_1 (failed: bd)", "TMW_Pas_11 (failed: a)"}));
        for (const TBarCategory& category : chart.Categories)
            for (const TBar& bar : category.Bars)
                EXPECT_NE(bar.Value, 9999) << category.Label;
        EXPECT_EQ(Values(chart.Categories[1]), (std::vector<std::optional<double>>{none, none, none, none}));
        EXPECT_LT(ChooseValueAxis(chart, false).High, 9999);
    }
}

TEST(ScoreChartData, AMeasuredRowOutweighsAFailedOneOfTheSameCopy) {
    const std::vector<std::string> rows = {"Glyphtrace_QRV_MMX_4_c\t8\t70\t80\t150",
                                           "Glyphtrace_QRV_MMX_4_c\tFailed\t9999\t9999\t9999"};
    const TBarChart chart = ScoreChart(RowsOfText(rows), TChartScore::Bench);
    EXPECT_EQ(Labels(chart), std::vector<std::string>{"QRV_MMX_4"});
    EXPECT_EQ(chart.Categories[0].Bars[2].Value, 150);
}

// A loaded library may name its copies otherwise: every name the registry takes gets its bar, in a slot
// after the designed four.
TEST(ScoreChartData, CopiesBeyondTheDesignedFourGetSlotsOfTheirOwn) {
    const TBarChart chart =
        ScoreChart(RowsOfText({"Glyphtrace_XMP_AVX2_1_a\t0\t10\t20\t30", "Glyphtrace_XMP_AVX2_1_e\t4\t11\t20\t31",
                               "Glyphtrace_XMP_AVX2_1_a_fast\t8\t9\t20\t29", "Glyphtrace_XMP_AVX2_1_\tC\t12\t20\t32",
                               "Glyphtrace_XMP_AVX2_1_f\tFailed\t9999\t9999\t9999",
                               "Glyphtrace_QRV_SSE2_7_b\tFailed\t9999\t9999\t9999"}),
                   TChartScore::Bench);
    EXPECT_EQ(chart.SlotNames, (std::vector<std::string>{"_a", "_b", "_c", "_d", "_", "_a_fast", "_e", "_f"}));
    ASSERT_EQ(chart.Categories.size(), 2u);
    EXPECT_EQ(chart.Categories[0].Label, "QRV_SSE2_7 (failed: b)");
    EXPECT_EQ(chart.Categories[1].Label, "XMP_AVX2_1 (failed: f)");
    EXPECT_EQ(Values(chart.Categories[1]),
              (std::vector<std::optional<double>>{30, none, none, none, 32, 29, 31, none}));
    EXPECT_NE(chart.CategoryTitle.find("_d _ _a_fast _e _f from left to right"), std::string::npos)
        << chart.CategoryTitle;
}

TEST(ScoreChartData, RowsWithoutScoresMakeAnEmptyChartThatSaysWhy) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"empty view", {}},
        {"validation rows", {"Glyphtrace_QRV_SSE2_7_a\t0\tPassed", "Glyphtrace_QRV_SSE2_7_b\t4\tFailed"}},
        {"alignment rows", {"Glyphtrace_QRV_SSE2_7_a\t0", "Glyphtrace_QRV_SSE2_7_b\t4"}},
        {"no candidate name", {"Glyphtrace_QRV_SSE2_x_a\t0\t1\t2\t3", "\tFailed\t9999\t9999\t9999", "_a\t0\t1\t2\t3"}},
        {"no number", {"Glyphtrace_QRV_SSE2_7_a\t0\tmany\tmore\tmost"}},
    };
    for (const auto& [name, rows] : cases) {
        const TBarChart chart = ScoreChart(RowsOfText(rows), TChartScore::Bench);
        EXPECT_TRUE(chart.Categories.empty()) << name;
        EXPECT_FALSE(chart.EmptyText.empty()) << name;
    }
}

TEST(ScoreChartData, ValidationRowsBesideBenchmarkRowsLeaveTheirCopiesEmpty) {
    const std::vector<std::string> rows = {"Glyphtrace_QRV_SSE2_7_a\t0\tPassed",
                                           "Glyphtrace_QRV_SSE2_7_b\t4\t300\t310\t610",
                                           "Glyphtrace_QRV_SSE2_7_a\t0\tFailed"};
    const TBarChart chart = ScoreChart(RowsOfText(rows), TChartScore::Bench);
    EXPECT_EQ(Labels(chart), std::vector<std::string>{"QRV_SSE2_7"});
    EXPECT_EQ(Values(chart.Categories[0]), (std::vector<std::optional<double>>{none, 610, none, none}));
}

TEST(ScoreChartData, RepeatedRowsOfACopyShowTheFastestForEachScore) {
    // Bench Test: three rows per copy; the fastest SubBench1 and the fastest Bench come from different rows.
    const std::vector<std::string> rows = {
        "Glyphtrace_RSK_SSE2_5_b\tE\t100\t140\t240",
        "Glyphtrace_RSK_SSE2_5_b\tE\t104\t130\t234",
        "Glyphtrace_RSK_SSE2_5_b\tE\t99\t150\t249",
    };
    const TBarChart bench = ScoreChart(RowsOfText(rows), TChartScore::Bench);
    ASSERT_EQ(bench.Categories.size(), 1u);
    EXPECT_EQ(bench.Categories[0].Bars[1].Value, 234);
    EXPECT_EQ(bench.Categories[0].Bars[1].ToolTip,
              "Glyphtrace_RSK_SSE2_5_b   E   104   130   234\nfastest of 3 rows of this copy");
    const TBarChart first = ScoreChart(RowsOfText(rows), TChartScore::SubBench1);
    EXPECT_EQ(first.Categories[0].Bars[1].Value, 99);
    EXPECT_EQ(first.Categories[0].Bars[1].ToolTip.substr(0, 45), "Glyphtrace_RSK_SSE2_5_b   E   99   150   249\n");
}

TEST(ScoreChartData, ScoresReadWithTheUsersDecimalSeparator) {
    // From 9 digits on a score is written in exponent form with the user's separator.
    const std::vector<std::string> rows = {"Glyphtrace_QRV_Pas_10_a\t0\t1,50000000E+09\t1\t1,50000001E+09"};
    const TBarChart chart = ScoreChart(RowsOfText(rows, ","), TChartScore::SubBench1);
    ASSERT_EQ(chart.Categories.size(), 1u);
    EXPECT_EQ(chart.Categories[0].Bars[0].Value, 1.5e9);
    EXPECT_TRUE(ScoreChart(RowsOfText(rows), TChartScore::SubBench1).Categories.empty()) << "a comma is no point";
}

TEST(ScoreChartData, ValueAxisFitsTheDataWithRoundTicks) {
    // Builds a chart with one category and one bar per value, without intervals, so only the
    // values and the baseline can influence the axis.
    const auto chartOf = [](std::vector<std::optional<double>> values, double baseline) {
        TBarChart chart;
        chart.Baseline = baseline;
        TBarCategory category;
        for (const auto& value : values)
            category.Bars.push_back({value, "", std::nullopt});
        chart.Categories.push_back(category);
        return chart;
    };
    // The baseline decides which value the axis has to keep in view. Scores grow from 0 on a
    // linear axis, while ratios are read against 1, so 1.2 and 1.4 give an axis from 0.9 to 1.5.
    const double scores = kScoreBaseline;
    const double ratios = kRatioBaseline;
    const struct {
        const char* Name;
        std::vector<std::optional<double>> Values;
        double Baseline;
        bool Logarithmic;
        // The low end need not be a tick: the ratios 0.3 and 2.5 on a logarithmic axis start at
        // 0.19, with the first tick at 0.5. A score that is itself a power of ten gets a further
        // decade below it, so 100 starts at 10 and its bar has a height.
        double Low, High;
        std::vector<double> Ticks;
        // Decimals needed to write the ticks apart: steps of 0.02 need 2, whole numbers 0.
        int Decimals;
    } cases[] = {
        {"linear", {120, none, 2000}, scores, false, 0, 2500, {0, 500, 1000, 1500, 2000, 2500}, 0},
        {"logarithmic", {120, none, 2000}, scores, true, 100, 10000, {100, 200, 500, 1000, 2000, 5000, 10000}, 0},
        {"logarithmic powers of ten", {100, 1000}, scores, true, 10, 1000, {10, 20, 50, 100, 200, 500, 1000}, 0},
        {"logarithmic one value", {100}, scores, true, 10, 100, {10, 20, 50, 100}, 0},
        {"logarithmic within a decade", {300, 700}, scores, true, 100, 1000, {100, 200, 500, 1000}, 0},
        {"logarithmic without zero", {0, 35}, scores, true, 10, 100, {10, 20, 50, 100}, 0},
        {"logarithmic many decades",
         {0.5, 40000},
         scores,
         true,
         0.1,
         100000,
         {0.1, 1, 10, 100, 1000, 10000, 100000},
         1},
        {"no values linear", {none}, scores, false, 0, 1, {0, 0.2, 0.4, 0.6, 0.8, 1}, 1},
        {"no values logarithmic", {none}, scores, true, 1, 10, {1, 2, 5, 10}, 0},
        // Ratios just below 1, which an axis from 0 or from a power of ten cannot show apart.
        {"ratios linear", {0.91, 0.95, 1.0}, ratios, false, 0.9, 1.02, {0.9, 0.92, 0.94, 0.96, 0.98, 1, 1.02}, 2},
        {"ratios logarithmic", {0.91, 0.95, 1.0}, ratios, true, 0.9, 1.02, {0.9, 0.92, 0.94, 0.96, 0.98, 1, 1.02}, 2},
        {"ratios all above 1 keep 1 in sight",
         {1.2, 1.4},
         ratios,
         false,
         0.9,
         1.5,
         {0.9, 1, 1.1, 1.2, 1.3, 1.4, 1.5},
         1},
        {"ratios over decades", {0.05, 3}, ratios, true, 0.01, 10, {0.01, 0.1, 1, 10}, 2},
        {"ratios far apart on a logarithmic axis stay above 0",
         {0.3, 2.5},
         ratios,
         true,
         0.19,
         3,
         {0.5, 1, 1.5, 2, 2.5, 3},
         1},
    };
    for (const auto& test : cases) {
        // A logarithmic axis has no place for 0 or less, so such values are left out when it is
        // chosen: 0 and 35 give 10 to 100. The checks below exempt them as well.
        const TValueAxis axis = ChooseValueAxis(chartOf(test.Values, test.Baseline), test.Logarithmic);
        EXPECT_NEAR(axis.Low, test.Low, 1e-9) << test.Name;
        EXPECT_NEAR(axis.High, test.High, 1e-9) << test.Name;
        // Stops at a wrong number of ticks, since the loop reads both lists with the same index.
        ASSERT_EQ(axis.Ticks.size(), test.Ticks.size()) << test.Name;
        for (std::size_t i = 0; i < test.Ticks.size(); ++i)
            EXPECT_NEAR(axis.Ticks[i], test.Ticks[i], 1e-9) << test.Name << " tick " << i;
        EXPECT_EQ(axis.Decimals, test.Decimals) << test.Name;
        for (const auto& value : test.Values)
            if (value && (*value > 0 || !test.Logarithmic)) {
                EXPECT_LE(axis.Low, *value) << test.Name;
                EXPECT_GE(axis.High, *value) << test.Name;
            }
        if (test.Logarithmic) {
            EXPECT_GT(axis.Low, 0) << test.Name;
        }
    }
}

} // namespace

namespace {

TEST(ScoreChartData, ARelativeRowsIntervalGoesWithItsBarForTheChosenScore) {
    std::vector<TReportRow> rows =
        RowsOfText({"Glyphtrace_RSK_SSE2_5_a\t0\t100\t140\t240", "Glyphtrace_RSK_SSE2_5_b\tE\t104\t130\t234",
                    "Glyphtrace_RSK_SSE2_5_b\tE\t99\t150\t249"});
    rows[1].Uncertainty = TRowUncertainty{{103, 106}, {128, 131}, {232, 260}, 234.2, {}};
    rows[2].Uncertainty = TRowUncertainty{{98, 100}, {148, 152}, {247, 252}, 249, {}};
    const TBarChart bench = ScoreChart(rows, TChartScore::Bench);
    ASSERT_EQ(bench.Categories.size(), 1u);
    EXPECT_FALSE(bench.Categories[0].Bars[0].Interval) << "a row of the ten-run method has none";
    ASSERT_TRUE(bench.Categories[0].Bars[1].Interval);
    EXPECT_EQ(bench.Categories[0].Bars[1].Interval->High, 260);
    EXPECT_NE(bench.Categories[0].Bars[1].ToolTip.find("\n95 % interval 232 to 260"), std::string::npos)
        << bench.Categories[0].Bars[1].ToolTip;
    // SubBench1's bar is the third row's, with that row's SubBench1 interval.
    const TBarChart first = ScoreChart(rows, TChartScore::SubBench1);
    EXPECT_EQ(first.Categories[0].Bars[1].Interval->Low, 98);
    // The axis leaves room for the error bar's top.
    EXPECT_GE(ChooseValueAxis(bench, false).High, 260 * 1.05 - 1e-9);
}

} // namespace
