#include "X87Control.h"

namespace {
constexpr std::uint16_t kDefinedBits = 0x1F3F;
}

void SetProcessX87ControlWord() {
    const std::uint16_t word = kProcessX87ControlWord;
    asm volatile("fninit\n\tfldcw %0" : : "m"(word));
}

std::uint16_t CurrentX87ControlWord() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word & kDefinedBits; // reserved bit 6 reads back as 1
}
