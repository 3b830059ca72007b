/*
 * Tests the analysis that looks for the largest spread between benchmark values in a view of rows.
 * The value is cut from the end of a row and converted, two values give a spread in percent, and
 * the spread gives a grade; the two scans apply this to pairs of rows and report through a fields
 * interface. A recording implementation of that interface turns every report into text, so the
 * expected lists fix the intermediate maxima and their order as well as the final one.
 */
#include "SpreadAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

// Records what an analysis shows: "empty", then one "bench1|bench2|name1|name2|spread|grade" per maximum.
class TRecordedFields : public TSpreadFields {
public:
    void Empty() override { Calls.push_back("empty"); }
    void Show(const TSpreadMaximum& maximum) override {
        // Indexed by the numeric value of the grade, so the words must stay in the order of the
        // enumerators.
        static const char* const grades[] = {"green", "yellow", "red"};
        Calls.push_back(maximum.Bench1 + "|" + maximum.Bench2 + "|" + maximum.Name1 + "|" + maximum.Name2 + "|" +
                        maximum.MaxSpread + "|" + grades[static_cast<int>(maximum.Grade)]);
    }
    std::vector<std::string> Calls;
};

struct TScanCase {
    const char* What;
    std::vector<std::string> Rows;
    const char* Separator;
    std::vector<std::string> Calls;
};

// Takes the scan as a function pointer so that both scans share one runner. Each case gets fresh
// fields, since calls left over from an earlier case would break the exact comparison.
void ExpectScans(void (*scan)(const std::vector<std::string>&, std::string_view, TSpreadFields&),
                 const std::vector<TScanCase>& cases) {
    for (const auto& c : cases) {
        TRecordedFields fields;
        scan(c.Rows, c.Separator, fields);
        EXPECT_EQ(fields.Calls, c.Calls) << c.What;
    }
}

TEST(Spread, DifferenceOverTheMeanInPercent) {
    // The difference 3 over the mean 101.5 is about 2.956 %. Swapping the arguments must not
    // change it.
    EXPECT_DOUBLE_EQ(*Spread(100, 103), 300.0 / 101.5);
    EXPECT_DOUBLE_EQ(*Spread(103, 100), 300.0 / 101.5);
    // With one value at 0 the mean is half of the other, so the spread is 200 whatever that other
    // value is.
    EXPECT_DOUBLE_EQ(*Spread(0, 150), 200);
    EXPECT_EQ(*Spread(0, 0), 0);
    EXPECT_EQ(*Spread(-0.0, 0), 0);
    // The mean is 0 but the difference is 10, so there is no quotient to give. Two zeros are
    // different: they are equal and count as spread 0.
    EXPECT_EQ(Spread(-5, 5), std::nullopt);
    EXPECT_EQ(*Spread(197, 203), 3);
    // 46 * 100 / 40 is exactly 115, whereas 46 / 40 is not exact in binary and carries its error
    // into the product.
    EXPECT_EQ(*Spread(17, 63), 115); // in the formula's order: dividing first gives 114.99999999999999
    // Near the largest double neither the sum nor 100 times the difference is finite; the spread is.
    EXPECT_NEAR(*Spread(9e307, 8e307), 100.0 / 8.5, 1e-12);
    // The sum here, 3.3e308, is beyond the largest double of about 1.8e308, so the mean cannot be
    // formed by adding first and halving afterwards.
    EXPECT_NEAR(*Spread(1.7e308, 1.6e308), 100.0 / 16.5, 1e-12);
}

TEST(Spread, BenchTextIsFiveCharactersAfterTheLastTab) {
    EXPECT_EQ(BenchText("A_a\t4\t10\t20\t123456"), "12345");
    EXPECT_EQ(BenchText("A_a\t4\tPassed"), "Passe");
    EXPECT_EQ(BenchText("A_a\t4\t12"), "12");
    EXPECT_EQ(BenchText("A_a\t4\t"), "");
    // The cut to five characters happens before the conversion, so the sixth digit is lost rather
    // than rounded.
    EXPECT_EQ(BenchValue("A_a\t4\t10\t20\t123456", "."), 12345);
    EXPECT_EQ(BenchValue("A_a\tB", "."), 0);
    // A NaN would make every later comparison false and an infinity would outweigh every real
    // value, so both count as 0.
    EXPECT_EQ(BenchValue("A_a\t4\tnan", "."), 0);
    EXPECT_EQ(BenchValue("A_a\t4\tinf", "."), 0);
    EXPECT_EQ(BenchValue("A_a\t4\t2,5", ","), 2.5);
    // The result is 0 and not 2: text that is a number only in its first part is not accepted as
    // one.
    EXPECT_EQ(BenchValue("A_a\t4\t2,5", "."), 0);
    EXPECT_EQ(BenchValue("A_a\t4\t2.5", ","), 0);
}

TEST(Spread, GradesAreStrictlyAboveOneAndThree) {
    EXPECT_EQ(GradeOfSpread(0), TSpreadGrade::Green);
    EXPECT_EQ(GradeOfSpread(1), TSpreadGrade::Green);
    // The next double above 1 is the smallest possible step past the limit, so an inclusive
    // comparison or a rounded value would fail on one of these two lines.
    EXPECT_EQ(GradeOfSpread(std::nextafter(1.0, 2.0)), TSpreadGrade::Yellow);
    EXPECT_EQ(GradeOfSpread(3), TSpreadGrade::Yellow);
    EXPECT_EQ(GradeOfSpread(std::nextafter(3.0, 4.0)), TSpreadGrade::Red);
}

TEST(RunToRunSpread, PairsOfRowsWithOneName) {
    // With fewer than two rows the fields are not touched; otherwise they are emptied once and
    // then shown at each new maximum. For 100, 101 and 110 the pairs give 0.995, 9.52 and 8.53 %:
    // the first displays as 1.0 but is green because the unrounded value is below 1, the second
    // replaces it and the third does not. Equal spreads do replace here, so in the letter digit
    // case A against 5 follows A against 100, both at 200 %.
    ExpectScans(
        ScanRunToRunSpread,
        {
            {"empty view", {}, ".", {}},
            {"one row", {"A_a\t4\t10\t20\t100"}, ".", {}},
            {"100 and 103: 2.955 shows as 3.0, yellow",
             {"A_a\t4\t10\t20\t100", "A_a\t4\t11\t21\t103"},
             ".",
             {"empty", "100|103|A_a|A_a|3.0|yellow"}},
            {"a validation row beside a benchmark row of its copy",
             {"A_a\t4\tPassed", "A_a\t4\t10\t20\t150"},
             ".",
             {"empty", "Passe|150|A_a|A_a|200.0|red"}},
            {"no repeated name: emptied only",
             {"A_a\t4\t10\t20\t100", "A_b\t8\t10\t20\t103", "a_a\t4\t10\t20\t150"},
             ".",
             {"empty"}},
            {"names compared exactly", {"A_a\t4\t1\t1\t100", "A_a \t4\t1\t1\t100"}, ".", {"empty"}},
            {"a wider pair replaces, a narrower one does not; the grade is of the unrounded spread",
             {"X\t1\t1\t1\t100", "X\t1\t1\t1\t101", "X\t1\t1\t1\t110"},
             ".",
             {"empty", "100|101|X|X|1.0|green", "100|110|X|X|9.5|red"}},
            {"an equal spread later replaces the shown pair",
             {"X\t1\t1\t1\t100", "Y\t1\t1\t1\t50", "X\t1\t1\t1\t100", "Y\t1\t1\t1\t50"},
             ".",
             {"empty", "100|100|X|X|0.0|green", "50|50|Y|Y|0.0|green"}},
            {"six digits are cut to five before conversion",
             {"X\t1\t1\t1\t123456", "X\t1\t1\t1\t123459"},
             ".",
             {"empty", "12345|12345|X|X|0.0|green"}},
            {"two rows without a number: identical values, spread 0",
             {"X\t4\tPassed", "X\t4\tFailed"},
             ".",
             {"empty", "Passe|Faile|X|X|0.0|green"}},
            {"alignment rows: a letter digit counts 0, a number digit counts",
             {"X_a\tA", "X_a\t1\t1\t1\t100", "X_a\t5"},
             ".",
             {"empty", "A|100|X_a|X_a|200.0|red", "A|5|X_a|X_a|200.0|red"}},
            {"opposite values have no spread and are passed over",
             {"X\t1\t1\t1\t-5", "X\t1\t1\t1\t5", "Y\t1\t1\t1\t100", "Y\t1\t1\t1\t102"},
             ".",
             {"empty", "100|102|Y|Y|2.0|yellow"}},
            {"a comma separator", {"X\t1\t1\t1\t100,5", "X\t1\t1\t1\t103"}, ",", {"empty", "100,5|103|X|X|2,5|yellow"}},
            {"a comma is no number with a point separator",
             {"X\t1\t1\t1\t100,5", "X\t1\t1\t1\t103"},
             ".",
             {"empty", "100,5|103|X|X|200.0|red"}},
        });
}

TEST(AlignmentSpread, PairsOfCopiesOfOneCandidate) {
    // Rows pair up when their names agree before a final lower-case _a to _d, and the same letter
    // twice is allowed. Unlike the run-to-run scan, only a strictly larger spread replaces the
    // maximum, which is why a spread of 0 leaves the fields empty and the first of two equal pairs
    // stays. In the comma case 1.5 over 100.75 is 1.49 %, shown as 1,5 with the same separator
    // that was used for reading.
    ExpectScans(ScanAlignmentSpread,
                {
                    {"empty view", {}, ".", {}},
                    {"one row", {"Q_1_a\t0\t1\t1\t100"}, ".", {}},
                    {"two copies",
                     {"Q_1_a\t0\t1\t1\t100", "Q_1_b\t4\t1\t1\t103"},
                     ".",
                     {"empty", "100|103|Q_1_a|Q_1_b|3.0|yellow"}},
                    {"two rows of one copy qualify",
                     {"Q_1_c\t8\t1\t1\t100", "Q_1_c\t8\t1\t1\t110"},
                     ".",
                     {"empty", "100|110|Q_1_c|Q_1_c|9.5|red"}},
                    {"other candidates, other letters, upper case",
                     {"Q_1_a\t0\t1\t1\t100", "Q_2_a\t0\t1\t1\t110", "Q_3_e\t0\t1\t1\t100", "Q_3_f\t0\t1\t1\t110",
                      "Q_4_A\t0\t1\t1\t100", "Q_4_B\t0\t1\t1\t110"},
                     ".",
                     {"empty"}},
                    {"an equal spread later does not replace",
                     {"P_a\t0\t1\t1\t100", "P_b\t4\t1\t1\t110", "Q_a\t0\t1\t1\t100", "Q_b\t4\t1\t1\t110"},
                     ".",
                     {"empty", "100|110|P_a|P_b|9.5|red"}},
                    {"a spread of 0 is never shown", {"P_a\t0\t1\t1\t100", "P_b\t4\t1\t1\t100"}, ".", {"empty"}},
                    {"two validation rows: spread 0, not shown", {"P_a\t0\tPassed", "P_b\t4\tPassed"}, ".", {"empty"}},
                    {"a validation row beside a benchmark row",
                     {"P_a\t0\tPassed", "P_b\t4\t1\t1\t100"},
                     ".",
                     {"empty", "Passe|100|P_a|P_b|200.0|red"}},
                    {"a comma separator",
                     {"P_a\t0\t1\t1\t100", "P_d\t4\t1\t1\t101,5"},
                     ",",
                     {"empty", "100|101,5|P_a|P_d|1,5|yellow"}},
                });
}

} // namespace
