// Comparing two sides of stored runs: the U test, the verdicts from it and from intervals, the
// geometric mean, sides that would pool methods or versions, and the formats.

#include "Comparison.h"
#include "ComparisonFormats.h"
#include "MannWhitney.h"
#include "ResultsImport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <regex>

using namespace glyphtrace;

namespace {

TEST(MannWhitney, TheTwoSidedPValueIsExactForSmallUntiedSamplesAndApproximatedOtherwise) {
    struct TCase {
        const char* What;
        std::vector<double> A;
        std::vector<double> B;
        double P;
    };
    const std::vector<TCase> cases{
        // Exact: the one arrangement of the extreme and its mirror among C(n + m, n).
        {"3 against 3, apart", {1, 2, 3}, {4, 5, 6}, 2.0 / 20},
        {"5 against 5, apart", {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, 2.0 / 252},
        {"4 against 4, apart", {200, 202, 198, 201}, {150, 152, 149, 151}, 2.0 / 70},
        // U = 2 of 9 pairs: 4 of the 20 arrangements have U <= 2 (one each of 0 and 1, two of 2).
        {"3 against 3, two pairs crossed", {1, 2, 5}, {3, 4, 6}, 2 * 4.0 / 20},
        // Ties: the normal approximation with the tie and continuity corrections, z = 2.6223.
        {"tied values", {1, 2, 2, 3, 3, 3}, {3, 4, 4, 5, 5, 6}, 0.0087328},
        {"all the same", {7, 7, 7}, {7, 7, 7}, 1},
    };
    for (const TCase& test : cases) {
        EXPECT_NEAR(MannWhitneyPValue(test.A, test.B), test.P, 1e-6) << test.What;
        EXPECT_NEAR(MannWhitneyPValue(test.B, test.A), test.P, 1e-6) << test.What << ", sides swapped";
    }
}

const std::string kFast = "Glyphtrace_QRV_SSE2_7";
const std::string kSlow = "Glyphtrace_RSK_Pas_3";

TResultRun StoredRun(const std::string& version, double fast, double slow, const std::string& method = "spec",
                     std::optional<TScoreInterval> interval = std::nullopt) {
    static int serial = 0;
    TResultRun run;
    run.ProcessorIdentity = "A";
    run.ProgramVersion = version;
    run.Method = method;
    run.Date = "2026-12-0" + std::to_string(1 + serial % 9) + "T00:00:00";
    run.FileName = "fixture" + std::to_string(++serial);
    run.Rows = {{TRowKind::Benchmark, kFast + "_a", kFast, "0", fast / 2, fast / 2, fast, "", interval},
                {TRowKind::Benchmark, kSlow + "_a", kSlow, "0", slow / 2, slow / 2, slow, ""}};
    return run;
}

TRunSelection OfVersion(const std::string& version) {
    TRunSelection selection;
    selection.Version = version;
    return selection;
}

class ComparisonTest : public ::testing::Test {
protected:
    void SetUp() override {
        StoreRuns(database_, {StoredRun("1.0.3", 200, 400), StoredRun("1.0.3", 202, 405), StoredRun("1.0.3", 198, 395),
                              StoredRun("1.0.3", 201, 402), StoredRun("1.0.4", 150, 401), StoredRun("1.0.4", 152, 399),
                              StoredRun("1.0.4", 149, 404), StoredRun("1.0.4", 151, 398)});
    }
    TempFolder folder_;
    TResultsDatabase database_{folder_.Path() + "/results.sqlite", TDatabaseAccess::Write};
};

// kFast went from about 200 to about 150 in every run; kSlow stayed where it was.
TEST_F(ComparisonTest, FourRunsASideDecideByTheUTestAndTheGeometricMeanTakesEveryFamily) {
    const TComparison comparison =
        CompareSides(database_, OfVersion("1.0.3"), "version=1.0.3", OfVersion("1.0.4"), "version=1.0.4");
    EXPECT_EQ(comparison.First.Runs, 4);
    EXPECT_EQ(comparison.Second.Version, "1.0.4");
    ASSERT_EQ(comparison.Families.size(), 2u);
    const TComparedScore& fast = comparison.Families[0];
    EXPECT_EQ(fast.Name, kFast);
    EXPECT_EQ(fast.Verdict, TVerdict::Faster);
    EXPECT_NEAR(*fast.PValue, 2.0 / 70, 1e-9);
    EXPECT_NEAR(*fast.Ratio, 150.5 / 200.5, 1e-9);
    EXPECT_EQ(fast.First.Minimum, 198);
    EXPECT_EQ(fast.Second.Maximum, 152);
    const TComparedScore& slow = comparison.Families[1];
    EXPECT_EQ(slow.Verdict, TVerdict::WithinNoise);
    EXPECT_NEAR(*slow.Ratio, 400 / 401.0, 1e-9);
    EXPECT_EQ(comparison.FamiliesCompared, 2);
    EXPECT_NEAR(*comparison.GeometricMeanRatio, std::sqrt(150.5 / 200.5 * 400 / 401.0), 1e-9);
    ASSERT_EQ(comparison.Copies.size(), 2u);
    EXPECT_EQ(comparison.Copies[0].Name, kFast + "_a");
    EXPECT_EQ(comparison.Copies[0].Verdict, TVerdict::Faster);
}

// Three runs cannot reach the 5 % level (their smallest p is 0.1); fewer runs decide by intervals where
// both sides carry them, else not at all.
TEST_F(ComparisonTest, FewRunsDecideByTheirIntervalsOrNotAtAll) {
    TRunSelection three = OfVersion("1.0.4");
    three.Last = 3;
    EXPECT_EQ(CompareSides(database_, OfVersion("1.0.3"), "a", three, "b").Families[0].Verdict, TVerdict::WithinNoise);
    StoreRuns(database_, {StoredRun("2.0", 180, 400, "relative", TScoreInterval{175, 186}),
                          StoredRun("2.1", 150, 400, "relative", TScoreInterval{146, 155}),
                          StoredRun("2.2", 178, 400, "relative", TScoreInterval{170, 182})});
    const auto verdict = [&](const std::string& a, const std::string& b, std::size_t copy) {
        return CompareSides(database_, OfVersion(a), a, OfVersion(b), b).Copies.at(copy).Verdict;
    };
    EXPECT_EQ(verdict("2.0", "2.1", 0), TVerdict::Faster) << "intervals apart";
    EXPECT_EQ(verdict("2.1", "2.0", 0), TVerdict::Slower);
    EXPECT_EQ(verdict("2.0", "2.2", 0), TVerdict::WithinNoise) << "intervals overlap";
    EXPECT_EQ(verdict("2.0", "2.1", 1), TVerdict::TooFewRuns) << "one run a side without intervals";
}

TEST_F(ComparisonTest, ASideOfTwoVersionsOrMethodsOrNoRunIsRefused) {
    StoreRuns(database_, {StoredRun("1.0.4", 150, 400, "relative")});
    const std::vector<std::pair<TRunSelection, std::string>> cases{
        {{},
         "the first side (all) holds runs of two methods (relative, spec), which are never pooled: choose one "
         "with method="},
        {[] {
             TRunSelection spec;
             spec.Method = "spec";
             return spec;
         }(),
         "the first side (all) holds runs of two program versions (1.0.3, 1.0.4), which are never pooled: choose "
         "one with version="},
        {OfVersion("9"), "the first side (all) chooses no benchmark run"},
    };
    for (const auto& [side, message] : cases) {
        try {
            CompareSides(database_, side, "all", OfVersion("1.0.4"), "b");
            ADD_FAILURE() << message;
        } catch (const EResultsDatabase& refusal) {
            EXPECT_EQ(std::string(refusal.what()), message);
        }
    }
}

TEST_F(ComparisonTest, EveryFormatCarriesTheRatiosVerdictsAndGeometricMean) {
    const TComparison comparison =
        CompareSides(database_, OfVersion("1.0.3"), "version=1.0.3", OfVersion("1.0.4"), "version=1.0.4");
    const std::string text = ComparisonText(comparison);
    EXPECT_TRUE(text.starts_with("Glyphtrace B & V: runs compared\n")) << text;
    EXPECT_NE(text.find("Geometric mean of the families' ratios: 0.865 over 2 families"), std::string::npos) << text;
    EXPECT_TRUE(
        std::regex_search(text, std::regex(kFast + " +4 +198 / 200\\.5 / 202 +4 +149 / 150\\.5 / 152 +0\\.751 +faster "
                                                   "+0\\.0286")))
        << text;
    const std::string csv = ComparisonCsv(comparison);
    EXPECT_NE(csv.find("family,," + kFast + ",4,198,200.5,202,,,4,149,150.5,152,,,0.751,faster,0.0286\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("geometric_mean,,2 families,,,,,,,,,,,,,0.865,,\r\n"), std::string::npos) << csv;
    const auto json = nlohmann::json::parse(ComparisonJson(comparison));
    EXPECT_EQ(json["glyphtrace_results"], "compare");
    EXPECT_EQ(json["families"][0]["verdict"], "faster");
    EXPECT_EQ(json["families"][1]["verdict"], "within noise");
    EXPECT_EQ(json["first"]["runs"], 4);
    const std::string html = ComparisonHtml(comparison);
    EXPECT_NE(html.find("<tr class=\"faster\"><td>" + kFast + "</td>"), std::string::npos) << html;
    for (const char* outside : {"<script", "src=", "href=", "url(", "@import", "<link"})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
}

} // namespace
