#include "AlignCheck.h"
#include "ReportRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

TEST(AlignCheck, AlignmentRowIsNameTabDigit) {
    EXPECT_EQ(AlignmentRow("Glyphtrace_QRV_SSE2_7_a", 'C'), "Glyphtrace_QRV_SSE2_7_a\tC");
}

TEST(AlignCheck, CheckNameAndDigit) {
    struct TCase {
        const char* Row;
        const char* Name;
        const char* Digit;
    };
    for (const auto& c : std::vector<TCase>{
             {"Glyphtrace_QRV_SSE2_7_a\t5", "Glyphtrace_QRV_SSE2_7", "5"},
             {"Glyphtrace_QRV_SSE2_7_d\tC\t10\t20\t30", "Glyphtrace_QRV_SSE2_7", "C"},
             {"Reference\t3\tPassed", "Reference", "3"},
             {"Ab\t3\tto_be", "", "3"}, // an underscore anywhere in the row counts
             {"a_b\t", "a", ""},
             {"no tab_a", "", ""},
         }) {
        EXPECT_EQ(CheckName(c.Row), c.Name) << c.Row;
        EXPECT_EQ(CheckDigit(c.Row), c.Digit) << c.Row;
    }
}

TEST(AlignCheck, FirstCandidateWhoseCopiesShareADigit) {
    struct TCase {
        const char* What;
        std::vector<std::string> Rows;
        std::optional<std::string> Shared;
    };
    const std::vector<std::string> distinct{"P_1_a\t0", "P_1_b\t4", "P_1_c\t8", "P_1_d\tC",
                                            "Q_1_a\t1", "Q_1_b\t5", "Q_1_c\t9", "Q_1_d\tD"};
    // In the doubled view P_1_a meets its own digit 0 again, yet no sharing is expected. Starting
    // from P_1_b, the next P_1 rows are c, d and the repeated a, with digits 4, 8, C and 0, which
    // still differ.
    std::vector<std::string> twice = distinct;
    twice.insert(twice.end(), distinct.begin(), distinct.end());
    // Here Q_1_a comes first with digit 1, and the next Q_1 row is Q_1_a again with digit 1, so
    // the answer is Q_1 although its real copies are at four alignments.
    std::vector<std::string> benchmarkFirst{"Q_1_a\t1\t10\t20\t30"};
    benchmarkFirst.insert(benchmarkFirst.end(), distinct.begin(), distinct.end());
    for (const auto& c : std::vector<TCase>{
             {"empty view", {}, std::nullopt},
             {"four copies at four alignments", distinct, std::nullopt},
             {"Align Check run twice: a row and its next three are four copies", twice, std::nullopt},
             {"a benchmark row of a copy before its alignment row", benchmarkFirst, "Q_1"},
             {"the first in view order", {"Q_1_a\t1", "P_1_a\t0", "P_1_b\t0", "Q_1_b\t1"}, "Q_1"},
             {"the third and fourth slots", {"P_1_a\t0", "P_1_b\t4", "P_1_c\t8", "P_1_d\t8"}, "P_1"},
             {"a fifth row has no slot", {"P_1_a\t0", "P_1_b\t4", "P_1_c\t8", "P_1_d\tC", "P_1_e\t0"}, std::nullopt},
             {"letters compare as they are", {"P_1_a\tA", "P_1_b\tA"}, "P_1"},
             {"validation rows take part", {"P_1_a\t4\tPassed", "P_1_b\t4\tPassed"}, "P_1"},
             {"names without underscore compare whole", {"Reference\t4", "Other\t4", "Reference\t4"}, "Reference"},
             {"empty digits never match", {"P_1_a\t", "P_1_b\t", "no tab", "no tab"}, std::nullopt},
         }) {
        EXPECT_EQ(FirstSharedAlignment(c.Rows), c.Shared) << c.What;
    }
}

} // namespace
