#include "ReportRowFields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace glyphtrace;

namespace {

TEST(ReportRowFields, EveryKindOfRowAndWhatIsNoneOfThem) {
    struct TCase {
        const char* Row;
        const char* Separator;
        TRowKind Kind;
        const char* Name;
        const char* Digit;
        // Written as {} in the table where a kind has no such score; an absent score is thus
        // distinct from a score of 0.
        std::optional<double> SubBench1, SubBench2, Bench;
        const char* Verdict;
    };
    // The name's form does not matter here: short ones keep each case on a line.
    const TCase cases[] = {
        {"Glyphtrace_QRV_SSE2_7_a\tC\t31\t47\t78", ".", TRowKind::Benchmark, "Glyphtrace_QRV_SSE2_7_a", "C", 31, 47, 78,
         ""},
        // From 9 digits on a score is written in the exponent form, with the user's separator.
        {"X_a\t0\t1,50000000E+09\t2\t1,50000000E+09", ",", TRowKind::Benchmark, "X_a", "0", 1.5e9, 2, 1.5e9, ""},
        {"X_a\t0\t1.5E+09\t2\t3", ",", TRowKind::Other, "X_a\t0\t1.5E+09\t2\t3", "", {}, {}, {}, ""},
        {"X_b\tFailed\t9999\t9999\t9999", ".", TRowKind::FailedBenchmark, "X_b", "", {}, {}, {}, "Failed"},
        {"\tFailed\t9999\t9999\t9999", ".", TRowKind::FailedBenchmark, "", "", {}, {}, {}, "Failed"},
        {"X_b\tFailed\t9999\t9999\t999", ".", TRowKind::Other, "X_b\tFailed\t9999\t9999\t999", "", {}, {}, {}, ""},
        {"X_c\t4\tPassed", ".", TRowKind::Validation, "X_c", "4", {}, {}, {}, "Passed"},
        {"X_d\tF\tFailed", ".", TRowKind::Validation, "X_d", "F", {}, {}, {}, "Failed"},
        {"X_d\tA", ".", TRowKind::Alignment, "X_d", "A", {}, {}, {}, ""},
        {"X_d\ta", ".", TRowKind::Other, "X_d\ta", "", {}, {}, {}, ""},
        {"X_d\t4\tMaybe", ".", TRowKind::Other, "X_d\t4\tMaybe", "", {}, {}, {}, ""},
        {"no tab at all", ".", TRowKind::Other, "no tab at all", "", {}, {}, {}, ""},
        {"", ".", TRowKind::Other, "", "", {}, {}, {}, ""},
    };
    // Near misses fall to Other: "1.5E+09" when the separator is a comma, a failed row whose last
    // column is 999 instead of 9999, and a lower-case "a" as the alignment digit. The 9999s of a
    // failed row are not reported as scores.
    for (const TCase& c : cases) {
        const TRowFields fields = ReadRowFields(c.Row, c.Separator);
        EXPECT_EQ(fields.Kind, c.Kind) << c.Row;
        EXPECT_EQ(fields.Name, c.Name) << c.Row;
        EXPECT_EQ(fields.AlignmentDigit, c.Digit) << c.Row;
        EXPECT_EQ(fields.SubBench1, c.SubBench1) << c.Row;
        EXPECT_EQ(fields.SubBench2, c.SubBench2) << c.Row;
        EXPECT_EQ(fields.Bench, c.Bench) << c.Row;
        EXPECT_EQ(fields.Verdict, c.Verdict) << c.Row;
    }
}

} // namespace
