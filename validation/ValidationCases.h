#pragma once
// The twelve validation cases, run on CurrentFunction, and the failure reporter.

#include "CandidateString.h"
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

    bool Validate1();
    bool Validate2();
    bool Validate3();
    bool Validate4();
    bool Validate5();
    bool Validate6();
    bool Validate7();
    bool Validate8();
    bool Validate9();
    bool Validate10();
    bool Validate11();
    bool Validate12();

    // Validate1 to Validate12 in order, stopping at the first that fails.
    bool RunValidations();

    // Calls the candidate once more with the failing arguments (a fault
    // escapes from here) and shows the box when the check box is ticked.
    void ReportFailure(int caseNumber, std::uint8_t SearchChar, const CandidateString& S, std::int32_t StartPos);

private:
    // The rule of cases 1-5 and 8-11: false when a wrong result must end the
    // case; an exception is reported and only clears `passed`. A call that ran out of
    // time ends the validation at once, as a fault repeated by ReportFailure would.
    bool Expect(int caseNumber, std::uint8_t SearchChar, const CandidateString& S, std::int32_t StartPos,
                std::int32_t expected, bool& passed);
    // Expect with the reference's result, for every start position from 0 to length + 1.
    bool ExpectReferenceAtEveryStart(int caseNumber, std::uint8_t SearchChar, const CandidateString& S, bool& passed);
    void ShowRunning(int caseNumber);

    TValidationHost& host_;
    const std::vector<TTestSet>& testSets_;
    CandidateString validate6String_;
};

} // namespace glyphtrace
