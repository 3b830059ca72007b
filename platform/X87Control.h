#pragma once
// The floating-point control state the whole process runs with. The x87
// control word: extended precision, round to nearest, invalid-operation,
// zero-divide and overflow unmasked. MXCSR: the value the process had when
// this was first asked, which InstallFaultGuard does at start-up.

#include "X87ControlWord.h"

#include <cstdint>

namespace glyphtrace {

inline constexpr std::uint16_t kProcessX87ControlWord = GLYPHTRACE_PROCESS_X87_CONTROL_WORD;

void SetProcessX87ControlWord();
// The defined bits of the current control word.
std::uint16_t CurrentX87ControlWord();

// What a candidate's call must leave MXCSR as, and what is put back after it.
std::uint32_t ProcessMxcsr();

} // namespace glyphtrace
