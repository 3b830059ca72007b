#pragma once
// Calls a routine with sentinels in rbx, rbp and r12-r15 and records, the
// moment it returns, the flags, MXCSR and x87 environment it left behind;
// then puts DF, MXCSR and the x87 unit back as they were before the call.

#include <cstdint>

namespace glyphtrace {

struct THarnessState {
    std::uint64_t Flags;
    std::uint32_t Mxcsr;
    std::uint32_t X87Environment[7]; // control, status and tag word in the low halves of the first three

    bool DirectionFlag() const { return (Flags & 0x400) != 0; }
    // Without the sticky exception flags, which ordinary arithmetic sets.
    std::uint32_t MxcsrControl() const { return Mxcsr & ~0x3Fu; }
    std::uint16_t X87ControlWord() const { return static_cast<std::uint16_t>(X87Environment[0] & 0x1F3F); }
    // 0xFFFF: every x87 register empty, no MMX state left.
    std::uint16_t X87TagWord() const { return static_cast<std::uint16_t>(X87Environment[2]); }
};
static_assert(sizeof(THarnessState) == 40);

// True when every preserved register still holds its sentinel.
extern "C" bool CallObservingHarnessState(void (*routine)(void*), void* argument, THarnessState* after);

// The state as it is now.
THarnessState CurrentHarnessState();

} // namespace glyphtrace
