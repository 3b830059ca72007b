#include "ValidationCases.h"

#include "FaultGuard.h"
#include "GlyphtraceRefUnit.h"
#include "PageProtection.h"
#include "PreservedRegisterCheck.h"
#include "RandomBelow.h"
#include "X87Control.h"

#include <cstring>
#include <exception>
#include <stdexcept>

namespace glyphtrace {

namespace {

// Every candidate call goes through the convention thunk, so that a candidate
// that damages preserved registers, leaves the direction flag set or changes
// MXCSR cannot damage the harness too. True when the call kept the convention.
bool GuardedCall(TGlyphtraceFunction candidate, std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos,
                 std::int32_t& result) {
    const std::uint32_t mxcsr = ProcessMxcsr();
    return Guarded([&] { return CallCheckingConvention(candidate, SearchChar, S, StartPos, &result, mxcsr); }) == 0;
}

std::int32_t GuardedCall(TGlyphtraceFunction candidate, std::uint8_t SearchChar, const std::uint8_t* S,
                         std::int32_t StartPos) {
    // This form drops the verdict on the calling convention. Cases that use it judge the result or
    // a fault alone; case 7 uses the other form.
    std::int32_t result;
    GuardedCall(candidate, SearchChar, S, StartPos, result);
    return result;
}

// 2.0 x 3.0 on the x87 unit, compared with 6.0. After MMX code without EMMS
// the register stack is full, so the first load faults (invalid operation).
void X87Computation() {
    const double two = 2.0, three = 3.0, six = 6.0;
    std::uint16_t status;
    // fcompl pops the loaded value, which leaves the register stack as it was found. An x87 fault
    // is raised only at the next waiting instruction, so fwait brings out a pending one here,
    // inside the guard. The comparison's outcome is not used.
    asm volatile("fldl %1\n\t"
                 "fmull %2\n\t"
                 "fcompl %3\n\t"
                 "fnstsw %0\n\t"
                 "fwait"
                 : "=a"(status)
                 : "m"(two), "m"(three), "m"(six)
                 : "memory", "cc");
    (void)status;
}

} // namespace

std::string FailureText(int caseNumber, std::uint8_t SearchChar, const TCandidateString& S, std::int32_t StartPos) {
    std::string text = "Function failed in Validate" + std::to_string(caseNumber) + " SearchChar: ";
    text += static_cast<char>(SearchChar);
    text += " String: ";
    text += S.Bytes();
    text += " Offset: " + std::to_string(StartPos);
    return text.substr(0, text.find('\0'));
}

TValidationCases::TValidationCases(TValidationHost& host, const std::vector<TTestSet>& testSets)
    : host_(host), testSets_(testSets) {}

void TValidationCases::ReportFailure(TGlyphtraceFunction candidate, int caseNumber, std::uint8_t SearchChar,
                                     const TCandidateString& S, std::int32_t StartPos) {
    GuardedCall(candidate, SearchChar, S.Data(), StartPos);
    if (host_.ShowErrorDialogTicked())
        host_.ShowErrorBox(FailureText(caseNumber, SearchChar, S, StartPos));
}

bool TValidationCases::Expect(TGlyphtraceFunction candidate, int caseNumber, std::uint8_t SearchChar,
                              const TCandidateString& S, std::int32_t StartPos, std::int32_t expected, bool& passed) {
    std::int32_t result;
    try {
        result = GuardedCall(candidate, SearchChar, S.Data(), StartPos);
    } catch (const ECallTimeLimitExceeded&) {
        throw; // ReportFailure's repeat of the call would only run out of time once more
    } catch (const std::exception&) {
        ReportFailure(candidate, caseNumber, SearchChar, S, StartPos);
        passed = false;
        return true;
    }
    if (result == expected)
        return true;
    ReportFailure(candidate, caseNumber, SearchChar, S, StartPos);
    return false;
}

bool TValidationCases::ExpectReferenceAtEveryStart(TGlyphtraceFunction candidate, int caseNumber,
                                                   std::uint8_t SearchChar, const TCandidateString& S, bool& passed) {
    for (std::int32_t p = 0; p <= S.Length() + 1; ++p)
        if (!Expect(candidate, caseNumber, SearchChar, S, p, GlyphtraceRef(SearchChar, S.Data(), p), passed))
            return false;
    return true;
}

void TValidationCases::ShowRunning(int caseNumber) {
    host_.ShowStatus("Running Validate" + std::to_string(caseNumber));
}

bool TValidationCases::Validate1(TGlyphtraceFunction candidate) {
    ShowRunning(1);
    bool passed = true;
    for (const auto& set : testSets_)
        if (!Expect(candidate, 1, set.SearchChar, set.S, set.StartPos, set.Expected, passed))
            return false;
    return passed;
}

bool TValidationCases::Validate2(TGlyphtraceFunction candidate) {
    ShowRunning(2);
    bool passed = true;
    TCandidateString S;
    for (int i = 1; i <= 255; ++i) {
        S.Append(static_cast<std::uint8_t>(i));
        if (!Expect(candidate, 2, 0, S, 1, 0, passed))
            return false;
    }
    return passed;
}

bool TValidationCases::Validate3(TGlyphtraceFunction candidate) {
    ShowRunning(3);
    bool passed = true;
    TCandidateString S;
    for (int i = 1; i <= 64; ++i) {
        S.Append(static_cast<std::uint8_t>(i));
        if (!Expect(candidate, 3, static_cast<std::uint8_t>(i), S, 1, i, passed))
            return false;
    }
    return passed;
}

bool TValidationCases::Validate4(TGlyphtraceFunction candidate) {
    ShowRunning(4);
    bool passed = true;
    TCandidateString S("X");
    for (int i = 1; i <= 674; ++i) {
        S.Prepend('C');
        if (!Expect(candidate, 4, 'X', S, 1, i + 1, passed))
            return false;
    }
    return passed;
}

bool TValidationCases::Validate5(TGlyphtraceFunction candidate) {
    ShowRunning(5);
    bool passed = true;
    TCandidateString S("x");
    for (int i = 1; i <= 674; ++i) {
        S.Prepend('C');
        S.Append('b');
        if (!Expect(candidate, 5, 'X', S, 1, i + 1, passed))
            return false;
    }
    return passed;
}

bool TValidationCases::Validate6(TGlyphtraceFunction candidate) {
    ShowRunning(6);
    validate6String_ = TCandidateString::NonNullEmpty('0');
    // Not caught here: an exception leaves the case. The guard only turns a
    // fault into that exception instead of ending the process.
    for (int call = 0; call < 2; ++call)
        if (GuardedCall(candidate, '0', validate6String_.Data(), 1) != 0) {
            ReportFailure(candidate, 6, '0', validate6String_, 1);
            return false;
        }
    return true;
}

bool TValidationCases::Validate7(TGlyphtraceFunction candidate) {
    constexpr int kLength = 355;
    TCandidateString S;
    for (int j = 1; j <= kLength; ++j)
        S.Append(static_cast<std::uint8_t>((j - 1) % 256));
    for (int c = 0; c <= 255; ++c)
        for (std::int32_t p = -23; p <= kLength; ++p) {
            const auto searchChar = static_cast<std::uint8_t>(c);
            bool preserved;
            try {
                std::int32_t result;
                preserved = GuardedCall(candidate, searchChar, S.Data(), p, result);
                if (preserved)
                    Guarded(X87Computation);
            } catch (const ECallTimeLimitExceeded&) {
                throw; // as in Expect: no second call that cannot return
            } catch (const std::exception&) {
                preserved = false;
            }
            if (!preserved) {
                ReportFailure(candidate, 7, searchChar, S, p);
                return false;
            }
        }
    return true;
}

bool TValidationCases::Validate8(TGlyphtraceFunction candidate) {
    ShowRunning(8);
    bool passed = true;
    TCandidateString S;
    for (int pass = 1; pass <= 3974; ++pass) {
        for (std::int32_t p = -23; p <= 33; ++p)
            if (!Expect(candidate, 8, 'X', S, p, p < 1 || p > S.Length() ? 0 : p, passed))
                return false;
        S.Append('x');
    }
    return passed;
}

bool TValidationCases::Validate9(TGlyphtraceFunction candidate, TRandomGenerator& random) {
    ShowRunning(9);
    bool passed = true;
    TCandidateString S;
    for (int pass = 1; pass <= 33000; ++pass) {
        for (std::int32_t p = 0; p <= 2; ++p)
            if (!Expect(candidate, 9, 0, S, p, 0, passed))
                return false;
        S.Append(static_cast<std::uint8_t>(random.Below(255) + 1));
    }
    return passed;
}

bool TValidationCases::Validate10(TGlyphtraceFunction candidate, TRandomGenerator& random) {
    ShowRunning(10);
    bool passed = true;
    TCandidateString S;
    for (int pass = 1; pass <= 1000; ++pass) {
        S.Append(static_cast<std::uint8_t>(random.Below(256)));
        if (!ExpectReferenceAtEveryStart(candidate, 10, 0, S, passed))
            return false;
    }
    return passed;
}

bool TValidationCases::Validate11(TGlyphtraceFunction candidate, TRandomGenerator& random) {
    ShowRunning(11);
    bool passed = true;
    for (int c = 0; c <= 255; ++c) {
        TCandidateString S;
        for (int append = 1; append <= 10; ++append) {
            S.Append('w');
            for (int mutation = 1; mutation <= 10; ++mutation) {
                const auto q = static_cast<std::int32_t>(random.Below(static_cast<std::uint32_t>(S.Length() - 1)) + 1);
                S.Set(q, static_cast<std::uint8_t>(random.Below(256)));
                if (!ExpectReferenceAtEveryStart(candidate, 11, static_cast<std::uint8_t>(c), S, passed))
                    return false;
            }
        }
    }
    return passed;
}

bool TValidationCases::Validate12(TGlyphtraceFunction candidate) {
    constexpr std::size_t P = 4096;
    constexpr std::int32_t kLength = 10;
    constexpr std::int32_t kReferenceCount = 1;
    TMappedPages buffer(3 * P);
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.Start());
    unsigned char* const G = buffer.Start() + ((start / P + 1) * P - start) + P;
    bool result = false;
    for (std::size_t k = 0; k <= 15; ++k) {
        unsigned char* const F = G - kLength - k;
        std::memcpy(F - 8, &kReferenceCount, 4);
        std::memcpy(F - 4, &kLength, 4);
        std::memcpy(F, "123456789", 9); // NOLINT(bugprone-not-null-terminated-result): the memset ends it
        std::memset(F + 9, 0, 1 + k);
        ProtectPages(G, P, TPageAccess::NoAccess);
        result = true;
        try {
            GuardedCall(candidate, 'X', F, 1);
        } catch (const std::exception&) {
            ProtectPages(G, P, TPageAccess::ReadWrite);
            return false;
        }
        ProtectPages(G, P, TPageAccess::ReadWrite);
    }
    return result;
}

bool TValidationCases::Validate(int caseNumber, TGlyphtraceFunction candidate, TRandomGenerator& random) {
    switch (caseNumber) {
    case 1: return Validate1(candidate);
    case 2: return Validate2(candidate);
    case 3: return Validate3(candidate);
    case 4: return Validate4(candidate);
    case 5: return Validate5(candidate);
    case 6: return Validate6(candidate);
    case 7: return Validate7(candidate);
    case 8: return Validate8(candidate);
    case 9: return Validate9(candidate, random);
    case 10: return Validate10(candidate, random);
    case 11: return Validate11(candidate, random);
    case 12: return Validate12(candidate);
    default: throw std::out_of_range("no validation case " + std::to_string(caseNumber));
    }
}

bool TValidationCases::RunValidations(TGlyphtraceFunction candidate, TRandomGenerator& random) {
    // MMX code without EMMS leaves the x87 unit unusable; the next candidate gets it clean.
    struct TCleanX87AfterwardsGuard {
        // Being a destructor, this also runs when a case fails early or an exception leaves the
        // function.
        ~TCleanX87AfterwardsGuard() { SetProcessX87ControlWord(); }
    } cleanX87Afterwards;
    for (int caseNumber = 1; caseNumber <= kCaseCount; ++caseNumber)
        if (!Validate(caseNumber, candidate, random))
            return false;
    return true;
}

} // namespace glyphtrace
