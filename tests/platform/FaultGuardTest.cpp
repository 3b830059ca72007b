#include "FaultGuard.h"
#include "X87Control.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

using namespace glyphtrace;

namespace {

// Each provokes one kind of processor fault.
// The load is an instruction of its own, not a C++ null dereference that a sanitizer would stop first.
__attribute__((noinline)) int ReadNull() {
    int value;
    asm volatile("movl (%1), %0" : "=r"(value) : "r"(std::uintptr_t{0}) : "memory");
    return value;
}

__attribute__((noinline)) void InvalidInstruction() { asm volatile("ud2"); }

// Pushes onto a full x87 stack: with invalid-operation unmasked the next x87 instruction faults.
__attribute__((noinline)) void OverflowX87Stack() {
    asm volatile("fld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfwait" ::: "memory");
}

__attribute__((noinline)) int RecurseThenFault(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth == 0)
        return ReadNull();
    return RecurseThenFault(depth - 1) + frame[0];
}

// Uses MMX and leaves the x87 stack full, as an MMX routine without EMMS does.
__attribute__((noinline)) void MmxWithoutEmms() { asm volatile("pxor %%mm0, %%mm0" ::: "mm0"); }

double X87Product() {
    long double a = 2.0L;
    long double b = 3.0L;
    asm volatile("" : "+m"(a), "+m"(b));
    return static_cast<double>(a * b);
}

class FaultGuardTest : public testing::Test {
protected:
    void SetUp() override {
        SetProcessX87ControlWord();
        InstallFaultGuard();
    }
};

struct FaultCase {
    const char* Name;
    void (*Provoke)();
    int Signal;
    const char* MessageStart;
};

TEST_F(FaultGuardTest, EachFaultBecomesAnExceptionAndLaterCallsStillWork) {
    const FaultCase cases[] = {
        {"null read", [] { ReadNull(); }, SIGSEGV, "Access violation at address "},
        {"invalid instruction", &InvalidInstruction, SIGILL, "Invalid instruction at address "},
        {"x87 stack fault", &OverflowX87Stack, SIGFPE, "Floating point invalid operation at address "},
        {"fault deep in recursion", [] { RecurseThenFault(2000); }, SIGSEGV, "Access violation at address "},
    };
    for (int round = 0; round < 3; ++round) {
        for (const auto& c : cases) {
            try {
                Guarded(c.Provoke);
                ADD_FAILURE() << c.Name << ": no exception";
            } catch (const EProcessorFault& fault) {
                EXPECT_EQ(fault.Signal, c.Signal) << c.Name;
                EXPECT_EQ(std::string(fault.what()).rfind(c.MessageStart, 0), 0u) << c.Name << ": " << fault.what();
            }
            EXPECT_EQ(CurrentX87ControlWord(), kProcessX87ControlWord) << c.Name;
            EXPECT_EQ(Guarded([] { return X87Product(); }), 6.0) << c.Name;
        }
    }
}

TEST_F(FaultGuardTest, TheAccessedAddressIsNamed) {
    try {
        Guarded([] { return ReadNull(); });
        FAIL() << "no exception";
    } catch (const EProcessorFault& fault) {
        EXPECT_NE(std::string(fault.what()).find("accessing address 0000000000000000"), std::string::npos)
            << fault.what();
    }
}

TEST_F(FaultGuardTest, MmxWithoutEmmsMakesTheNextGuardedX87ComputationFault) {
    MmxWithoutEmms();
    EXPECT_THROW(Guarded([] { return X87Product(); }), EProcessorFault);
    EXPECT_EQ(Guarded([] { return X87Product(); }), 6.0);
}

TEST_F(FaultGuardTest, ResultsAndOrdinaryExceptionsPassThrough) {
    EXPECT_EQ(Guarded([] { return 42; }), 42);
    EXPECT_THROW(Guarded([] { throw std::logic_error("ordinary"); }), std::logic_error);
    // Nested guards: the inner fault is caught by the inner guard only.
    const int outer = Guarded([] {
        try {
            Guarded([] { ReadNull(); });
        } catch (const EProcessorFault&) {
            return 1;
        }
        return 0;
    });
    EXPECT_EQ(outer, 1);
}

TEST_F(FaultGuardTest, AFaultOutsideAnyGuardStillEndsTheProgram) {
    EXPECT_EXIT(ReadNull(), testing::KilledBySignal(SIGSEGV), "");
}

// A signal that another process (or raise) sends is no processor fault: it
// keeps its default action, and it must not take the guard away.
TEST_F(FaultGuardTest, ASentSignalKeepsItsDefaultAction) {
    EXPECT_EXIT(
        {
            raise(SIGSEGV);
            std::exit(0);
        },
        testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EXIT(
        {
            Guarded([] { raise(SIGFPE); });
            std::exit(0);
        },
        testing::KilledBySignal(SIGFPE), "");
}

} // namespace
