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

// The failure box's text, cut at its first zero byte as the box receives it.
std::string FailureText(int caseNumber, std::uint8_t SearchChar, const CandidateString& S, std::int32_t StartPos);

class TValidationCases {
public:
    TValidationCases(TValidationHost& host, const std::vector<TTestSet>& testSets);

    bool Validate1(TGlyphtraceFunction candidate);
    bool Validate2(TGlyphtraceFunction candidate);
    bool Validate3(TGlyphtraceFunction candidate);
    bool Validate4(TGlyphtraceFunction candidate);
    bool Validate5(TGlyphtraceFunction candidate);
    bool Validate6(TGlyphtraceFunction candidate);
    bool Validate7(TGlyphtraceFunction candidate);
    bool Validate8(TGlyphtraceFunction candidate);
    bool Validate9(TGlyphtraceFunction candidate, TRandomGenerator& random);
    bool Validate10(TGlyphtraceFunction candidate, TRandomGenerator& random);
    bool Validate11(TGlyphtraceFunction candidate, TRandomGenerator& random);
    bool Validate12(TGlyphtraceFunction candidate);

    // Validate1 to Validate12 by number; only 9 to 11 draw from `random`.
    bool Validate(int caseNumber, TGlyphtraceFunction candidate, TRandomGenerator& random);

    // Validate1 to Validate12 in order, stopping at the first that fails; the
    // random cases draw from `random`, continuing wherever it stands.
    bool RunValidations(TGlyphtraceFunction candidate, TRandomGenerator& random);

    static constexpr int kCaseCount = 12;

    // Calls the candidate once more with the failing arguments (a fault
    // escapes from here) and shows the box when the check box is ticked.
    void ReportFailure(TGlyphtraceFunction candidate, int caseNumber, std::uint8_t SearchChar, const CandidateString& S,
                       std::int32_t StartPos);

private:
    // The rule of cases 1-5 and 8-11: false when a wrong result must end the
    // case; an exception is reported and only clears `passed`. A call that ran out of
    // time ends the validation at once, as a fault repeated by ReportFailure would.
    bool Expect(TGlyphtraceFunction candidate, int caseNumber, std::uint8_t SearchChar, const CandidateString& S,
                std::int32_t StartPos, std::int32_t expected, bool& passed);
    // Expect with the reference's result, for every start position from 0 to length + 1.
    bool ExpectReferenceAtEveryStart(TGlyphtraceFunction candidate, int caseNumber, std::uint8_t SearchChar,
                                     const CandidateString& S, bool& passed);
    void ShowRunning(int caseNumber);

    TValidationHost& host_;
    const std::vector<TTestSet>& testSets_;
    CandidateString validate6String_;
};

} // namespace glyphtrace
