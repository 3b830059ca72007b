// The example candidate libraries as a program would load them: their lists,
// the AVX2 family's placement and its contract, the broken rows' faults.

#include "CandidateString.h"
#include "ContractCases.h"
#include "FaultGuard.h"
#include "GlyphtraceCandidateLibrary.h"
#include "SharedLibrary.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

std::vector<CandidateUnderTest> RowsOf(const char* path) {
    const auto list = reinterpret_cast<TGlyphtraceCandidateListFunction>(
        SharedLibrarySymbol(OpenSharedLibrary(path), GLYPHTRACE_CANDIDATE_LIST_SYMBOL))();
    EXPECT_EQ(list->InterfaceVersion, GLYPHTRACE_CANDIDATE_INTERFACE_VERSION);
    std::vector<CandidateUnderTest> rows;
    for (std::int32_t i = 0; i < list->Count; ++i)
        rows.push_back({list->Rows[i].Name, list->Rows[i].Entry});
    return rows;
}

// One q or Q among dots at every position of every length up to three 32-byte blocks and a
// tail, from every start: each lane, the tail read as a block or byte by byte, the last byte.
std::vector<ContractCase> BlockBoundaryCases() {
    std::vector<ContractCase> cases;
    for (std::size_t length = 1; length <= 100; ++length) {
        for (std::size_t match = 0; match <= length; match += (length > 40 ? 3 : 1)) {
            std::string bytes(length, '.');
            if (match > 0)
                bytes[match - 1] = match % 2 ? 'q' : 'Q';
            cases.push_back({bytes, false, EveryStart(length, {'q'})});
        }
    }
    return cases;
}

class ExampleAvx2Library : public testing::Test {
protected:
    static void SetUpTestSuite() { GlyphtraceBuildFoldTables(); }
    const std::vector<CandidateUnderTest> copies = RowsOf(GLYPHTRACE_EXAMPLE_AVX2);
};

TEST_F(ExampleAvx2Library, ListsOneFamilyInFourCopiesAtOffsets0To12) {
    ASSERT_EQ(copies.size(), 4u);
    const char letters[] = "abcd";
    for (std::size_t copy = 0; copy < 4; ++copy) {
        EXPECT_EQ(copies[copy].Name, std::string("Glyphtrace_XMP_AVX2_1_") + letters[copy]);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copies[copy].Function) % 16, 4 * copy) << copies[copy].Name;
    }
}

TEST_F(ExampleAvx2Library, EveryCopyKeepsTheContractOnStringsFencedOnBothSides) {
    if (!__builtin_cpu_supports("avx2")) {
        // As for any missing instruction set: the copy faults with the illegal instruction.
        const TCandidateString a("a"); // outside the guard, which a fault leaves without destructors
        for (const auto& copy : copies) {
            try {
                Guarded([&] { return copy.Function('a', a.Data(), 1); });
                ADD_FAILURE() << copy.Name << " ran without AVX2";
            } catch (const EProcessorFault& fault) {
                EXPECT_EQ(fault.Signal, SIGILL) << copy.Name;
            }
        }
        return;
    }
    ContractCheckOptions fenced;
    fenced.AlsoFenceStart = true;
    for (const auto& cases : {ContractCaseTable(), RandomContractSweep(20261222, 400, 64), BlockBoundaryCases()})
        for (const auto& problem : FindDisagreements(copies, cases, fenced))
            ADD_FAILURE() << problem;
}

TEST(ExampleBrokenLibrary, ListsABadNameADuplicateALoopAndAFault) {
    const auto rows = RowsOf(GLYPHTRACE_EXAMPLE_BROKEN);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Name, "Glyphtrace_XBK_Pas_one_a");
    EXPECT_EQ(rows[1].Name, "Glyphtrace_QRV_Pas_10_a");
    EXPECT_EQ(rows[2].Name, "Glyphtrace_XBK_Pas_1_a"); // never returns: the program's watchdog ends it
    EXPECT_EQ(rows[3].Name, "Glyphtrace_XBK_Pas_2_a");
    EXPECT_EQ(rows[0].Function('b', TCandidateString("aBc").Data(), 1), 2); // only its name is wrong
    const TCandidateString a("a"); // outside the guard, which a fault leaves without destructors
    try {
        Guarded([&] { return rows[3].Function('a', a.Data(), 1); });
        ADD_FAILURE() << "the faulting row returned";
    } catch (const EProcessorFault& fault) {
        EXPECT_EQ(fault.Signal, SIGSEGV);
    }
}

} // namespace
