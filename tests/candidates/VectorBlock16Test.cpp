// The 16-byte-block vector families: every copy against the reference on
// strings fenced on both sides, around the block and short-scan boundaries,
// and the instructions that tell the seven families apart.
#include "ContractCases.h"
#include "DirtyArgumentCall.h"
#include "Disassembly.h"
#include "FamilyTables.h"
#include "GlyphtraceRefUnit.h"
#include "PageFencedString.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

struct Block16Family {
    const char* Name;
    const char* BlockLoad;        // the unaligned load of each block
    const char* BlockCopy;        // the register copy taken for the fold
    int DirectShortScanTests;     // short-scan compares that take the table entry from memory
    int DynamicTablePointerReads; // reads of QrvDynFoldTable's pointer variable
};

std::ostream& operator<<(std::ostream& out, const Block16Family& family) { return out << family.Name; }

const Block16Family kFamilies[] = {
    {"Glyphtrace_QRV_SSE2_7", "movdqu", "movdqu", 0, 0}, {"Glyphtrace_QRV_SSE2_8", "movdqu", "movdqu", 0, 0},
    {"Glyphtrace_QRV_SSE2_9", "movdqu", "movdqu", 1, 0}, {"Glyphtrace_QRV_SSE2_10", "movdqu", "movdqu", 2, 0},
    {"Glyphtrace_QRV_SSE3_3", "lddqu", "movdqa", 0, 2},  {"Glyphtrace_QRV_SSE3_4", "lddqu", "movdqa", 0, 0},
    {"Glyphtrace_QRV_SSE3_5", "lddqu", "movdqa", 1, 0},
};

// Strings against an inaccessible page after S[L] and, separately, before the header.
// (The contract check's thunk sees to the MXCSR control bits after every call.)
ContractCheckOptions FencedOnBothSides() {
    ContractCheckOptions options;
    options.AlsoFenceStart = true;
    return options;
}

std::vector<ContractCase> BlockBoundaryCases() {
    std::vector<ContractCase> cases;
    // One q or Q among dots at every position of every length up to four blocks: the
    // short-scan boundary (L - StartPos 15 and 16), each lane of each block, the tail
    // (L = 47 from 1 leaves 33..47), and the occurrence just before StartPos.
    for (std::size_t length = 1; length <= 64; ++length) {
        for (std::size_t match = 0; match <= length; ++match) {
            std::string bytes(length, '.');
            if (match > 0)
                bytes[match - 1] = match % 2 ? 'q' : 'Q';
            cases.push_back({bytes, false, EveryStart(length, {'q', 'Q'})});
        }
    }
    // Two matches: adjacent lanes (both of a pair, lanes 1 and 2), one block, or two blocks.
    constexpr std::size_t kPairLength = 40;
    for (std::size_t first = 1; first <= kPairLength; ++first) {
        for (std::size_t second = first + 1; second <= kPairLength; ++second) {
            std::string bytes(kPairLength, '.');
            bytes[first - 1] = 'z';
            bytes[second - 1] = 'Z';
            cases.push_back({bytes, false, EveryStart(kPairLength, {'z'})});
        }
    }
    // Every byte in every lane of two blocks and the tail, against every search byte:
    // the letter-range neighbours and the bytes that wrap when biased match only themselves.
    for (int b = 0; b < 256; ++b) {
        ContractCase c{std::string(33, static_cast<char>(b)), false, {}};
        for (int searched = 0; searched < 256; ++searched)
            for (std::int32_t start : {1, 2})
                c.Probes.push_back({static_cast<std::uint8_t>(searched), start});
        cases.push_back(std::move(c));
    }
    return cases;
}

// Instructions with this mnemonic whose operands match `operands`.
int CountOf(const std::vector<std::string>& instructions, const std::string& mnemonic, const std::string& operands) {
    const std::regex wanted(operands);
    int count = 0;
    for (const auto& instruction : instructions) {
        const std::size_t end = instruction.find_first_of(" \t");
        if (end != std::string::npos && instruction.compare(0, end, mnemonic) == 0 &&
            std::regex_search(instruction.substr(end), wanted))
            ++count;
    }
    return count;
}

class Block16 : public testing::TestWithParam<Block16Family> {
protected:
    static void SetUpTestSuite() { GlyphtraceBuildFoldTables(); }
    std::vector<CandidateUnderTest> Copies() const { return CopiesOfFamily(GetParam().Name); }
};

TEST_P(Block16, EveryCopyAgreesWithTheReferenceOnTheCaseTable) {
    const auto copies = Copies();
    ASSERT_EQ(copies.size(), 4u);
    for (const auto& problem : FindDisagreements(copies, ContractCaseTable(), FencedOnBothSides()))
        ADD_FAILURE() << problem;
}

TEST_P(Block16, EveryCopyAgreesWithTheReferenceOnARandomSweep) {
    const auto sweep = RandomContractSweep(20070412, 600, 64);
    for (const auto& problem : FindDisagreements(Copies(), sweep, FencedOnBothSides()))
        ADD_FAILURE() << problem;
}

TEST_P(Block16, EveryCopyAgreesWithTheReferenceAroundTheBlockBoundaries) {
    static const auto cases = BlockBoundaryCases();
    for (const auto& problem : FindDisagreements(Copies(), cases, FencedOnBothSides()))
        ADD_FAILURE() << problem;
}

TEST_P(Block16, ANegativeStoredLengthGivesZeroWithoutScanning) {
    alignas(16) std::array<std::uint8_t, 80> buffer{};
    const std::int32_t header[2] = {1, -1};
    std::memcpy(buffer.data(), header, sizeof header);
    std::memset(buffer.data() + sizeof header, 'a', buffer.size() - sizeof header);
    for (const auto& copy : Copies())
        EXPECT_EQ(copy.Function('a', buffer.data() + sizeof header, 1), 0) << copy.Name;
}

TEST_P(Block16, EveryCopyIgnoresTheArgumentBitsTheConventionLeavesUndefined) {
    std::string bytes(47, '.');
    bytes[19] = 'Q';
    bytes[46] = 'q';
    const auto fenced = PageFencedString::AgainstEnd(bytes, 0);
    // Below range, blocks, blocks and tail, short scan, beyond L.
    for (const auto& copy : Copies())
        for (std::int32_t start : {-1, 0, 1, 21, 40, 48}) {
            std::int32_t result = 0;
            EXPECT_TRUE(CallWithDirtyArgumentRegisters(copy.Function, 'q', fenced.Data(), start, &result))
                << copy.Name << " left the direction flag set";
            EXPECT_EQ(result, GlyphtraceRef('q', fenced.Data(), start)) << copy.Name << " from " << start;
        }
}

TEST_P(Block16, CodeHoldsTheFamilysLoadCopyTableAccessAndShortScanForm) {
    const Block16Family& family = GetParam();
    const auto code = NormalisedInstructions(std::string(family.Name) + "_a");
    ASSERT_FALSE(code.empty());
    const std::string load = family.BlockLoad;
    constexpr const char* kMemoryBlock = R"(^\s*xmm\d+,(XMMWORD PTR )?\[)";
    EXPECT_EQ(CountOf(code, load, kMemoryBlock), 1);
    EXPECT_EQ(CountOf(code, load == "lddqu" ? "movdqu" : "lddqu", kMemoryBlock), 0);
    EXPECT_EQ(CountOf(code, family.BlockCopy, R"(^\s*xmm\d+,xmm\d+$)"), 1);
    EXPECT_EQ(CountOf(code, "pmovmskb", ""), 1);
    EXPECT_EQ(CountOf(code, "bsf", ""), 1);
    EXPECT_EQ(CountOf(code, "cmp", R"(^\s*al,BYTE PTR \[)"), family.DirectShortScanTests);
    EXPECT_EQ(CountOf(code, "mov", "<QrvDynFoldTable>"), family.DynamicTablePointerReads);
}

INSTANTIATE_TEST_SUITE_P(Candidates, Block16, testing::ValuesIn(kFamilies),
                         [](const auto& family) { return std::string(family.param.Name).substr(15); });

} // namespace

std::vector<std::string_view> Block16TableFamilies() {
    std::vector<std::string_view> names;
    for (const auto& family : kFamilies)
        names.push_back(family.Name);
    return names;
}
