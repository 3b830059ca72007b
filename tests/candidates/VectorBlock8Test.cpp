// The 8-byte block families: MMX_4, MMX_6, MMX_8 and SSE_1.
#include "ContractCases.h"
#include "DirtyArgumentCall.h"
#include "Disassembly.h"
#include "FamilyTables.h"
#include "GlyphtraceRefUnit.h"
#include "PageFencedString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace glyphtrace;

namespace {

// Empty unless the x87 tag word shows registers in use, which is what MMX
// code leaves behind without EMMS (the caller's next x87 operation faults).
std::string X87RegistersLeftInUse() {
    struct {
        std::uint32_t Control, Status, Tag, Rest[4];
    } environment;
    // fnstenv masks every x87 exception; fldenv puts the control word back.
    asm volatile("fnstenv %0\n\tfldenv %0" : "+m"(environment));
    const std::uint16_t tag = static_cast<std::uint16_t>(environment.Tag);
    if (tag == 0xFFFF)
        return {};
    std::ostringstream text;
    text << "left x87 registers in use (tag word 0x" << std::hex << tag << ")";
    return text.str();
}

ContractCheckOptions FencedOnBothSidesWithX87Check() {
    ContractCheckOptions options;
    options.AlsoFenceStart = true;
    options.AfterCall = X87RegistersLeftInUse;
    return options;
}

struct BlockCase {
    std::string Bytes;
    std::uint8_t SearchChar;
    std::int32_t StartPos;
    std::int32_t Expected;
};

// `length` filler bytes with `put` at each given 1-based position.
std::string Filled(std::size_t length, std::initializer_list<std::pair<std::size_t, char>> put, char filler = 'x') {
    std::string bytes(length, filler);
    for (const auto& [position, byte] : put)
        bytes[position - 1] = byte;
    return bytes;
}

// The block boundaries, lanes, pair codes, tail and fold edges of these families.
std::vector<BlockCase> BlockCases() {
    std::vector<BlockCase> cases;
    // Short scan against first block: L - StartPos = 7 / 8 (limit 8) and 15 / 16 (limit 16).
    for (std::int32_t remaining : {7, 8, 15, 16}) {
        const auto L = static_cast<std::size_t>(remaining + 2);
        cases.push_back({Filled(L, {{L, 'A'}}), 'a', 2, static_cast<std::int32_t>(L)});
        cases.push_back({Filled(L, {{L - 1, 'a'}, {L, 'a'}}), 'A', 2, static_cast<std::int32_t>(L - 1)});
        cases.push_back({Filled(L, {{1, 'a'}}), 'a', 2, 0});
    }
    // Each lane of the first block, with the character also at StartPos - 1 in the same
    // stretch of memory; both cases of the letter; lane pairs matching together.
    for (std::int32_t start : {3, 9}) {
        const std::size_t L = 30;
        const auto first = static_cast<std::size_t>(start);
        for (std::size_t lane = 0; lane < 8; ++lane) {
            const std::int32_t expected = start + static_cast<std::int32_t>(lane);
            cases.push_back({Filled(L, {{first - 1, 'a'}, {first + lane, 'a'}}), 'A', start, expected});
            cases.push_back({Filled(L, {{first - 1, 'A'}, {first + lane, 'A'}, {L, 'a'}}), 'a', start, expected});
        }
        for (std::size_t pair = 0; pair < 4; ++pair) // code 0xFF: the even lane
            cases.push_back({Filled(L, {{first + 2 * pair, 'Q'}, {first + 2 * pair + 1, 'q'}}), 'q', start,
                             start + 2 * static_cast<std::int32_t>(pair)});
        cases.push_back({Filled(L, {{first + 1, 'z'}, {first + 2, 'z'}}), 'Z', start, start + 1});
        cases.push_back({Filled(L, {{first + 7, 'z'}, {first + 1, 'Z'}, {first + 2, 'z'}, {first + 6, 'z'}}), 'z',
                         start, start + 1});
    }
    // L = 16 from 1: two blocks, no tail.
    cases.push_back({Filled(16, {}), 'a', 1, 0});
    cases.push_back({Filled(16, {{16, 'a'}}), 'a', 1, 16});
    cases.push_back({Filled(16, {{9, 'a'}}), 'A', 1, 9});
    // L = 23 from 2: one block over 2-9, then the tail over 10-23.
    cases.push_back({Filled(23, {{9, 'm'}}), 'm', 2, 9});
    cases.push_back({Filled(23, {{10, 'm'}}), 'm', 2, 10});
    cases.push_back({Filled(23, {{23, 'M'}}), 'm', 2, 23});
    cases.push_back({Filled(23, {{1, 'm'}}), 'm', 2, 0});
    // Neighbours of the letter ranges, and bytes that turn negative or wrap when biased, match
    // only themselves, in every lane of a block and in the tail.
    const std::pair<std::uint8_t, std::uint8_t> neighbours[] = {{0x40, 0x60}, {0x5B, 0x7B}, {0x5E, 0x7E}, {0xE1, 0xC1},
                                                                {0xFB, 0xDB}, {0xFC, 0xDC}, {0xFD, 0xDD}, {0xFE, 0xDE},
                                                                {0xFF, 0xDF}, {0x61, 0x81}};
    for (const auto& [one, other] : neighbours) {
        for (const auto& [in, search] : {std::pair{one, other}, std::pair{other, one}}) {
            const std::string block(23, static_cast<char>(in));
            cases.push_back({block, search, 1, 0});
            cases.push_back({block, in, 1, 1});
            cases.push_back({Filled(23, {{20, static_cast<char>(search)}}, static_cast<char>(in)), search, 1, 20});
        }
    }
    return cases;
}

struct Block8Family {
    const char* Name;
    const char* MaskInstruction;
    bool MmxOnly;
};
void PrintTo(const Block8Family& family, std::ostream* out) { *out << family.Name; }

const Block8Family kBlock8Families[] = {
    {"Glyphtrace_QRV_MMX_4", "packsswb", true},
    {"Glyphtrace_QRV_MMX_6", "packsswb", true},
    {"Glyphtrace_QRV_MMX_8", "packsswb", true},
    {"Glyphtrace_QRV_SSE_1", "pmovmskb", false},
};

class VectorBlock8Family : public testing::TestWithParam<Block8Family> {
protected:
    static void SetUpTestSuite() { GlyphtraceBuildFoldTables(); }
};

TEST_P(VectorBlock8Family, EveryCopyAgreesWithTheReferenceOnTheCaseTable) {
    const auto copies = CopiesOfFamily(GetParam().Name);
    ASSERT_EQ(copies.size(), 4u);
    const auto table = ContractCaseTable();
    for (const auto& problem : FindDisagreements(copies, table, FencedOnBothSidesWithX87Check()))
        ADD_FAILURE() << problem;
}

TEST_P(VectorBlock8Family, EveryCopyAgreesWithTheReferenceOnARandomSweep) {
    const auto copies = CopiesOfFamily(GetParam().Name);
    const auto sweep = RandomContractSweep(19970108, 600, 64);
    for (const auto& problem : FindDisagreements(copies, sweep, FencedOnBothSidesWithX87Check()))
        ADD_FAILURE() << problem;
}

TEST_P(VectorBlock8Family, EveryCopyFindsTheBlockLaneTailAndFoldEdges) {
    const auto copies = CopiesOfFamily(GetParam().Name);
    std::vector<ContractCase> contractCases;
    for (const BlockCase& c : BlockCases()) {
        const auto placed = PageFencedString::AgainstEnd(c.Bytes, 0);
        ASSERT_EQ(GlyphtraceRef(c.SearchChar, placed.Data(), c.StartPos), c.Expected)
            << "case built wrongly: " << static_cast<int>(c.SearchChar) << " from " << c.StartPos;
        contractCases.push_back({c.Bytes, false, {{c.SearchChar, c.StartPos}}});
    }
    for (const auto& problem : FindDisagreements(copies, contractCases, FencedOnBothSidesWithX87Check()))
        ADD_FAILURE() << problem;
}

TEST_P(VectorBlock8Family, EveryCopyIgnoresTheUndefinedUpperHalvesOfItsArguments) {
    for (const BlockCase& c : BlockCases()) {
        const auto placed = PageFencedString::AgainstEnd(c.Bytes, 0);
        for (const auto& copy : CopiesOfFamily(GetParam().Name)) {
            std::int32_t result = 0;
            EXPECT_TRUE(CallWithDirtyArgumentRegisters(copy.Function, c.SearchChar, placed.Data(), c.StartPos, &result))
                << copy.Name << " left the direction flag set";
            EXPECT_EQ(result, c.Expected)
                << copy.Name << "(" << static_cast<int>(c.SearchChar) << ", from " << c.StartPos << ")";
        }
    }
}

TEST_P(VectorBlock8Family, LoadsBlocksWithMovqAndUsesItsMaskInstruction) {
    const auto code = NormalisedInstructions(std::string(GetParam().Name) + "_a");
    auto present = [&code](const std::string& start, const std::string& part = "") {
        return std::any_of(code.begin(), code.end(), [&](const std::string& instruction) {
            return instruction.starts_with(start) && instruction.find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(present("movq ", "mm0,QWORD PTR ["));
    EXPECT_TRUE(present(GetParam().MaskInstruction));
    if (GetParam().MmxOnly) {
        EXPECT_FALSE(present("pmovmskb"));
        EXPECT_FALSE(present("", "xmm"));
    }
}

INSTANTIATE_TEST_SUITE_P(Candidates, VectorBlock8Family, testing::ValuesIn(kBlock8Families),
                         [](const auto& family) { return std::string(family.param.Name).substr(15); });

// The x87 check used above must itself see MMX registers left in use.
TEST(VectorBlock8, TheX87CheckSeesMmxStateLeftWithoutEmms) {
    EXPECT_EQ(X87RegistersLeftInUse(), "");
    asm volatile("pxor %%mm0, %%mm0" ::: "mm0");
    const std::string problem = X87RegistersLeftInUse();
    asm volatile("emms");
    EXPECT_NE(problem, "");
}

} // namespace

std::vector<std::string_view> Block8TableFamilies() {
    std::vector<std::string_view> names;
    for (const auto& family : kBlock8Families)
        names.push_back(family.Name);
    return names;
}
