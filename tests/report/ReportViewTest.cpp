#include "ReportRow.h"
#include "ReportRows.h"
#include "ReportView.h"

#include <gtest/gtest.h>

using namespace glyphtrace;

namespace {

// Rows written with the given decimal separator, as the user's locale would.
TReportViewState ViewOf(std::initializer_list<const char*> rows, std::string_view decimalSeparator = ".") {
    TReportViewState view;
    view.Prepare();
    for (const char* row : rows)
        view.AppendRow(ReportRowOfText(row, decimalSeparator));
    return view;
}

TEST(ReportRows, NameLastColumnAndValidationRow) {
    EXPECT_EQ(RowName("Glyphtrace_QRV_SSE2_7_a\t4\tPassed"), "Glyphtrace_QRV_SSE2_7_a");
    EXPECT_EQ(RowLastColumn("Glyphtrace_QRV_SSE2_7_a\t4\t10\t20\t30"), "30");
    // Without a tab there is no name column, and the result is empty rather than the whole row.
    EXPECT_EQ(RowName("no tab"), "");
    EXPECT_EQ(ValidationRow("Glyphtrace_QRV_SSE2_7_a", '4', true), "Glyphtrace_QRV_SSE2_7_a\t4\tPassed");
    EXPECT_EQ(ValidationRow("x", 'C', false), "x\tC\tFailed");
    // The digit is the address's last hexadecimal one, its remainder modulo 16: 0x401A3C ends in
    // C. A '0' therefore means an address aligned to 16 bytes.
    EXPECT_EQ(AlignmentDigit(reinterpret_cast<const void*>(0x401A3C)), 'C');
    EXPECT_EQ(AlignmentDigit(reinterpret_cast<const void*>(0x401A30)), '0');
}

TEST(ReportRows, BenchmarkRowsInFixedPointUpToNineDigitsThenTheExponentForm) {
    EXPECT_EQ(BenchmarkRow("Glyphtrace_QRV_SSE2_7_a", '4', 120, 165, 285, "."),
              "Glyphtrace_QRV_SSE2_7_a\t4\t120\t165\t285");
    EXPECT_EQ(BenchmarkRow("n", 'C', 0, 0, 0, "."), "n\tC\t0\t0\t0");
    EXPECT_EQ(FailedBenchmarkRow("n"), "n\tFailed\t9999\t9999\t9999");
    EXPECT_EQ(FailedBenchmarkRow(""), "\tFailed\t9999\t9999\t9999");
    EXPECT_EQ(ScoreText(999999999, "."), "999999999");
    EXPECT_EQ(ScoreText(1234567890, "."), "1.23456789E+09");
    EXPECT_EQ(ScoreText(1e9, ","), "1,00000000E+09");
    // The exponent form still orders as a number.
    TReportViewState view = ViewOf({"a\t1,00000000E+09", "b\t999999999"}, ",");
    view.OrderByLastColumn();
    EXPECT_EQ(view.Lines(), (std::vector<std::string>{"b\t999999999", "a\t1,00000000E+09"}));
}

// A record shows today's text and holds the scores as that text gives them back.
TEST(ReportRow, EveryKindShowsItsTextAndHoldsWhatTheTextShows) {
    const TRowUncertainty interval{{97, 99}, {146, 148}, {243, 247}, 245.2, {}};
    const TReportRow measured =
        BenchmarkReportRow("Glyphtrace_QRV_SSE2_7_a", '4', 120.5, 1234567895, 7, ",", "relative", interval);
    EXPECT_EQ(measured.Text, BenchmarkRow("Glyphtrace_QRV_SSE2_7_a", '4', 120.5, 1234567895, 7, ","));
    EXPECT_EQ(measured.Text, "Glyphtrace_QRV_SSE2_7_a\t4\t120\t1,23456790E+09\t7");
    EXPECT_EQ(measured.Fields,
              (TRowFields{TRowKind::Benchmark, "Glyphtrace_QRV_SSE2_7_a", "4", 120, 1234567900, 7, {}}));
    EXPECT_EQ(measured.OrderValue, 7);
    EXPECT_EQ(measured.Method, "relative");
    EXPECT_EQ(measured.Uncertainty, interval);

    const TReportRow failed = FailedBenchmarkReportRow("n", "spec");
    EXPECT_EQ(failed.Text, "n\tFailed\t9999\t9999\t9999");
    EXPECT_EQ(failed.Fields, (TRowFields{TRowKind::FailedBenchmark, "n", {}, {}, {}, {}, "Failed"}));
    EXPECT_EQ(failed.OrderValue, 9999);
    EXPECT_EQ(failed.Method, "spec");
    EXPECT_FALSE(failed.Uncertainty);

    const TReportRow validated = ValidationReportRow("v", 'C', false);
    EXPECT_EQ(validated.Text, "v\tC\tFailed");
    EXPECT_EQ(validated.Fields, (TRowFields{TRowKind::Validation, "v", "C", {}, {}, {}, "Failed"}));
    EXPECT_FALSE(validated.OrderValue);
    // An alignment row's digit is its last column, a number when it is one.
    EXPECT_EQ(AlignmentReportRow("a", '5').Text, "a\t5");
    EXPECT_EQ(AlignmentReportRow("a", '5').OrderValue, 5);
    EXPECT_FALSE(AlignmentReportRow("a", 'E').OrderValue);
    EXPECT_EQ(AlignmentReportRow("a", 'E').Fields, (TRowFields{TRowKind::Alignment, "a", "E", {}, {}, {}, {}}));
    EXPECT_TRUE(validated.Method.empty());
}

TEST(ReportView, PreparedViewIsEmptyWithTheFourTabStops) {
    TReportViewState view = ViewOf({"left over"});
    // The second call to Prepare, on a view that has a row, must empty it.
    view.Prepare();
    EXPECT_TRUE(view.Lines().empty());
    EXPECT_EQ(view.TabStopsPoints(), (std::vector<int>{120, 155, 200, 245}));
}

TEST(ReportView, OrdersNumericallyAndStably) {
    TReportViewState view = ViewOf(
        {"a\t1\t1\t1\t1000", "b\t1\t1\t1\t999", "c\tFailed\t9999\t9999\t9999", "d\t2\t1\t1\t999", "e\t3\t1\t1\t12"});
    view.OrderByLastColumn();
    EXPECT_EQ(view.Lines(), (std::vector<std::string>{"e\t3\t1\t1\t12", "b\t1\t1\t1\t999", "d\t2\t1\t1\t999",
                                                      "a\t1\t1\t1\t1000", "c\tFailed\t9999\t9999\t9999"}));
    TReportViewState equal = ViewOf({"x\t5", "y\t5"});
    equal.OrderByLastColumn();
    EXPECT_EQ(equal.Lines(), (std::vector<std::string>{"x\t5", "y\t5"}));
}

TEST(ReportView, RowsWithoutANumberGoAfterTheNumbersInTheirOwnOrder) {
    TReportViewState view =
        ViewOf({"v\t4\tPassed", "b\t1\t1\t1\t20", "no tab", "w\tB\tFailed", "a\tA", "c\t1\t1\t1\t3"});
    view.OrderByLastColumn();
    EXPECT_EQ(view.Lines(), (std::vector<std::string>{"c\t1\t1\t1\t3", "b\t1\t1\t1\t20", "v\t4\tPassed", "no tab",
                                                      "w\tB\tFailed", "a\tA"}));
}

TEST(ReportView, ReadsNumbersWithTheUsersDecimalSeparator) {
    TReportViewState comma = ViewOf({"a\t2,5", "b\t2,25", "c\t1.5"}, ",");
    comma.OrderByLastColumn();
    EXPECT_EQ(comma.Lines(), (std::vector<std::string>{"b\t2,25", "a\t2,5", "c\t1.5"}));
    TReportViewState point = ViewOf({"a\t2,5", "b\t10", "c\t1.5"});
    point.OrderByLastColumn();
    EXPECT_EQ(point.Lines(), (std::vector<std::string>{"c\t1.5", "b\t10", "a\t2,5"}));
}

TEST(ReportView, CleanKeepsTheFirstRowOfEachExactName) {
    // Repeats are found by name alone, whatever the rest of the row says, and needn't be adjacent.
    // Case counts, so a_a stays beside A_a.
    TReportViewState view =
        ViewOf({"A_a\t4\tPassed", "A_b\t5\t1\t2\t3", "A_a\t4\t7\t8\t9", "a_a\t4\tFailed", "A_b\t5\tPassed"});
    view.RemoveRepeatedNames();
    EXPECT_EQ(view.Lines(), (std::vector<std::string>{"A_a\t4\tPassed", "A_b\t5\t1\t2\t3", "a_a\t4\tFailed"}));
    TReportViewState distinct = ViewOf({"x\t1", "y\t2"});
    distinct.RemoveRepeatedNames();
    EXPECT_EQ(distinct.Lines().size(), 2u);
    distinct.Clear();
    EXPECT_TRUE(distinct.Lines().empty());
}

} // namespace
