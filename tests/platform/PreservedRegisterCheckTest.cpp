#include "PreservedRegisterCheck.h"

#include <gtest/gtest.h>

extern "C" {
std::int32_t ReturnsStartPos(std::uint8_t, const std::uint8_t*, std::int32_t);
std::int32_t ClobbersRbx(std::uint8_t, const std::uint8_t*, std::int32_t);
std::int32_t ClobbersR15(std::uint8_t, const std::uint8_t*, std::int32_t);
}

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
)");

namespace {

TEST(PreservedRegisterCheck, PassesArgumentsAndResultAndSpotsAChangedRegister) {
    std::int32_t result = 0;
    EXPECT_TRUE(CallCheckingPreservedRegisters(&ReturnsStartPos, 'a', nullptr, 77, &result));
    EXPECT_EQ(result, 77);
    EXPECT_FALSE(CallCheckingPreservedRegisters(&ClobbersRbx, 'a', nullptr, 5, &result));
    EXPECT_EQ(result, 5);
    EXPECT_FALSE(CallCheckingPreservedRegisters(&ClobbersR15, 'a', nullptr, 6, &result));
}

} // namespace
