// The shared contract check must itself catch broken candidates.
#include "BrokenCandidates.h"
#include "ContractCases.h"

#include <gtest/gtest.h>

namespace {

TEST(ContractCheck, CatchesEachBrokenCandidate) {
    const auto table = ContractCaseTable();
    for (const CandidateUnderTest& broken : {CandidateUnderTest{"FoldsByBit5", &Broken_FoldsByBit5},
                                             CandidateUnderTest{"OnlyNullIsEmpty", &Broken_OnlyNullIsEmpty},
                                             CandidateUnderTest{"AlwaysOne", &Broken_AlwaysOne}}) {
        const CandidateUnderTest one[] = {broken};
        EXPECT_FALSE(FindDisagreements(one, table).empty()) << broken.Name;
    }
}

} // namespace
