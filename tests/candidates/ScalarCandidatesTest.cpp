// The hand-written scalar families: every copy against the reference on
// page-fenced strings, the paths each family's loop layout creates, and the
// instruction set they are restricted to.
#include "BrokenScalarCandidates.h"
#include "ContractCases.h"
#include "DirtyArgumentCall.h"
#include "Disassembly.h"
#include "FamilyTables.h"
#include "GlyphtraceRefUnit.h"
#include "PageFencedString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <limits>
#include <ostream>
#include <regex>
#include <span>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

constexpr std::size_t kFencedDistances = 17; // last byte 0 to 16 bytes before an inaccessible page

struct ScalarFamily {
    const char* Name;
    // Glyphtrace_RSK_IA32_6 may read the zero byte after S[L], so that byte must be readable.
    std::size_t MinReadableAfter = 0;
};

void PrintTo(const ScalarFamily& family, std::ostream* out) { *out << family.Name; }

const ScalarFamily kScalarFamilies[] = {
    {"Glyphtrace_QRV_IA32_16"}, {"Glyphtrace_QRV_IA32_17"}, {"Glyphtrace_QRV_IA32_20"},   {"Glyphtrace_QRV_IA32_26"},
    {"Glyphtrace_QRV_IA32_27"}, {"Glyphtrace_RSK_IA32_1"},  {"Glyphtrace_RSK_IA32_2"},    {"Glyphtrace_RSK_IA32_3"},
    {"Glyphtrace_RSK_IA32_4"},  {"Glyphtrace_RSK_IA32_5"},  {"Glyphtrace_RSK_IA32_6", 1}, {"Glyphtrace_RSK_IA32_7"},
};

// One 'q' at every position of every length up to 14 (and no match at all), probed from
// every start position: covers each slot of a 2-, 4- or 6-position pass, scans that end
// mid-pass, and the search byte 0 against strings whose only zero bytes follow S[L].
std::vector<ContractCase> OneMatchAtEveryPosition() {
    std::vector<ContractCase> cases;
    for (std::size_t length = 1; length <= 14; ++length) {
        for (std::size_t match = 0; match <= length; ++match) {
            ContractCase c;
            c.Bytes.assign(length, '-');
            if (match > 0)
                c.Bytes[match - 1] = 'q';
            for (const std::uint8_t searchChar : {'Q', 'q', '\0', 'p'})
                for (std::int32_t p = -1; p <= static_cast<std::int32_t>(length) + 2; ++p)
                    c.Probes.push_back({searchChar, p});
            cases.push_back(std::move(c));
        }
    }
    return cases;
}

// Calls through a caller that leaves junk above dil and edx, as compiled code may, and
// checks each result against the reference and the direction flag after each call.
std::vector<std::string> DisagreementsWithDirtyArguments(std::span<const CandidateUnderTest> candidates,
                                                         std::span<const ContractCase> cases,
                                                         std::size_t minReadableAfter) {
    constexpr std::size_t kMaxReported = 8;
    std::vector<std::string> found;
    for (std::size_t index = 0; index < cases.size() && found.size() < kMaxReported; ++index) {
        const auto s = PageFencedString::AgainstEnd(cases[index].Bytes, minReadableAfter + index % kFencedDistances);
        for (const auto& probe : cases[index].Probes) {
            const std::int32_t expected = GlyphtraceRef(probe.SearchChar, s.Data(), probe.StartPos);
            for (const auto& candidate : candidates) {
                std::int32_t result = 0;
                const bool flagClear = CallWithDirtyArgumentRegisters(candidate.Function, probe.SearchChar, s.Data(),
                                                                      probe.StartPos, &result);
                const std::string call = candidate.Name + "(" + std::to_string(probe.SearchChar) + ", case " +
                                         std::to_string(index) + ", " + std::to_string(probe.StartPos) + ")";
                if (!flagClear && found.size() < kMaxReported)
                    found.push_back(call + " left the direction flag set");
                if (result != expected && found.size() < kMaxReported)
                    found.push_back(call + " gave " + std::to_string(result) + ", expected " +
                                    std::to_string(expected));
            }
        }
    }
    return found;
}

class ScalarFamilyTest : public testing::TestWithParam<ScalarFamily> {
protected:
    static void SetUpTestSuite() { GlyphtraceBuildFoldTables(); }

    std::vector<CandidateUnderTest> Copies() const {
        auto copies = CopiesOfFamily(GetParam().Name);
        EXPECT_EQ(copies.size(), 4u);
        return copies;
    }
    ContractCheckOptions Options() const {
        ContractCheckOptions options;
        options.MinReadableAfter = GetParam().MinReadableAfter;
        options.AlsoFenceStart = true;
        return options;
    }
};

TEST_P(ScalarFamilyTest, EveryCopyAgreesWithTheReferenceOnTheCaseTable) {
    const auto table = ContractCaseTable();
    for (const auto& problem : FindDisagreements(Copies(), table, Options()))
        ADD_FAILURE() << problem;
}

TEST_P(ScalarFamilyTest, EveryCopyAgreesWithTheReferenceOnARandomSweep) {
    const auto sweep = RandomContractSweep(20051207, 400, 64);
    for (const auto& problem : FindDisagreements(Copies(), sweep, Options()))
        ADD_FAILURE() << problem;
}

// Each distance of S[L] from the page end: the zero byte after the string at the page's
// last three offsets or its first one (byte mode of the page-tested families) and further in.
TEST_P(ScalarFamilyTest, EveryMatchSlotAgreesAtEveryDistanceFromThePageEnd) {
    const auto cases = OneMatchAtEveryPosition();
    const auto copies = Copies();
    for (std::size_t after = GetParam().MinReadableAfter; after < kFencedDistances; ++after) {
        ContractCheckOptions options = Options();
        options.MinReadableAfter = after;
        for (const auto& problem : FindDisagreements(copies, cases, options))
            ADD_FAILURE() << "last byte " << after << " bytes before the page end: " << problem;
    }
}

struct ExpectedCall {
    std::string Bytes;
    std::uint8_t SearchChar;
    std::int32_t StartPos;
    std::int32_t Expected;
};

TEST_P(ScalarFamilyTest, GivesTheContractsResultsOnItsEdgeCases) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const ExpectedCall calls[] = {
        // Out-of-range start positions.
        {"a", 'a', 0, 0},
        {"a", 'a', kMin, 0},
        {"a", 'a', 2, 0},
        {"a", 'a', kMax, 0},
        {"aaaa", 'a', 5, 0},
        // The zero bytes after the string never match; one inside it does.
        {"abc", 0, 1, 0},
        {"abcde", 0, 1, 0},
        {"abcde", 0, 2, 0},
        {std::string("ab\0c", 4), 0, 1, 3},
        // An odd and an even number of positions, matching on S[L].
        {"abcdE", 'e', 1, 5},
        {"abcdE", 'e', 2, 5},
        {"abcdE", 'e', 5, 5},
        // Pairs one bit 5 apart that are not letters: they pass the bit pre-test only.
        {"`", 64, 1, 0},
        {"@", 96, 1, 0},
        {"{", 91, 1, 0},
        {"[", 123, 1, 0},
        {"`@", 64, 1, 2},
        {"[{", 123, 1, 2},
    };
    for (const auto& copy : Copies()) {
        for (std::size_t after = GetParam().MinReadableAfter; after < kFencedDistances; ++after) {
            for (const auto& call : calls) {
                const auto s = PageFencedString::AgainstEnd(call.Bytes, after);
                EXPECT_EQ(copy.Function(call.SearchChar, s.Data(), call.StartPos), call.Expected)
                    << copy.Name << "(" << int{call.SearchChar} << ", \"" << call.Bytes << "\", " << call.StartPos
                    << "), " << after << " readable bytes after";
            }
        }
        for (const std::int32_t p : {kMin, -1, 0, 1, kMax}) {
            EXPECT_EQ(copy.Function('a', nullptr, p), 0) << copy.Name << " on the null string";
            const auto empty = PageFencedString::NonNullEmpty('a');
            EXPECT_EQ(copy.Function('a', empty.Data(), p), 0) << copy.Name << " on a stored length of 0";
        }
    }
}

TEST_P(ScalarFamilyTest, IgnoresUndefinedArgumentBitsAndLeavesTheDirectionFlagClear) {
    const auto sweep = RandomContractSweep(19990401, 200, 32);
    for (const auto& problem : DisagreementsWithDirtyArguments(Copies(), sweep, GetParam().MinReadableAfter))
        ADD_FAILURE() << problem;
}

TEST_P(ScalarFamilyTest, UsesNoMmxOrSseInstruction) {
    static const std::regex vectorRegister(R"(\b[xyz]?mm[0-9]+\b|\bemms\b)");
    for (const auto& copy : Copies()) {
        const auto instructions = NormalisedInstructions(copy.Name);
        ASSERT_FALSE(instructions.empty()) << copy.Name << " not found by objdump";
        for (const auto& instruction : instructions)
            EXPECT_FALSE(std::regex_search(instruction, vectorRegister)) << copy.Name << ": " << instruction;
    }
}

// The dirty-argument check must itself catch what a clean caller cannot show.
TEST(DirtyArgumentCheck, CatchesEachBrokenCandidate) {
    const auto sweep = RandomContractSweep(19990401, 200, 32);
    const CandidateUnderTest wholeEdi[] = {{"TakesSearchCharFromWholeEdi", &Broken_TakesSearchCharFromWholeEdi}};
    EXPECT_TRUE(FindDisagreements(wholeEdi, sweep).empty()) << "right for clean argument registers";
    EXPECT_FALSE(DisagreementsWithDirtyArguments(wholeEdi, sweep, 0).empty());

    const CandidateUnderTest flagSet[] = {{"LeavesDirectionFlagSet", &Broken_LeavesDirectionFlagSet}};
    const auto problems = DisagreementsWithDirtyArguments(flagSet, sweep, 0);
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [](const std::string& p) { return p.ends_with("left the direction flag set"); }));
}

// Fenced strings are read-only, so a candidate that writes into its string cannot pass.
TEST(ContractCheckDeathTest, AWriteIntoTheStringFaults) {
    const auto table = ContractCaseTable();
    const CandidateUnderTest writer[] = {{"WritesToTheString", &Broken_WritesToTheString}};
    EXPECT_EXIT(FindDisagreements(writer, table), testing::KilledBySignal(SIGSEGV), "");
}

INSTANTIATE_TEST_SUITE_P(Candidates, ScalarFamilyTest, testing::ValuesIn(kScalarFamilies),
                         [](const auto& family) { return std::string(family.param.Name).substr(11); });

} // namespace

std::vector<std::string_view> ScalarTableFamilies() {
    std::vector<std::string_view> names;
    for (const auto& family : kScalarFamilies)
        names.push_back(family.Name);
    return names;
}
