/*
 * Sets and reads the x87 control word and keeps one reading of MXCSR, through inline assembly.
 */
#include "X87Control.h"

namespace glyphtrace {

namespace {
constexpr std::uint16_t kDefinedBits = 0x1F3F;
}

void SetProcessX87ControlWord() {
    // fldcw loads only from memory, so the constant needs a variable.
    const std::uint16_t word = kProcessX87ControlWord;
    asm volatile("fninit\n\tfldcw %0" : : "m"(word));
}

std::uint16_t CurrentX87ControlWord() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word & kDefinedBits; // reserved bit 6 reads back as 1
}

std::uint32_t ProcessMxcsr() {
    // Read on the first call only; later changes to the register do not show.
    static const std::uint32_t value = [] {
        std::uint32_t mxcsr;
        asm volatile("stmxcsr %0" : "=m"(mxcsr));
        return mxcsr;
    }();
    return value;
}

} // namespace glyphtrace
