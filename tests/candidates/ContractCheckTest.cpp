// The shared contract check must itself catch broken candidates.
#include "BrokenCandidates.h"
#include "ContractCases.h"

#include <gtest/gtest.h>

using namespace glyphtrace;

namespace {

// Each candidate has to be caught by the shared table of cases; one that got through would show
// that the table lacks a case for its mistake.
TEST(ContractCheck, CatchesEachBrokenCandidate) {
    const auto table = ContractCaseTable();
    for (const CandidateUnderTest& broken : {CandidateUnderTest{"FoldsByBit5", &Broken_FoldsByBit5},
                                             CandidateUnderTest{"OnlyNullIsEmpty", &Broken_OnlyNullIsEmpty},
                                             CandidateUnderTest{"AlwaysOne", &Broken_AlwaysOne}}) {
        // Checked one at a time, since in a joint run one candidate's disagreements would hide
        // that another had none.
        const CandidateUnderTest one[] = {broken};
        EXPECT_FALSE(FindDisagreements(one, table).empty()) << broken.Name;
    }
}

// Right results, so only the thunk's report of the broken rule can show them.
TEST(ContractCheck, NamesTheRuleACandidateBreaksOnItsWayOut) {
    const auto table = ContractCaseTable();
    const struct {
        CandidateUnderTest Broken;
        const char* Problem;
    } cases[] = {
        {{"ChangesR12ForA", &Broken_ChangesR12ForA}, "changed a preserved register"},
        {{"LeavesDirectionFlagSetAfterRightResult", &Broken_LeavesDirectionFlagSetAfterRightResult},
         "left the direction flag set"},
        {{"UnmasksPrecisionException", &Broken_UnmasksPrecisionException}, "changed MXCSR control bits"},
    };
    for (const auto& c : cases) {
        const CandidateUnderTest one[] = {c.Broken};
        const auto problems = FindDisagreements(one, table);
        // Without this assertion an empty list would skip the loop below and the test would pass
        // with nothing caught.
        ASSERT_FALSE(problems.empty()) << c.Broken.Name;
        // Every reported problem must end with the expected rule, so a report of any other kind,
        // such as a second broken rule, fails the test too.
        for (const auto& problem : problems)
            EXPECT_TRUE(problem.ends_with(c.Problem)) << problem;
    }
}

} // namespace
