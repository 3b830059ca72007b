#include "ResultsJson.h"
#include "ScoreChartState.h"
#include "TempFolder.h"
#include "TextRows.h"

#include <gtest/gtest.h>

using namespace glyphtrace;

namespace {

std::vector<std::string> Labels(const TBarChart& chart) {
    std::vector<std::string> labels;
    for (const TBarCategory& category : chart.Categories)
        labels.push_back(category.Label);
    return labels;
}

class ScoreChartStateTest : public testing::Test {
protected:
    std::string Export(const std::string& name, const std::vector<std::string>& rows) const {
        const std::string path = folder.Path() + "/" + name;
        WriteResultsJson(path, TExportContext{}, RowsOfText(rows));
        return path;
    }

    TempFolder folder;
    TScoreChartState state;
    // The report's current row, which is charted while the mode is ReportScores.
    const std::vector<std::string> view = {"Glyphtrace_QRV_SSE2_7_a\t0\t100\t120\t220"};
};

TEST_F(ScoreChartStateTest, TwoExportsShowTheirRatiosAndTheViewComesBack) {
    const std::string a =
        Export("A.json", {"Glyphtrace_QRV_SSE2_7_a\t0\t100\t100\t200", "Glyphtrace_QRV_SSE2_7_b\t4\t100\t200\t300",
                          "Glyphtrace_QRV_SSE2_7_c\tFailed\t9999\t9999\t9999", "Glyphtrace_QRV_Pas_10_a\t0\tPassed"});
    const std::string b =
        Export("B.json", {"Glyphtrace_QRV_SSE2_7_b\t4\t90\t90\t180", "Glyphtrace_QRV_SSE2_7_a\t0\t150\t150\t300",
                          "Glyphtrace_QRV_SSE2_7_c\t8\t100\t100\t200"});
    EXPECT_EQ(state.CompareExports(a, b), std::nullopt);
    EXPECT_EQ(state.Mode(), TChartMode::ExportRatios);
    const TBarChart ratios = state.Chart(RowsOfText(view));
    EXPECT_EQ(Labels(ratios), (std::vector<std::string>{"QRV_SSE2_7_b", "QRV_SSE2_7_a"}));
    EXPECT_DOUBLE_EQ(*ratios.Categories[0].Bars.at(0).Value, 0.6);
    EXPECT_DOUBLE_EQ(*ratios.Categories[1].Bars.at(0).Value, 1.5);

    state.ShowReportScores();
    EXPECT_EQ(state.Mode(), TChartMode::ReportScores);
    EXPECT_EQ(Labels(state.Chart(RowsOfText(view))), std::vector<std::string>{"QRV_SSE2_7"});
}

TEST_F(ScoreChartStateTest, ABadFileIsNamedWithWhatIsWrongAndNothingChanges) {
    const std::string a = Export("A.json", {"Glyphtrace_QRV_SSE2_7_a\t0\t100\t100\t200"});
    const std::string b = Export("B.json", {"Glyphtrace_QRV_SSE2_7_a\t0\t150\t150\t300"});
    const std::string others = Export("Others.json", {"Glyphtrace_RSK_SSE2_5_a\t0\t150\t150\t300"});
    const std::string validated = Export("Validated.json", {"Glyphtrace_QRV_SSE2_7_a\t0\tPassed"});
    const std::string good = folder.Read("B.json");
    folder.Write("Truncated.json", good.substr(0, good.size() / 2));
    folder.Write("Foreign.json", R"({"context": {"date": "2026-01-01"}, "benchmarks": [{"name": "BM_Sort"}]})");
    folder.Write("Text.json", "Glyphtrace_QRV_SSE2_7_a\t0\t150\t150\t300\r\n");
    const auto path = [&](const char* name) { return folder.Path() + "/" + name; };
    const std::tuple<std::string, std::string, std::string, std::string> cases[] = {
        {"truncated", a, path("Truncated.json"), "truncated"},
        {"not this program's", a, path("Foreign.json"), "not an export of"},
        {"not JSON", path("Text.json"), b, "not JSON"},
        {"missing", a, path("Missing.json"), "cannot be read"},
        {"other candidates", a, others, "other candidates"},
        {"no score", validated, b, "no Bench score"},
    };

    ASSERT_EQ(state.CompareExports(a, b), std::nullopt);
    const TBarChart before = state.Chart(RowsOfText(view));
    for (const auto& [what, fileA, fileB, problem] : cases) {
        const auto message = state.CompareExports(fileA, fileB);
        ASSERT_TRUE(message) << what;
        EXPECT_NE(message->find(problem), std::string::npos) << what << ": " << *message;
        const std::string& atFault = (what == "not JSON" || what == "no score") ? fileA : fileB;
        EXPECT_NE(message->find("\"" + atFault + "\""), std::string::npos) << what << ": " << *message;
        EXPECT_EQ(state.Mode(), TChartMode::ExportRatios) << what;
        const TBarChart after = state.Chart(RowsOfText(view));
        EXPECT_EQ(Labels(after), Labels(before)) << what;
        EXPECT_EQ(after.Title, before.Title) << what;
    }

    // Before any comparison, a bad file leaves the view's scores in place.
    TScoreChartState fresh;
    EXPECT_TRUE(fresh.CompareExports(a, path("Truncated.json")));
    EXPECT_EQ(fresh.Mode(), TChartMode::ReportScores);
}

} // namespace
