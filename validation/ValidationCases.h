#pragma once
// The twelve validation cases, run on the candidate they are given, and the failure reporter.

#include "CandidateString.h"
#include "GlyphtraceCandidates.h"
#include "RandomBelow.h"
#include "TestSets.h"
#include "ValidationHost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glyphtrace {

// The draws RunValidations makes on a copy that passes: Validate9 one per pass, Validate10 one per
// pass, Validate11 two per mutation. A copy that fails makes fewer.
inline constexpr std::uint64_t kPassingCopyDraws = 33000 + 1000 + 256 * 10 * 10 * 2;

// The failure box's text, cut at its first zero byte as the box receives it.
std::string FailureText(int caseNumber, std::uint8_t SearchChar, const TCandidateString& S, std::int32_t StartPos);

class TValidationCases {
public:
    TValidationCases(TValidationHost& host, const std::vector<TTestSet>& testSets);

    // The fixed test sets: each (search character, string, start position) gives its expected result.
    bool Validate1(TGlyphtraceFunction candidate);
    // Search character 0 in strings of bytes 1 .. 255 growing to length 255: never found.
    bool Validate2(TGlyphtraceFunction candidate);
    // The byte i as the last of the string 1 .. i, for i up to 64: found at i.
    bool Validate3(TGlyphtraceFunction candidate);
    // 'X' after up to 674 'C's: found at the end, however long the run before it.
    bool Validate4(TGlyphtraceFunction candidate);
    // 'X' against a lower-case 'x' between runs of 'C' and 'b': case-blind, found where the 'x' is.
    bool Validate5(TGlyphtraceFunction candidate);
    // An empty string that is not null, with '0' as its buffer's first byte, searched for '0' twice: 0 both times.
    bool Validate6(TGlyphtraceFunction candidate);
    // Every search character at starts -23 .. 355 in 355 bytes: the calling convention kept, the x87 unit usable after.
    bool Validate7(TGlyphtraceFunction candidate);
    // 'X' in runs of 'x' up to 3974 long at start positions -23 .. 33: found at p, 0 outside the string.
    bool Validate8(TGlyphtraceFunction candidate);
    // Search character 0 in random non-zero strings up to 33000 long at starts 0 .. 2: never found.
    bool Validate9(TGlyphtraceFunction candidate, TRandomGenerator& random);
    // Search character 0 in random strings up to 1000 long at every start: the reference's result.
    bool Validate10(TGlyphtraceFunction candidate, TRandomGenerator& random);
    // Every search character in short strings mutated at random, at every start: the reference's result.
    bool Validate11(TGlyphtraceFunction candidate, TRandomGenerator& random);
    // A 10-byte string that ends 0 .. 15 bytes before an unreadable page, searched for 'X': no fault.
    bool Validate12(TGlyphtraceFunction candidate);

    // Validate1 to Validate12 by number; only 9 to 11 draw from `random`.
    bool Validate(int caseNumber, TGlyphtraceFunction candidate, TRandomGenerator& random);

    // Validate1 to Validate12 in order, stopping at the first that fails; the
    // random cases draw from `random`, continuing wherever it stands.
    bool RunValidations(TGlyphtraceFunction candidate, TRandomGenerator& random);

    static constexpr int kCaseCount = 12;

    // Calls the candidate once more with the failing arguments (a fault
    // escapes from here) and shows the box when the check box is ticked.
    void ReportFailure(TGlyphtraceFunction candidate, int caseNumber, std::uint8_t SearchChar,
                       const TCandidateString& S, std::int32_t StartPos);

private:
    // The rule of cases 1-5 and 8-11: false when a wrong result must end the
    // case; an exception is reported and only clears `passed`. A call that ran out of
    // time ends the validation at once, as a fault repeated by ReportFailure would.
    bool Expect(TGlyphtraceFunction candidate, int caseNumber, std::uint8_t SearchChar, const TCandidateString& S,
                std::int32_t StartPos, std::int32_t expected, bool& passed);
    // Expect with the reference's result, for every start position from 0 to length + 1.
    bool ExpectReferenceAtEveryStart(TGlyphtraceFunction candidate, int caseNumber, std::uint8_t SearchChar,
                                     const TCandidateString& S, bool& passed);
    void ShowRunning(int caseNumber);

    TValidationHost& host_;
    const std::vector<TTestSet>& testSets_;
    TCandidateString validate6String_;
};

} // namespace glyphtrace
