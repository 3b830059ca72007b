#pragma once
// The process-wide pseudo-random generator: a 32-bit linear congruential
// state, 0 at program start and never reseeded, shared by every user.

#include <cstdint>

namespace glyphtrace {

// A value from 0 to n - 1 (0 for n = 0); every call advances the state.
std::uint32_t RandomBelow(std::uint32_t n);

// The state as the last draw left it.
std::uint32_t RandomState();

} // namespace glyphtrace
