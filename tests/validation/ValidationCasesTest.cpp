/*
 * Runs the validation cases on candidates that pass and on ones broken in a known way, and checks
 * which case fails, what the box says and which inputs were used. The host records status lines
 * and boxes. To see the calls themselves, a test points RecordedTarget at a candidate and
 * validates RecordingCandidate, which leaves the call count and the last arguments in globals.
 * Loops over several candidates or cases clear the records they compare before each round.
 */
#include "BrokenCandidates.h"
#include "CallRecorder.h"
#include "CandidateFamilies.h"
#include "FaultGuard.h"
#include "GlyphtraceRefUnit.h"
#include "RandomBelow.h"
#include "RecordingValidationHost.h"
#include "ValidationCases.h"
#include "X87Control.h"

#include <gtest/gtest.h>

#include <optional>

using namespace glyphtrace;

namespace {

class ValidationCasesTest : public testing::Test {
protected:
    void SetUp() override {
        GlyphtraceBuildFoldTables();
        InstallFaultGuard();
        SetProcessX87ControlWord();
    }

    // Runs the cases in order as RunValidations does; the number of the first that fails, or none.
    std::optional<int> FirstFailingCase(TGlyphtraceFunction candidate) {
        for (int number = 1; number <= TValidationCases::kCaseCount; ++number)
            if (!cases.Validate(number, candidate, random))
                return number;
        return std::nullopt;
    }

    // Members are built in this order, and cases is given host and testSets, so both must stand
    // before it.
    const std::vector<TTestSet> testSets = BuildTestSets();
    RecordingValidationHost host;
    TValidationCases cases{host, testSets};
    TRandomGenerator random;
};

TEST_F(ValidationCasesTest, EveryPortableFamilyPassesWithTheStatusOfEachCase) {
    for (const auto& family : CandidateFamilies()) {
        host.Statuses.clear();
        EXPECT_TRUE(cases.RunValidations(family.Copies[0], random)) << family.Name;
        EXPECT_TRUE(host.Boxes.empty()) << family.Name;
        // Ten lines for twelve cases: 7 and 12 announce no status.
        EXPECT_EQ(host.Statuses, (std::vector<std::string>{
                                     "Running Validate1", "Running Validate2", "Running Validate3", "Running Validate4",
                                     "Running Validate5", "Running Validate6", "Running Validate8", "Running Validate9",
                                     "Running Validate10", "Running Validate11"}));
    }
}

// One row of the table below. The last three fields are set together or left empty; where they are
// empty, the recorded arguments are not checked.
struct BrokenCase {
    const char* Name;
    TGlyphtraceFunction Candidate;
    int FailingCase;
    std::vector<std::string> Boxes;
    // The arguments of the failing call, as ReportFailure repeated it.
    std::optional<int> LastSearchChar, LastLength, LastStartPos;
};

TEST_F(ValidationCasesTest, EachBrokenCandidateFailsWhereItsFaultShows) {
    // FailureText ends at the first zero byte, which is why several boxes stop after the words
    // SearchChar: the character there is 0. The row for 'A' stops after the word String, because
    // its string begins with a zero byte.
    const BrokenCase table[] = {
        {"AlwaysOne",
         &Broken_AlwaysOne,
         1,
         {"Function failed in Validate1 SearchChar: B String: A Offset: 1"},
         'B',
         1,
         1},
        {"FoldsByBit5", &Broken_FoldsByBit5, 2, {"Function failed in Validate2 SearchChar: "}, 0, 32, 1},
        {"OnlyNullIsEmpty",
         &Broken_OnlyNullIsEmpty,
         6,
         {"Function failed in Validate6 SearchChar: 0 String:  Offset: 1"},
         '0',
         0,
         1},
        {"ChangesRbxAtStart100",
         &Broken_ChangesRbxAtStart100,
         7,
         {"Function failed in Validate7 SearchChar: "},
         0,
         355,
         100},
        {"ChangesR12ForA",
         &Broken_ChangesR12ForA,
         7,
         {"Function failed in Validate7 SearchChar: A String: "},
         'A',
         355,
         -23},
        {"MmxWithoutEmms", &Broken_MmxWithoutEmms, 7, {"Function failed in Validate7 SearchChar: "}, 0, 355, -23},
        {"LeavesDirectionFlagSetAfterRightResult",
         &Broken_LeavesDirectionFlagSetAfterRightResult,
         7,
         {"Function failed in Validate7 SearchChar: "},
         0,
         355,
         -23},
        {"UnmasksPrecisionException",
         &Broken_UnmasksPrecisionException,
         7,
         {"Function failed in Validate7 SearchChar: "},
         0,
         355,
         -23},
        {"ReadsByteAfterEnd", &Broken_ReadsByteAfterEnd, 12, {}, {}, {}, {}},
    };
    for (const auto& broken : table) {
        host.Boxes.clear();
        RecordedTarget = broken.Candidate;
        EXPECT_EQ(FirstFailingCase(&RecordingCandidate), broken.FailingCase) << broken.Name;
        EXPECT_EQ(host.Boxes, broken.Boxes) << broken.Name;
        if (broken.LastStartPos) {
            EXPECT_EQ(LastCallSearchChar, *broken.LastSearchChar) << broken.Name;
            EXPECT_EQ(LastCallLength, *broken.LastLength) << broken.Name;
            EXPECT_EQ(LastCallStartPos, *broken.LastStartPos) << broken.Name;
        }
        // A candidate may leave the x87 control word changed, and the next row has to start from
        // the usual one.
        SetProcessX87ControlWord();
    }
}

TEST_F(ValidationCasesTest, EachCaseMakesItsCallsUpToItsLastInput) {
    // The call counts follow from the ranges of each case. Case 7 tries 256 characters at 379
    // start positions, -23 to 355. Case 10 tries each length L from 1 to 1000 at L + 2 positions,
    // 0 to L + 1: 500500 + 2000 = 502500 calls, the last at 1001. Case 11 does so for lengths up
    // to 10, 2560 times over: 2560 * 75 = 192000.
    RecordedTarget = &GlyphtraceRef;
    const struct {
        std::uint64_t Calls;
        std::uint8_t SearchChar;
        std::int32_t Length, StartPos;
    } table[] = {
        {49, 'a', 25, 1},
        {255, 0, 255, 1},
        {64, 64, 64, 1},
        {674, 'X', 675, 1},
        {674, 'X', 1349, 1},
        {2, '0', 0, 1},
        {256 * 379, 255, 355, 355},
        {3974 * 57, 'X', 3973, 33},
        {33000 * 3, 0, 32999, 2},
        {1000 * 1001 / 2 + 2 * 1000, 0, 1000, 1001},
        {256 * 10 * (10 * 11 / 2 + 2 * 10), 255, 10, 11},
        {16, 'X', 10, 1},
    };
    for (const auto& c : table) {
        // The case number is the row's place in the table plus one. This needs c to be a
        // reference, as the address of a copy would not lie in the table.
        const int number = static_cast<int>(&c - table) + 1;
        CallCount = 0;
        EXPECT_TRUE(cases.Validate(number, &RecordingCandidate, random)) << "Validate" << number;
        EXPECT_EQ(CallCount, c.Calls) << "Validate" << number;
        EXPECT_EQ(LastCallSearchChar, c.SearchChar) << "Validate" << number;
        EXPECT_EQ(LastCallLength, c.Length) << "Validate" << number;
        EXPECT_EQ(LastCallStartPos, c.StartPos) << "Validate" << number;
    }
    EXPECT_TRUE(host.Boxes.empty());
}

TEST_F(ValidationCasesTest, AnUntickedCheckBoxShowsNoBox) {
    host.Ticked = false;
    EXPECT_FALSE(cases.RunValidations(&Broken_AlwaysOne, random));
    EXPECT_TRUE(host.Boxes.empty());
}

TEST_F(ValidationCasesTest, ACandidateFaultingOnEveryCallEndsValidationWithoutABox) {
    // The first call faults and so does the repeated call made for the report, so the exception
    // leaves Validate1 before a box is shown.
    EXPECT_THROW(cases.RunValidations(&Broken_FaultsAlways, random), EProcessorFault);
    EXPECT_TRUE(host.Boxes.empty());
    EXPECT_EQ(host.Statuses, std::vector<std::string>{"Running Validate1"});
}

TEST_F(ValidationCasesTest, AFaultOnOneInputIsReportedAndTheCaseGoesOn) {
    Broken_FaultsLeft = 1; // the repeated call in the report then succeeds
    RecordedTarget = &Broken_FaultsOnLength5Start33;
    EXPECT_EQ(FirstFailingCase(&RecordingCandidate), 8);
    EXPECT_EQ(host.Boxes,
              std::vector<std::string>{"Function failed in Validate8 SearchChar: X String: xxxxx Offset: 33"});
    EXPECT_EQ(Broken_FaultsLeft, 0);
    // The case went on to its last input: the longest string, the highest start position.
    EXPECT_EQ(LastCallLength, 3973);
    EXPECT_EQ(LastCallStartPos, 33);

    Broken_FaultsLeft = 2; // the repeated call faults again: the exception leaves the case
    host.Boxes.clear();
    EXPECT_THROW(cases.Validate8(&Broken_FaultsOnLength5Start33), EProcessorFault);
    EXPECT_TRUE(host.Boxes.empty());
}

TEST_F(ValidationCasesTest, ReadsWithinTheAlignedBlockOfTheLastBytePassTheFenceCase) {
    // An aligned block no larger than a page lies within one page, so reading to its end cannot
    // reach the page after the last byte.
    EXPECT_TRUE(cases.Validate12(&Fine_ReadsToEndOfAlignedBlock));
    EXPECT_FALSE(cases.Validate12(&Broken_ReadsByteAfterEnd));
    EXPECT_TRUE(host.Boxes.empty());
}

TEST_F(ValidationCasesTest, MmxStateLeftBehindDoesNotFailTheNextCandidate) {
    EXPECT_FALSE(cases.RunValidations(&Broken_MmxWithoutEmms, random));
    // The test resets nothing in between. MMX instructions mark the x87 registers as in use until
    // emms, and that must not be blamed on a candidate that passes.
    EXPECT_TRUE(cases.Validate7(CandidateFamilies()[0].Copies[0]));
}

TEST_F(ValidationCasesTest, TheRandomCasesContinueTheGeneratorTheyAreGivenAndNoOther) {
    TRandomGenerator given(2024u);
    std::uint32_t state = given.State();
    given.Below(5);
    const std::uint32_t processState = RandomState();
    const TGlyphtraceFunction candidate = CandidateFamilies()[0].Copies[0];
    ASSERT_TRUE(cases.Validate9(candidate, given) && cases.Validate10(candidate, given) &&
                cases.Validate11(candidate, given));
    // Replays the generator in wrapping 32-bit arithmetic: 1 + 33000 + 1000 + 51200 = 85201 steps,
    // for the single Below(5) and then cases 9, 10 and 11. The count holds for a passing
    // candidate, hence the ASSERT before it.
    for (int draw = 0; draw < 1 + 33000 + 1000 + 256 * 10 * 10 * 2; ++draw)
        state = state * 134775813u + 1u;
    EXPECT_EQ(given.State(), state);
    EXPECT_EQ(RandomState(), processState);
}

TEST(FailureText, EndsAtTheFirstZeroByte) {
    EXPECT_EQ(FailureText(3, 'q', CandidateString("ab"), -7),
              "Function failed in Validate3 SearchChar: q String: ab Offset: -7");
    // The length 5 is given because a string made from the literal alone would already stop at the
    // zero. The text loses what follows the zero, the offset included.
    EXPECT_EQ(FailureText(10, 'q', CandidateString(std::string("ab\0cd", 5)), 2),
              "Function failed in Validate10 SearchChar: q String: ab");
    EXPECT_EQ(FailureText(11, 0xE9, CandidateString(), 0),
              "Function failed in Validate11 SearchChar: \xE9 String:  Offset: 0");
}

} // namespace
