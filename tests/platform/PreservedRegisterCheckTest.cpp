/*
 * Calls small assembly functions through CallCheckingConvention and checks that arguments and
 * result pass through, that each broken rule of the calling convention is reported as its own bit,
 * and that the processor state is put right afterwards. Each function returns its third argument,
 * so getting 77 back shows both directions work.
 */
#include "PreservedRegisterCheck.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace glyphtrace;

extern "C" {
std::int32_t ReturnsStartPos(std::uint8_t, const std::uint8_t*, std::int32_t);
std::int32_t ClobbersRbx(std::uint8_t, const std::uint8_t*, std::int32_t);
std::int32_t ClobbersR15(std::uint8_t, const std::uint8_t*, std::int32_t);
std::int32_t SetsDirectionFlag(std::uint8_t, const std::uint8_t*, std::int32_t);
// Sets 0x6000, both rounding-control bits of MXCSR, which together mean rounding toward zero.
std::int32_t RoundsTowardZero(std::uint8_t, const std::uint8_t*, std::int32_t);
std::int32_t SetsInexactFlag(std::uint8_t, const std::uint8_t*, std::int32_t);
// Changes rbp, leaves the direction flag set and clears 0x1000, the MXCSR mask bit of the inexact
// exception, so three bits are expected at once.
std::int32_t BreaksEveryRule(std::uint8_t, const std::uint8_t*, std::int32_t);
}

// In the System V x86-64 convention the third integer argument arrives in edx and the result
// leaves in eax. The slot at -4(%rsp) lies in the red zone, which a function that calls nothing
// may use without moving the stack pointer.
asm(R"(
    .text
ReturnsStartPos:
    mov %edx, %eax
    ret
ClobbersRbx:
    xor %ebx, %ebx
    mov %edx, %eax
    ret
ClobbersR15:
    inc %r15
    mov %edx, %eax
    ret
SetsDirectionFlag:
    std
    mov %edx, %eax
    ret
RoundsTowardZero:
    stmxcsr -4(%rsp)
    orl $0x6000, -4(%rsp)
    ldmxcsr -4(%rsp)
    mov %edx, %eax
    ret
SetsInexactFlag:
    stmxcsr -4(%rsp)
    orl $0x20, -4(%rsp)
    ldmxcsr -4(%rsp)
    mov %edx, %eax
    ret
BreaksEveryRule:
    inc %rbp
    std
    stmxcsr -4(%rsp)
    andl $~0x1000, -4(%rsp)
    ldmxcsr -4(%rsp)
    mov %edx, %eax
    ret
)");

namespace {

std::uint32_t CurrentMxcsr() {
    std::uint32_t mxcsr;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    return mxcsr;
}

bool DirectionFlagSet() {
    std::uint64_t flags;
    asm volatile("pushfq\n\tpop %0" : "=r"(flags));
    // 0x400 is bit 10 of the flags register, the direction flag.
    return (flags & 0x400) != 0;
}

TEST(PreservedRegisterCheck, PassesArgumentsAndResultAndNamesEachBrokenRule) {
    const std::uint32_t mxcsr = CurrentMxcsr();
    const struct {
        const char* Name;
        TGlyphtraceFunction Candidate;
        std::uint32_t Broken;
    } cases[] = {
        {"ReturnsStartPos", &ReturnsStartPos, 0},
        {"ClobbersRbx", &ClobbersRbx, kChangedPreservedRegister},
        {"ClobbersR15", &ClobbersR15, kChangedPreservedRegister},
        {"SetsDirectionFlag", &SetsDirectionFlag, kLeftDirectionFlagSet},
        {"RoundsTowardZero", &RoundsTowardZero, kChangedMxcsrControlBits},
        {"SetsInexactFlag", &SetsInexactFlag, 0}, // a status flag, not a control bit
        {"BreaksEveryRule", &BreaksEveryRule,
         kChangedPreservedRegister | kLeftDirectionFlagSet | kChangedMxcsrControlBits},
    };
    for (const auto& c : cases) {
        std::int32_t result = 0;
        EXPECT_EQ(CallCheckingConvention(c.Candidate, 'a', nullptr, 77, &result, mxcsr), c.Broken) << c.Name;
        EXPECT_EQ(result, 77) << c.Name;
        EXPECT_FALSE(DirectionFlagSet()) << c.Name;
        // The whole register is compared, so a changed status flag must be put back too, even
        // though it is not reported as a broken rule.
        EXPECT_EQ(CurrentMxcsr(), mxcsr) << c.Name;
    }
}

// What is put back is the value the caller names, not whatever the call found.
TEST(PreservedRegisterCheck, PutsBackTheGivenMxcsr) {
    const std::uint32_t mxcsr = CurrentMxcsr();
    std::int32_t result = 0;
    // 0x8000 is the flush-to-zero control bit. ReturnsStartPos does not touch MXCSR, yet a change
    // is reported, because the register is compared with the value given here.
    EXPECT_EQ(CallCheckingConvention(&ReturnsStartPos, 'a', nullptr, 1, &result, mxcsr | 0x8000),
              kChangedMxcsrControlBits);
    EXPECT_EQ(CurrentMxcsr(), mxcsr | 0x8000);
    // Now the register has the bit and the given value lacks it, so the same difference is
    // reported the other way round.
    EXPECT_EQ(CallCheckingConvention(&ReturnsStartPos, 'a', nullptr, 1, &result, mxcsr), kChangedMxcsrControlBits);
    EXPECT_EQ(CurrentMxcsr(), mxcsr);
}

} // namespace
