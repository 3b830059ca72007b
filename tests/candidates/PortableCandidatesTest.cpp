/*
 * Runs the copies of each portable family against the reference, on a case table and on a random
 * sweep, then reads disassembly to confirm the order of tests in the built code. The behaviour
 * tests take their families from kPortableFamilies, while the code tests pick theirs by author and
 * tag from CandidateFamilies(), so the two selections are independent. The suite set-up builds the
 * fold tables once, before the first copy is called.
 */
#include "CandidateFamilies.h"
#include "ContractCases.h"
#include "Disassembly.h"
#include "FamilyTables.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

const char* const kPortableFamilies[] = {"Glyphtrace_QRV_Pas_10", "Glyphtrace_QRV_Pas_13", "Glyphtrace_QRV_Pas_16",
                                         "Glyphtrace_QRV_Pas_17", "Glyphtrace_TMW_Pas_11", "Glyphtrace_TMW_Pas_12",
                                         "Glyphtrace_RSK_Pas_1",  "Glyphtrace_RSK_Pas_2"};

// The portable families of one author, as the list has them.
std::vector<std::string> PortableFamiliesOf(std::string_view author) {
    std::vector<std::string> names;
    for (const auto& family : CandidateFamilies())
        if (family.Author == author && family.Tag == "Pas")
            names.emplace_back(family.Name);
    return names;
}

class PortableFamily : public testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { GlyphtraceBuildFoldTables(); }
};

TEST_P(PortableFamily, EveryCopyAgreesWithTheReferenceOnTheCaseTable) {
    const auto copies = CopiesOfFamily(GetParam());
    // A name that yielded no copies would also yield no disagreements and pass, so the count is
    // checked first.
    ASSERT_EQ(copies.size(), 4u);
    const auto table = ContractCaseTable();
    for (const auto& problem : FindDisagreements(copies, table))
        ADD_FAILURE() << problem;
}

TEST_P(PortableFamily, EveryCopyAgreesWithTheReferenceOnARandomSweep) {
    const auto copies = CopiesOfFamily(GetParam());
    const auto sweep = RandomContractSweep(20051207, 400, 64);
    for (const auto& problem : FindDisagreements(copies, sweep))
        ADD_FAILURE() << problem;
}

// Cutting the 11 characters of "Glyphtrace_" leaves instance names such as QRV_Pas_10, which must
// stay unique within the suite.
INSTANTIATE_TEST_SUITE_P(Candidates, PortableFamily, testing::ValuesIn(kPortableFamilies),
                         [](const auto& family) { return std::string(family.param).substr(11); });

// The compiler is free to reorder side-effect-free tests that end alike, so the
// order these families are timed for is checked in the code that was built.

// The instruction that sets the flags for each conditional jump, in code order.
std::vector<std::string> TestsBeforeConditionalJumps(const std::vector<std::string>& code) {
    static const std::regex conditionalJump(R"(^j(?!mp)\w+\s)");
    std::vector<std::string> tests;
    // Starts at 1 because a hit reads the instruction before it. An instruction scheduled between
    // the test and its jump would be listed in place of the test.
    for (std::size_t i = 1; i < code.size(); ++i)
        if (std::regex_search(code[i], conditionalJump))
            tests.push_back(code[i - 1]);
    return tests;
}

TEST(PortableFamilyCode, QrvChecksStartPosThenStringThenLengthThenLengthAgainstStartPos) {
    // The compiler chooses the register for the length, so it is captured from the first load at
    // rsi-4 and put into the patterns below. After mov eax,DWORD PTR [rsi-0x4] the third test has
    // to be test eax,eax.
    static const std::regex lengthLoad(R"(^(?:mov|movsxd)\s+(\w+),DWORD PTR \[rsi-0x4\])");
    const auto families = PortableFamiliesOf("QRV");
    ASSERT_FALSE(families.empty());
    for (const auto& family : families) {
        // Copy a is enough, because the placement tests hold the four copies to the same
        // instructions.
        const auto code = NormalisedInstructions(family + "_a");
        std::string length;
        for (const auto& instruction : code) {
            std::smatch match;
            if (std::regex_search(instruction, match, lengthLoad)) {
                length = match[1];
                break;
            }
        }
        ASSERT_FALSE(length.empty()) << family << ": no load of the length field";
        const auto tests = TestsBeforeConditionalJumps(code);
        ASSERT_GE(tests.size(), 4u) << family;
        // In the System V convention edx carries the third argument, StartPos, and rsi the second,
        // the string pointer.
        EXPECT_TRUE(std::regex_search(tests[0], std::regex(R"(^test\s+edx,edx$)"))) << family << ": " << tests[0];
        EXPECT_TRUE(std::regex_search(tests[1], std::regex(R"(^test\s+rsi,rsi$)"))) << family << ": " << tests[1];
        EXPECT_TRUE(std::regex_search(tests[2], std::regex("^test\\s+" + length + "," + length + "$")))
            << family << ": " << tests[2];
        // Either operand order is accepted, and the other operand may be any register, since
        // StartPos need not still be in edx.
        EXPECT_TRUE(std::regex_search(tests[3], std::regex("^cmp\\s+(" + length + ",\\w+|\\w+," + length + ")$")))
            << family << ": " << tests[3];
    }
}

// The low byte of a 32-bit general register: eax al, esi sil, r10d r10b.
std::string LowByteRegister(const std::string& name32) {
    // Holds for 32-bit names only, where a leading r means r8d to r15d.
    if (name32.starts_with('r'))
        return name32.substr(0, name32.size() - 1) + "b";
    if (name32.ends_with('x'))
        return name32.substr(1, 1) + "l";
    // That leaves esi, edi, ebp and esp, which keep two letters: edi gives dil.
    return name32.substr(1, 2) + "l";
}

// Upper is the comparand made as SearchChar - 32; each string byte is compared with
// lower first and with upper second.
TEST(PortableFamilyCode, TmwComparesEveryByteWithLowerBeforeUpper) {
    static const std::regex upperMade(R"(^lea\s+(\w+),\[rdi-0x20\]$)");
    // Only compares between two byte registers count; one against memory or a constant is passed
    // over.
    static const std::regex byteRegisterCompare(R"(^cmp\s+([abcd]l|[sd]il|r\d+b),([abcd]l|[sd]il|r\d+b)$)");
    const auto families = PortableFamiliesOf("TMW");
    ASSERT_FALSE(families.empty());
    for (const auto& family : families) {
        const auto code = NormalisedInstructions(family + "_a");
        std::vector<std::string> upperNames;
        for (const auto& instruction : code) {
            std::smatch match;
            if (std::regex_search(instruction, match, upperMade))
                upperNames.push_back(match[1]);
        }
        ASSERT_EQ(upperNames.size(), 1u) << family << ": upper not made by one lea from rdi";
        const std::string upper8 = LowByteRegister(upperNames.front());
        // One entry per byte compare in code order, true when upper8 is either operand. Lower,
        // upper, lower, upper is recorded as false, true, false, true.
        std::vector<bool> comparesUpper;
        for (const auto& instruction : code) {
            std::smatch match;
            if (std::regex_search(instruction, match, byteRegisterCompare))
                comparesUpper.push_back(match[1] == upper8 || match[2] == upper8);
        }
        ASSERT_FALSE(comparesUpper.empty()) << family;
        // The loop below reads entries in pairs, so an odd count would index past the end.
        ASSERT_EQ(comparesUpper.size() % 2, 0u) << family;
        for (std::size_t i = 0; i < comparesUpper.size(); i += 2)
            EXPECT_TRUE(!comparesUpper[i] && comparesUpper[i + 1])
                << family << ": test " << i / 2 << " does not compare lower, then upper (" << upper8 << ")";
    }
}

} // namespace

// The views point at string literals, so they stay valid for the whole run.
std::vector<std::string_view> PortableTableFamilies() {
    return {std::begin(kPortableFamilies), std::end(kPortableFamilies)};
}
