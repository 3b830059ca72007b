#include "ContractCases.h"

#include <gtest/gtest.h>

namespace {

class PortableFamily : public testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { GlyphtraceBuildFoldTables(); }
};

TEST_P(PortableFamily, EveryCopyAgreesWithTheReferenceOnTheCaseTable) {
    const auto copies = CopiesOfFamilies(GetParam());
    ASSERT_EQ(copies.size(), 4u);
    const auto table = ContractCaseTable();
    for (const auto& problem : FindDisagreements(copies, table))
        ADD_FAILURE() << problem;
}

TEST_P(PortableFamily, EveryCopyAgreesWithTheReferenceOnARandomSweep) {
    const auto copies = CopiesOfFamilies(GetParam());
    const auto sweep = RandomContractSweep(20051207, 400, 64);
    for (const auto& problem : FindDisagreements(copies, sweep))
        ADD_FAILURE() << problem;
}

INSTANTIATE_TEST_SUITE_P(Candidates, PortableFamily,
                         testing::Values("Glyphtrace_QRV_Pas_10", "Glyphtrace_QRV_Pas_13", "Glyphtrace_QRV_Pas_16",
                                         "Glyphtrace_QRV_Pas_17", "Glyphtrace_TMW_Pas_11", "Glyphtrace_TMW_Pas_12",
                                         "Glyphtrace_RSK_Pas_1", "Glyphtrace_RSK_Pas_2"),
                         [](const auto& info) { return std::string(info.param).substr(11); });

} // namespace
