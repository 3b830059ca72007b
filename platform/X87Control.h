#pragma once
// The x87 control word the whole process runs with: extended precision,
// round to nearest, invalid-operation, zero-divide and overflow unmasked.

#include <cstdint>

inline constexpr std::uint16_t kProcessX87ControlWord = 0x1332;

void SetProcessX87ControlWord();
// The defined bits of the current control word.
std::uint16_t CurrentX87ControlWord();
