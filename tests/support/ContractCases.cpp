#include "ContractCases.h"

#include "CandidateFamilies.h"
#include "GlyphtraceRefUnit.h"
#include "PageFencedString.h"
#include "PreservedRegisterCheck.h"
#include "X87Control.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>
#include <utility>

namespace glyphtrace {

namespace {

constexpr std::int32_t kMinPos = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxPos = std::numeric_limits<std::int32_t>::max();

// Bytes around the letter ranges and above 127, where folding mistakes show.
const std::string kInterestingBytes = std::string("aAzZmMxX@`[{^~\x01\x7f\x80\xc1\xe1\xff\xc4\xe4 ") + '\0';

std::string Printable(const std::string& bytes) {
    std::ostringstream out;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127)
            out << c;
        else
            out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    }
    return out.str();
}

std::vector<PageFencedString> Placements(const ContractCase& c, std::size_t index,
                                         const ContractCheckOptions& options) {
    std::vector<PageFencedString> placed;
    if (c.NonNullEmpty) {
        placed.push_back(PageFencedString::NonNullEmpty(c.Bytes.empty() ? 'a' : static_cast<std::uint8_t>(c.Bytes[0])));
        return placed;
    }
    if (c.Bytes.empty())
        return placed; // the null string, called once without a placement
    placed.push_back(PageFencedString::AgainstEnd(c.Bytes, options.MinReadableAfter));
    const std::size_t rotating = options.MinReadableAfter + index % 17;
    if (rotating != options.MinReadableAfter)
        placed.push_back(PageFencedString::AgainstEnd(c.Bytes, rotating));
    if (options.AlsoFenceStart)
        placed.push_back(PageFencedString::AgainstStart(c.Bytes, index % 16));
    return placed;
}

constexpr std::pair<TConventionBreak, const char*> kConventionBreakTexts[] = {
    {kChangedPreservedRegister, "changed a preserved register"},
    {kLeftDirectionFlagSet, "left the direction flag set"},
    {kChangedMxcsrControlBits, "changed MXCSR control bits"},
};

} // namespace

std::vector<ContractProbe> AllProbes(std::size_t length) {
    std::vector<ContractProbe> probes;
    for (int c = 0; c < 256; ++c) {
        for (std::int32_t p : {kMinPos, kMaxPos, kMaxPos - 1})
            probes.push_back({static_cast<std::uint8_t>(c), p});
        for (std::int32_t p = -1; p <= static_cast<std::int32_t>(length) + 2; ++p)
            probes.push_back({static_cast<std::uint8_t>(c), p});
    }
    return probes;
}

std::vector<ContractProbe> EveryStart(std::size_t length, std::initializer_list<std::uint8_t> searched) {
    std::vector<ContractProbe> probes;
    for (std::uint8_t c : searched)
        for (std::int32_t p = 0; p <= static_cast<std::int32_t>(length) + 1; ++p)
            probes.push_back({c, p});
    return probes;
}

std::vector<ContractCase> ContractCaseTable() {
    std::vector<ContractCase> table;
    auto add = [&table](std::string bytes) {
        const std::size_t length = bytes.size();
        table.push_back({std::move(bytes), false, AllProbes(length)});
    };
    add("");
    table.push_back({"a", true, AllProbes(1)});
    table.push_back({"0", true, AllProbes(1)});
    for (std::size_t length = 1; length <= 40; ++length) {
        std::string bytes;
        for (std::size_t i = 0; i < length; ++i)
            bytes += kInterestingBytes[(i * 7 + length) % kInterestingBytes.size()];
        add(bytes);
    }
    // Repeats, so that a match before the start position has to be skipped.
    add("aAaAaAaAaAaAaAaAaAaAaAaA");
    add(std::string("x\0x\0x\0X", 7));
    add("bA");
    add("bB%");
    add("aaaaaaaaaaaaaaaX");
    return table;
}

std::vector<ContractCase> RandomContractSweep(std::uint32_t seed, int strings, int probesPerString) {
    std::mt19937 random(seed);
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<ContractCase> sweep;
    for (int s = 0; s < strings; ++s) {
        ContractCase c;
        const int length = below(101);
        for (int i = 0; i < length; ++i)
            c.Bytes +=
                below(2)
                    ? kInterestingBytes[static_cast<std::size_t>(below(static_cast<int>(kInterestingBytes.size())))]
                    : static_cast<char>(below(256));
        for (int i = 0; i < probesPerString; ++i) {
            const std::uint8_t searchChar =
                (length > 0 && below(2)) ? static_cast<std::uint8_t>(c.Bytes[static_cast<std::size_t>(below(length))])
                                         : static_cast<std::uint8_t>(below(256));
            c.Probes.push_back({searchChar, below(length + 4) - 1});
        }
        sweep.push_back(std::move(c));
    }
    return sweep;
}

std::vector<std::string> FindDisagreements(std::span<const CandidateUnderTest> candidates,
                                           std::span<const ContractCase> cases, const ContractCheckOptions& options) {
    std::vector<std::string> found;
    auto report = [&](const CandidateUnderTest& candidate, const ContractCase& c, const ContractProbe& probe,
                      const std::string& what) {
        if (found.size() >= options.MaxReported)
            return;
        std::ostringstream text;
        text << candidate.Name << "(" << static_cast<int>(probe.SearchChar) << ", ";
        if (c.NonNullEmpty)
            text << "<non-null, length 0>";
        else
            text << '"' << Printable(c.Bytes) << '"';
        text << ", " << probe.StartPos << "): " << what;
        found.push_back(text.str());
    };
    for (std::size_t index = 0; index < cases.size() && found.size() < options.MaxReported; ++index) {
        const ContractCase& c = cases[index];
        const auto placements = Placements(c, index, options);
        std::vector<const std::uint8_t*> pointers;
        for (const auto& placed : placements)
            pointers.push_back(placed.Data());
        if (pointers.empty())
            pointers.push_back(nullptr);
        for (const ContractProbe& probe : c.Probes) {
            const std::int32_t expected = GlyphtraceRef(probe.SearchChar, pointers.front(), probe.StartPos);
            for (const auto& candidate : candidates) {
                for (const std::uint8_t* s : pointers) {
                    std::int32_t result = 0;
                    const std::uint32_t broken = CallCheckingConvention(candidate.Function, probe.SearchChar, s,
                                                                        probe.StartPos, &result, ProcessMxcsr());
                    for (const auto& [rule, text] : kConventionBreakTexts)
                        if (broken & rule)
                            report(candidate, c, probe, text);
                    if (result != expected)
                        report(candidate, c, probe,
                               "gave " + std::to_string(result) + ", expected " + std::to_string(expected));
                    if (options.AfterCall)
                        if (const std::string problem = options.AfterCall(); !problem.empty())
                            report(candidate, c, probe, problem);
                }
            }
        }
    }
    return found;
}

std::vector<CandidateUnderTest> CopiesOfFamily(std::string_view name) {
    std::vector<CandidateUnderTest> copies;
    for (const auto& family : CandidateFamilies())
        if (family.Name == name)
            for (std::size_t copy = 0; copy < family.Copies.size(); ++copy)
                copies.push_back({family.CopyName(copy), family.Copies[copy]});
    if (copies.empty())
        ADD_FAILURE() << "no family is named " << name;
    return copies;
}

} // namespace glyphtrace
