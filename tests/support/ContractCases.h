#pragma once
// The contract cases every candidate family is checked with, and the check
// itself: every call against the reference, on page-fenced strings, with
// the preserved registers verified around each call.

#include "GlyphtraceCandidates.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

struct ContractProbe {
    std::uint8_t SearchChar;
    std::int32_t StartPos;
};

struct ContractCase {
    std::string Bytes;         // empty with NonNullEmpty false: the null string
    bool NonNullEmpty = false; // a non-null string whose length field is 0
    std::vector<ContractProbe> Probes;
};

struct CandidateUnderTest {
    std::string Name;
    TGlyphtraceFunction Function;
};

// Lengths 0 to about 40, every search byte, start positions from below 1 to beyond L + 1.
std::vector<ContractCase> ContractCaseTable();
// Seeded random strings (lengths 0 to 100, biased towards letters and their neighbours).
std::vector<ContractCase> RandomContractSweep(std::uint32_t seed, int strings, int probesPerString);
// Every start position from -1 to L + 2 and the extremes, for every search byte.
std::vector<ContractProbe> AllProbes(std::size_t length);
// Every start position from 0 to L + 1 for each of these search bytes.
std::vector<ContractProbe> EveryStart(std::size_t length, std::initializer_list<std::uint8_t> searched);

// Extra check after each call (e.g. the x87 state); returns an error text, empty when fine.
using AfterCallCheck = std::function<std::string()>;

struct ContractCheckOptions {
    std::size_t MinReadableAfter = 0; // readable bytes after S[L] before the fence page
    bool AlsoFenceStart = false;      // also place each string right after an inaccessible page
    AfterCallCheck AfterCall;
    std::size_t MaxReported = 8;
};

// Returns a description of each disagreement found (up to MaxReported).
std::vector<std::string> FindDisagreements(std::span<const CandidateUnderTest> candidates,
                                           std::span<const ContractCase> cases,
                                           const ContractCheckOptions& options = {});

// The four copies of the family named exactly `name` (Glyphtrace_QRV_SSE2_1 is not
// Glyphtrace_QRV_SSE2_10); a name outside the list is a test failure.
std::vector<CandidateUnderTest> CopiesOfFamily(std::string_view name);

} // namespace glyphtrace
